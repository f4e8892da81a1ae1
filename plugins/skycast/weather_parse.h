#pragma once
// The weather pages' values: the two page parsers, the two detail parsers, translation of the
// English weather words, abbreviations and the icon choice. Pure functions over page views; the
// clock and the string table are passed in.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "string_table.h"

namespace skycast {

// The falling-drop animation of the rain and snow icons.
struct DropAnimation {
  int x = 2, y = 0, step_x = 0, step_y = 1, origin_x = 2, origin_y = 0, frame = 0, period = 12;
  bool operator==(const DropAnimation&) const = default;
};

// IconType values.
namespace icon {
inline constexpr int kNone = 0, kSnow = 1, kRain = 2, kSun = 3, kCloudy = 4, kPartlyDay = 5, kHaze = 6,
                     kClearNight = 7, kPartlyNight = 8, kStorm = 9, kUnknown = 99;
}

struct IconChoice {
  int type = icon::kUnknown;
  bool restarts_drop = false;  // rain and snow start their drop animation afresh
  DropAnimation drop;
};

// The icon of a type, with the drop animation's start for the two that move.
IconChoice IconOfType(int type);
// Chooses from the English conditions text; `seconds_of_day` is the local clock (day is after
// 06:00 and up to 18:00).
IconChoice ChooseIcon(std::string_view conditions, int seconds_of_day);

struct ParseOptions {
  bool us_intl = false;  // false: US ZIP code, true: international code
  bool use_f = true;
  bool use_abbrev = true;
  bool abbrev_wind = true;
  bool use_icons = false;
  int language = 0;
  const StringTable* strings = nullptr;
  std::string pressure_prefix = "Pressure: ";
  std::string dew_point_prefix = "Dewpoint: ";
  int seconds_of_day = 12 * 3600;
};

struct WeatherReport {
  std::string location, time;
  std::string condition_line, pressure_line, dew_point_line, wind_line;
  std::vector<std::string> forecast;  // source 0 only: one caption per day found (at most ten)
  bool has_icon = false;
  IconChoice icon;
  std::string LocationCaption() const { return location + " @ " + time; }
};

struct ParseResult {
  bool ok = false;
  std::string error;  // what went wrong when !ok
  WeatherReport report;
};

inline constexpr int kForecastDays = 10;
inline constexpr std::string_view kIncompleteData = "Incomplete Data";
// The error of an answer that is not a weather report, whatever came back instead.
inline constexpr const char* kNotUnderstood = "The weather page was not understood.";

ParseResult ParseSource0Page(std::string_view page, const ParseOptions& options);
ParseResult ParseSource1Page(std::string_view page, const ParseOptions& options);

// The detail window's first lines: the location caption up to its "@", then an empty line.
std::vector<std::string> DetailHead(std::string_view location_caption);
// The detail window's lines; `location_caption` gives the first line.
std::vector<std::string> ParseNarrative(std::string_view detail_page, std::string_view location_caption);
std::vector<std::string> ParseSource1Detail(std::string_view detail_page, std::string_view location_caption);

// English weather and settings words into the chosen language, then " to " as "->".
std::string Translate(std::string text, const StringTable& strings, int language);
// The four direction words of the language as their first letters (English also in lower case).
std::string AbbreviateWind(std::string text, const StringTable& strings, int language);
// Country names as their two-letter forms: every occurrence (source 0), or the location cut
// after the first name found (source 1).
std::string AbbreviateCountriesEverywhere(std::string location);
std::string AbbreviateCountriesCut(std::string location);

}  // namespace skycast
