#pragma once
// The public forecast service's two JSON answers: the place search and the forecast of one
// point. Values come in the service's own units (degrees Celsius, km/h, hPa) and are shown in
// the plug-in's (Fahrenheit with mph and inches, or Celsius with km/h and hPa); weather codes
// become the plug-in's own English weather words, so the language table translates them as it
// translates the pages' words. An answer not shaped as the service documents it is refused
// whole: nothing of it reaches the display.
#include <string>
#include <string_view>
#include <vector>

#include "weather_parse.h"

namespace skycast {

// Deeper answers are refused before the parser goes further: the service's own answers nest
// three levels.
inline constexpr int kMaxJsonDepth = 32;
inline constexpr int kOpenMeteoDays = 10;

struct Place {
  double latitude = 0, longitude = 0;
  std::string name;  // as the location caption shows it, code page 1252
};

struct PlaceResult {
  bool ok = false;
  std::string error;
  Place place;
};

// The first match of the place search. `typed` names the place in the error when nothing
// matched; `abbreviate_country` shows the country as its two-letter code.
PlaceResult ParsePlaceAnswer(std::string_view body, std::string_view typed, bool abbreviate_country);

// The English words and the icons (by day, by night) of a weather code; null for a code the
// service does not document.
struct WeatherCodeText {
  int code;
  std::string_view words;
  int day_icon, night_icon;
};
const WeatherCodeText* FindWeatherCode(long long code);

// The four lines, the time and the forecast days of a forecast answer, for the place named
// `location`.
ParseResult ParseForecastAnswer(std::string_view body, std::string_view location, const ParseOptions& options);

// UTF-8 text as code page 1252, characters it lacks as "?".
std::string Utf8To1252(std::string_view text);

}  // namespace skycast
