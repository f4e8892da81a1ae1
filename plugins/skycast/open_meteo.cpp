/*
 * Turns the forecast service's two JSON answers into the plug-in's place and report. ParseJson
 * parses with a depth limit. The Read helpers accept a value only in the kind the service
 * documents. The formatting helpers build English lines in the chosen units, which Translate then
 * renders in the chosen language. Both public parsers check everything they use before any of it
 * reaches the result, so a refused forecast is Fail's empty report and a refused place carries
 * only an error. FindWeatherCode's static table feeds the current line, the daily items and the
 * icon alike.
 */
#include "open_meteo.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "page_text.h"

namespace skycast {

using nlohmann::json;

namespace {

// The parser keeps its own stack, but every later walk of the value (copy, compare, print) is
// recursive: a value nested thousands deep is never built.
bool ParseJson(std::string_view body, json& out) {
  // A type of its own, so the depth refusal is told apart from the library's errors, though both
  // end in the same false.
  struct TooDeep {};
  try {
    // The callback runs for every parse event: a container opening at or past kMaxJsonDepth, as
    // the parser counts depth, aborts the parse before its contents are read, so the stored value
    // never grows deeper than the limit. Every other event returns true, keeping all values.
    out = json::parse(body.begin(), body.end(), [](int depth, json::parse_event_t event, json&) {
      if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
          depth >= kMaxJsonDepth)
        throw TooDeep{};
      return true;
    });
    return true;
  } catch (const json::exception&) {
  } catch (const TooDeep&) {
  }
  // Malformed text, invalid UTF-8 and too deep nesting all end here, and every caller returns at
  // once without looking at out.
  return false;
}

// The one refusal of a forecast: ok false, kNotUnderstood, and a report with nothing filled, so no
// half-parsed line reaches the display.
ParseResult Fail() {
  ParseResult r;
  r.error = kNotUnderstood;
  return r;
}

// Far beyond any weather (or a coordinate): a value this large is not a measurement.
constexpr double kLargest = 1e6;

// A number of the answer, or null where the service has no value; any other kind refuses the
// answer: false.
bool ReadNumber(const json& value, std::optional<double>& out) {
  // Null is a value the service may send: it becomes an empty optional, shown as N/A by the
  // caller.
  if (value.is_null()) {
    out.reset();
    return true;
  }
  // Strings, booleans, arrays and objects refuse the whole answer, so even "5.2" as text does.
  if (!value.is_number()) return false;
  const double v = value.get<double>();
  // Infinities and values past kLargest refuse: 1e300 does. Every accepted value therefore fits a
  // long long, which the weather code casts rely on.
  if (!std::isfinite(v) || std::fabs(v) > kLargest) return false;
  out = v;
  return true;
}

// The same for a key of an object, whose absence refuses the answer too.
bool ReadNumber(const json& object, const char* key, std::optional<double>& out) {
  // A present null still succeeds with an empty optional; only a missing key or a wrong kind
  // fails.
  const auto it = object.find(key);
  return it != object.end() && ReadNumber(*it, out);
}

// An optional text of the answer: absent reads as empty; a value of another kind is refused.
bool ReadText(const json& object, const char* key, std::string& out) {
  // Cleared first, so an absent or refused text leaves nothing from an earlier value.
  out.clear();
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  // Converted here, so every part of a place name is already one byte per character when joined
  // and cut.
  out = Utf8To1252(it->get_ref<const std::string&>());
  return true;
}

// Rounds half away from zero: 4.5 gives 5, -0.5 gives -1.
std::string Whole(double v) { return std::to_string(std::lround(v)); }
double ToFahrenheit(double celsius) { return celsius * 9 / 5 + 32; }

// From the service's Celsius: 5.2 gives "41F" under use_f (5.2 * 9 / 5 + 32 = 41.36) and "5C"
// otherwise. The units are passed in so the dew point can use its longer words.
std::string Temperature(const std::optional<double>& celsius, bool use_f, std::string_view unit_f,
                        std::string_view unit_c) {
  if (!celsius) return "N/A";
  return use_f ? Whole(ToFahrenheit(*celsius)) + std::string(unit_f) : Whole(*celsius) + std::string(unit_c);
}

// Under use_f, hPa becomes inches with two decimals: 1019.6 / 33.8638866667 = 30.109, shown as
// "30.11 inches". Otherwise it is whole hPa, "1020 hPa".
std::string Pressure(const std::optional<double>& hpa, bool use_f) {
  if (!hpa) return "N/A";
  if (!use_f) return Whole(*hpa) + " hPa";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f inches", *hpa / 33.8638866667);
  return text;
}

// Eight points, each 45 degrees wide and centred on its direction. The double fmod maps any angle
// into [0, 360): -90 gives 270, West. Rounding d / 45 picks the nearest point: 302 gives 6.71,
// rounded to 7, Northwest. 350 gives 7.78, rounded to 8, which % 8 wraps to North.
std::string_view Direction(double degrees) {
  static constexpr std::string_view kPoints[] = {"North", "Northeast", "East", "Southeast",
                                                 "South", "Southwest", "West", "Northwest"};
  const double d = std::fmod(std::fmod(degrees, 360) + 360, 360);
  return kPoints[std::lround(d / 45) % 8];
}

// Under use_f, km/h is divided by 1.609344: 16 km/h gives 10 mph. Without a direction the "From
// the ... at " part is left out, giving "Wind: 10 mph".
std::string WindText(const std::optional<double>& kmh, const std::optional<double>& gust_kmh,
                     const std::optional<double>& direction, bool use_f) {
  if (!kmh) return "Wind: N/A";
  auto speed = [use_f](double v) { return std::lround(use_f ? v / 1.609344 : v); };
  std::string w = "Wind: ";
  if (direction) w.append("From the ").append(Direction(*direction)).append(" at ");
  // The gust range is only added when the rounded gust exceeds the rounded speed: 35.6 km/h gusts
  // on a 16 km/h wind read "16 to 36", while a gust that rounds to the speed adds nothing.
  const long s = speed(*kmh);
  w += std::to_string(s);
  // The gusts as a range, as the pages write them; " to " becomes "->" in translation.
  if (gust_kmh && speed(*gust_kmh) > s) w += " to " + std::to_string(speed(*gust_kmh));
  return w + (use_f ? " mph" : " km/h");
}

// "Thu" for "2026-12-17"; the text itself when it is no such date.
std::string DayName(const std::string& date) {
  int y = 0, m = 0, d = 0;
  char extra = 0;
  // Only a bare date passes: any character after the day fills the fourth conversion, sscanf
  // returns 4, and the text itself is returned, cut to 10 characters.
  if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &extra) != 3 || m < 1 || m > 12 || d < 1 || d > 31)
    return date.substr(0, 10);
  // The weekday comes from whole-number arithmetic: the year, its leap days and a per-month offset
  // are summed with the day, mod 7. For 2026-12-17: 2026 + 506 - 20 + 5 + 4 + 17 = 2538, and 2538
  // % 7 = 4, "Thu".
  static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  static constexpr const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // January and February count as months of the year before, so that year's leap day only counts
  // from March on.
  if (m < 3) y -= 1;
  return kNames[(y + y / 4 - y / 100 + y / 400 + kMonthOffset[m - 1] + d) % 7];
}

std::string_view CodeWords(const std::optional<double>& code) {
  // The cast stays in range because ReadNumber caps values at kLargest. A null or undocumented
  // code shows "N/A".
  const WeatherCodeText* c = code ? FindWeatherCode(static_cast<long long>(*code)) : nullptr;
  return c ? c->words : std::string_view("N/A");
}

// A weather code is a whole number (or null).
bool ReadCode(const json& value, std::optional<double>& out) {
  // 3.5 refuses the answer; null passes as no code.
  return ReadNumber(value, out) && (!out || std::floor(*out) == *out);
}

}  // namespace

std::string Utf8To1252(std::string_view text) {
  // Each conversion first asks for the size it needs, then converts into a buffer of exactly that
  // size. A size of zero or less yields empty text.
  if (text.empty()) return {};
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  if (wide <= 0) return {};
  std::wstring w(std::size_t(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), w.data(), wide);
  const int narrow = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, w.data(), wide, nullptr, 0, "?", nullptr);
  if (narrow <= 0) return {};
  std::string out(std::size_t(narrow), '\0');
  WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, w.data(), wide, out.data(), narrow, "?", nullptr);
  return out;
}

const WeatherCodeText* FindWeatherCode(long long code) {
  // The service's weather codes (those of the world weather organisation it documents), in
  // words the language table knows. Freezing drizzle and rain read as drizzle or rain "and
  // Sleet", rime fog as mist.
  using namespace icon;
  static constexpr WeatherCodeText kCodes[] = {
      {0, "Clear", kSun, kClearNight},
      {1, "Mostly Clear", kSun, kClearNight},
      {2, "Partly Cloudy", kPartlyDay, kPartlyNight},
      {3, "Overcast", kCloudy, kCloudy},
      {45, "Mist", kHaze, kHaze},
      {48, "Mist", kHaze, kHaze},
      {51, "Light Drizzle", kRain, kRain},
      {53, "Drizzle", kRain, kRain},
      {55, "Heavy Drizzle", kRain, kRain},
      {56, "Light Drizzle and Sleet", kRain, kRain},
      {57, "Heavy Drizzle and Sleet", kRain, kRain},
      {61, "Light Rain", kRain, kRain},
      {63, "Rain", kRain, kRain},
      {65, "Heavy Rain", kRain, kRain},
      {66, "Light Rain and Sleet", kRain, kRain},
      {67, "Heavy Rain and Sleet", kRain, kRain},
      {71, "Light Snow", kSnow, kSnow},
      {73, "Snow", kSnow, kSnow},
      {75, "Heavy Snow", kSnow, kSnow},
      {77, "Snow", kSnow, kSnow},
      {80, "Light Showers", kRain, kRain},
      {81, "Showers", kRain, kRain},
      {82, "Heavy Showers", kRain, kRain},
      {85, "Light Snow Showers", kSnow, kSnow},
      {86, "Heavy Snow Showers", kSnow, kSnow},
      {95, "Thunder", kStorm, kStorm},
      {96, "Thunder with Hail", kStorm, kStorm},
      {99, "Thunder with Heavy Hail", kStorm, kStorm},
  };
  // A linear search. The pointer returned is into static storage and stays valid. Codes between
  // documented ones, such as 4 or 50, give null.
  for (const WeatherCodeText& c : kCodes)
    if (c.code == code) return &c;
  return nullptr;
}

PlaceResult ParsePlaceAnswer(std::string_view body, std::string_view typed, bool abbreviate_country) {
  PlaceResult r;
  json j;
  // A body that is not JSON, or not an object, gets kNotUnderstood, not the nothing-found message.
  if (!ParseJson(body, j) || !j.is_object()) {
    r.error = kNotUnderstood;
    return r;
  }
  const auto results = j.find("results");
  // The service leaves "results" out when nothing matched.
  if (results == j.end() || (results->is_array() && results->empty())) {
    // The typed text is cut to 64 characters so a long entry cannot stretch the message.
    r.error = "No place called \"" + std::string(typed.substr(0, 64)) + "\" was found";
    return r;
  }
  // Preset so every early return below carries it; it is cleared only once the whole first match
  // has passed.
  r.error = kNotUnderstood;
  // Indexing is sound here: an empty array returned above, so any array left has a first element.
  if (!results->is_array() || !(*results)[0].is_object()) return r;
  const json& first = (*results)[0];
  std::optional<double> latitude, longitude;
  std::string name, admin1, country, country_code;
  // Both coordinates must be present, not null, and on the globe: a latitude of 152.5 refuses.
  if (!ReadNumber(first, "latitude", latitude) || !ReadNumber(first, "longitude", longitude) || !latitude ||
      !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
    return r;
  // The name is required and must not be empty. admin1, country and country_code may be absent or
  // null, but not of another kind: a number as the country refuses.
  if (!ReadText(first, "name", name) || name.empty() || !ReadText(first, "admin1", admin1) ||
      !ReadText(first, "country", country) || !ReadText(first, "country_code", country_code))
    return r;
  std::string shown = name;
  // The region is skipped when it repeats the name, so a region "Berlin" for "Berlin" reads
  // "Berlin, DE".
  if (!admin1.empty() && admin1 != name) shown += ", " + admin1;
  // The two-letter code is used only when asked for and present; otherwise the full country name.
  const std::string& land = abbreviate_country && !country_code.empty() ? country_code : country;
  if (!land.empty()) shown += ", " + land;
  // A caption, not a document: the bar shows 300 pixels of it at most.
  if (shown.size() > 120) shown.resize(120);
  r.place = Place{*latitude, *longitude, std::move(shown)};
  r.error.clear();
  r.ok = true;
  return r;
}

ParseResult ParseForecastAnswer(std::string_view body, std::string_view location, const ParseOptions& o) {
  // Without a table in the options, an empty static one is used, so Translate always has a table
  // to look in.
  static const StringTable kNoStrings;
  const StringTable& strings = o.strings ? *o.strings : kNoStrings;
  json j;
  if (!ParseJson(body, j) || !j.is_object()) return Fail();
  const auto current = j.find("current"), daily = j.find("daily");
  if (current == j.end() || !current->is_object() || daily == j.end() || !daily->is_object()) return Fail();

  // Every value stays optional: a null from the service becomes N/A on its line instead of
  // refusing the answer.
  std::optional<double> temperature, humidity, dew_point, pressure, code, speed, direction, gusts, is_day;
  const struct {
    const char* key;
    std::optional<double>* out;
  } fields[] = {{"temperature_2m", &temperature}, {"relative_humidity_2m", &humidity},
                {"dew_point_2m", &dew_point},     {"pressure_msl", &pressure},
                {"wind_speed_10m", &speed},       {"wind_direction_10m", &direction},
                {"wind_gusts_10m", &gusts}};
  // Every key must exist, and a missing one refuses, though its value may be null.
  for (const auto& f : fields)
    if (!ReadNumber(*current, f.key, *f.out)) return Fail();
  // Presence is checked first because operator[] on this non-const object would otherwise insert a
  // null for a missing key.
  if (current->find("weather_code") == current->end() || !ReadCode((*current)["weather_code"], code)) return Fail();
  // Day or night at the place itself; the local clock where the answer has no such value.
  if (current->contains("is_day") && !ReadNumber((*current)["is_day"], is_day)) return Fail();
  const auto time = current->find("time");
  if (time == current->end() || !time->is_string()) return Fail();
  const std::string& stamp = time->get_ref<const std::string&>();
  // ISO 8601 local time, "2026-12-17T18:00": the clock time is the caption's.
  if (stamp.size() < 16 || stamp[10] != 'T' || stamp[13] != ':') return Fail();

  ParseResult r;
  WeatherReport& w = r.report;
  w.location = std::string(location);
  // Characters 11 to 15 of "2026-12-17T14:45" give "14:45"; the size and separator checks above
  // guarantee they exist.
  w.time = stamp.substr(11, 5);

  const char* daily_keys[] = {"time", "weather_code", "temperature_2m_max", "temperature_2m_min"};
  // The day count is the smallest of kOpenMeteoDays and every daily array's length. Indexing below
  // therefore never passes an array's end, where non-const operator[] would grow the array with
  // nulls.
  std::size_t days = kOpenMeteoDays;
  for (const char* key : daily_keys) {
    const auto it = daily->find(key);
    if (it == daily->end() || !it->is_array()) return Fail();
    days = std::min(days, it->size());
  }
  for (std::size_t i = 0; i < days; ++i) {
    const json& date = (*daily)["time"][i];
    std::optional<double> day_code, high, low;
    // A date of another kind, a fractional code or a high or low of another kind refuses the whole
    // answer, days already built included.
    if (!date.is_string() || !ReadCode((*daily)["weather_code"][i], day_code) ||
        !ReadNumber((*daily)["temperature_2m_max"][i], high) || !ReadNumber((*daily)["temperature_2m_min"][i], low))
      return Fail();
    // Built in English, such as "Thu Overcast (Hi:44F Lo:36F)", then translated as one item; a
    // null low shows "Lo:N/A".
    std::string item = DayName(date.get_ref<const std::string&>());
    item.append(" ").append(CodeWords(day_code)).append(" (Hi:").append(Temperature(high, o.use_f, "F", "C"));
    item.append(" Lo:").append(Temperature(low, o.use_f, "F", "C")).append(")");
    w.forecast.push_back(Translate(std::move(item), strings, o.language));
  }

  if (o.use_icons) {
    // The answer's is_day decides when present. Otherwise the local clock does, with day from just
    // after 6:00 up to 18:00 inclusive.
    const bool day = is_day ? *is_day != 0 : o.seconds_of_day > 6 * 3600 && o.seconds_of_day <= 18 * 3600;
    // An unknown code still gets an icon, the unknown one, and the icon is set even when the
    // temperature is missing.
    const WeatherCodeText* c = code ? FindWeatherCode(static_cast<long long>(*code)) : nullptr;
    w.has_icon = true;
    w.icon = IconOfType(c ? (day ? c->day_icon : c->night_icon) : icon::kUnknown);
  }
  // Without the current temperature all four lines read kIncompleteData, while the time, the days
  // and the icon remain.
  if (!temperature) {
    w.condition_line = w.pressure_line = w.dew_point_line = w.wind_line = kIncompleteData;
  } else {
    const std::string hum = humidity ? Whole(*humidity) + "%" : "N/A";
    // Only the weather words are translated; the temperature and humidity pass as numbers with
    // their units.
    w.condition_line = Translate(std::string(CodeWords(code)), strings, o.language) + " / " +
                       Temperature(temperature, o.use_f, "F", "C") + " / H:" + hum;
    w.pressure_line = o.pressure_prefix + Translate(Pressure(pressure, o.use_f), strings, o.language);
    w.dew_point_line = o.dew_point_prefix +
                       Translate(Temperature(dew_point, o.use_f, " degrees F", " degrees C"), strings, o.language);
    std::string wind = Translate(WindText(speed, gusts, direction, o.use_f), strings, o.language);
    // Translated before abbreviating, so the abbreviations act on the words of the chosen
    // language.
    w.wind_line = o.abbrev_wind ? AbbreviateWind(std::move(wind), strings, o.language) : wind;
  }
  // ok is set only here, after every check has passed.
  r.ok = true;
  return r;
}

}  // namespace skycast
