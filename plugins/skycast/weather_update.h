#pragma once
// One update: the pages of the chosen source fetched into memory (no shared temporary files),
// parsed and handed back whole. Runs on a worker thread; touches no window.
#include <functional>
#include <string>
#include <vector>

#include "http_fetch.h"
#include "weather_parse.h"

namespace skycast {

struct UpdateSettings {
  int source = 0;  // 0 the portal, 1 a forecast page address, 2 the public forecast service
  std::string code = "07090";  // the portal's location code, or the place for source 2
  std::string url;
  std::string portal_base, translator_base, forecast_base, geocoding_base;
  ParseOptions parse;
};

struct UpdateResult {
  bool ok = false;
  std::string error;
  WeatherReport report;
  std::vector<std::string> detail_lines;
  // Why the detail page is missing when the main report came through without it.
  std::string detail_error;
};

using PageFetcher = std::function<FetchResult(const std::string& url)>;

UpdateResult RunUpdate(const UpdateSettings& settings, const PageFetcher& fetch);

}  // namespace skycast

namespace skycast {

// The update timer's period: "UpdFreq" minutes held to 1..35,791 (the longest timer the system
// keeps), so 0 cannot mean an update every few milliseconds nor a large value overflow.
inline constexpr int kMaxUpdateMinutes = 35791;
inline int ClampUpdateMinutes(long long minutes) {
  return minutes < 1 ? 1 : minutes > kMaxUpdateMinutes ? kMaxUpdateMinutes : int(minutes);
}
inline unsigned UpdateIntervalMs(int minutes) { return unsigned(ClampUpdateMinutes(minutes)) * 60000u; }

}  // namespace skycast
