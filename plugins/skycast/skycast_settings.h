#pragma once
// The plug-in's stored settings, one default per key (the bar window's), read and written the
// same way by the bar window and the settings window.
#include <string>

namespace skycast {

inline constexpr const char* kModule = "skycast";

struct SkycastSettings {
  int us_intl = 0;          // "USIntl": 0 US ZIP code, 1 international code
  int upd_freq = 15;        // "UpdFreq", minutes, held to 1..35,791
  std::string code = "07090";
  // "Source": 0 the portal, 1 a page address, 2 the public forecast service. A new install (no
  // stored value) starts on 2, the one source that works without an address of the user's;
  // anything else reads as 0.
  int source = 2;
  bool use_f = true;
  bool use_abbrev = true;
  bool auto_update = false;
  bool timer_update = true;
  int language = 0;         // 0..7; anything else reads as 0
  std::string url;
  bool abbrev_wind = true;
  bool use_icons = false;
  bool show_text = true;
  // Base addresses; an empty or missing value reads as the default.
  std::string portal_base;      // "PortalURL"
  std::string translator_base;  // "TranslatorURL"
  std::string forecast_base;    // "ForecastURL"
  std::string geocoding_base;   // "GeocodingURL"
  int fetch_timeout_ms = 20000;  // "FetchTimeout": how long a silent server is waited for

  static SkycastSettings Load();
  // Whether an update with `other` would fetch or show anything else than one with these.
  bool SameWeatherAs(const SkycastSettings& other) const;
  // Writes what the settings window edits.
  void Save() const;
};

}  // namespace skycast
