/*
 * Turns the weather pages of two sources into a WeatherReport of display lines, and detail pages
 * into lines for the detailed view. Each page parser first checks for its temperature and
 * conditions markers, then cuts each field out with TextFrom and TextBefore, converts temperatures
 * through Degrees and builds the lines. The icon is chosen from the English conditions before
 * Translate swaps English words for the chosen language's words from the StringTable, and wind and
 * country abbreviations are applied to the page's own words. A temperature that cannot be
 * converted ends the parse with the error set and ok left unset.
 */
#include "weather_parse.h"

#include "core/text.h"
#include "page_text.h"

namespace skycast {

namespace {

constexpr std::string_view kNotAvailable = "N/A";

// A temperature with its unit: as read with Fahrenheit, converted with Celsius. An absent value
// stays empty; a value that is no whole number cannot be converted and fails the update.
bool Degrees(std::string_view value, bool use_f, std::string_view unit_f, std::string_view unit_c, std::string& out,
             std::string& error) {
  // An empty value gives empty output and success. Each result is built in full before `out` is
  // assigned, so a caller may pass one string as both value and out, as the dew point does.
  if (value.empty()) {
    out.clear();
    return true;
  }
  if (use_f) {
    out = std::string(value).append(unit_f);
    return true;
  }
  auto c = FahrenheitToCelsius(value);
  if (!c) {
    // Only the first 40 characters are quoted, so a stray block of markup keeps the message short.
    error = "The weather page has a temperature that is not a number: \"" + std::string(value.substr(0, 40)) + "\"";
    return false;
  }
  out = *c + std::string(unit_c);
  return true;
}

// Sets only the error; ok is never set here.
ParseResult Fail(std::string error) {
  ParseResult r;
  r.error = std::move(error);
  return r;
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

// The English word and the chosen language's word for k; null when either is missing.
bool WordPair(const StringTable& strings, int english_id, int local_id, const std::string*& e, const std::string*& l) {
  e = strings.Find(english_id);
  l = strings.Find(local_id);
  // An empty local word is accepted, but an empty English word is not.
  return e && l && !e->empty();
}

}  // namespace

IconChoice IconOfType(int type) {
  IconChoice r;
  r.type = type;
  // Only rain and snow give the drop a start value and ask for it to restart; other types keep the
  // drop IconChoice starts with.
  if (type == icon::kRain) {
    r.restarts_drop = true;
    r.drop = DropAnimation{0, 0, -1, 2, 0, 0, 0, 8};
  } else if (type == icon::kSnow) {
    r.restarts_drop = true;
    r.drop = DropAnimation{2, 0, 0, 1, 2, 0, 0, 12};
  }
  return r;
}

IconChoice ChooseIcon(std::string_view c, int seconds_of_day) {
  // Day runs after 06:00 up to and including 18:00: 21600 seconds is night, 21601 is day.
  const bool day = seconds_of_day > 6 * 3600 && seconds_of_day <= 18 * 3600;
  // The first match wins, so order decides mixed texts: "Mostly Cloudy" is cloudy, "Partly Cloudy"
  // picks by time of day, and "Rain and Snow" shows rain because rain is tested before snow.
  if ((Contains(c, "Cloud") && !Contains(c, "Part")) || Contains(c, "Overcast")) return IconOfType(icon::kCloudy);
  if (Contains(c, "Cloud") && Contains(c, "Part")) return IconOfType(day ? icon::kPartlyDay : icon::kPartlyNight);
  // A clear or fair text that also says Sunny shows the sun even at night.
  if (Contains(c, "Fair") || Contains(c, "Clear"))
    return IconOfType((day || Contains(c, "Sunny")) ? icon::kSun : icon::kClearNight);
  if (Contains(c, "Storm") || Contains(c, "Thunder")) return IconOfType(icon::kStorm);
  if (Contains(c, "Drizzle") || Contains(c, "Rain") || Contains(c, "Shower")) return IconOfType(icon::kRain);
  if (Contains(c, "Snow") || Contains(c, "Sleet") || Contains(c, "Hail")) return IconOfType(icon::kSnow);
  if (Contains(c, "Haze") || Contains(c, "Fog") || Contains(c, "Mist") || Contains(c, "Smoke"))
    return IconOfType(icon::kHaze);
  return IconOfType(icon::kUnknown);
}

std::string Translate(std::string text, const StringTable& strings, int language) {
  language = ValidLanguage(language);
  const std::string* e;
  const std::string* l;
  // Each word is replaced only at its first occurrence, in id order; with language 0 both ids name
  // the same text.
  for (int k = 1; k <= 35; ++k)
    if (WordPair(strings, WeatherTextId(0, k), WeatherTextId(language, k), e, l)) ReplaceFirstNoCase(text, *e, *l);
  // Settings texts 11..19 are covered too, so those texts are translated where they appear in the
  // page text.
  for (int k = 1; k <= 9; ++k)
    if (WordPair(strings, SettingsTextId(0, 10 + k), SettingsTextId(language, 10 + k), e, l))
      ReplaceFirstNoCase(text, *e, *l);
  // For example "10 to 20" becomes "10->20".
  return ReplaceAll(text, " to ", "->");
}

std::string AbbreviateWind(std::string text, const StringTable& strings, int language) {
  language = ValidLanguage(language);
  // Each of the four texts from kNorth on becomes its first letter; for English the lower-case
  // form is replaced first and gives the upper-case letter.
  for (int k = text::kNorth; k < text::kNorth + 4; ++k) {
    const std::string* word = strings.Find(WeatherTextId(language, k));
    if (!word || word->empty()) continue;
    const std::string letter(1, (*word)[0]);
    if (language == 0) text = ReplaceAll(text, quarnel::LowerCase(*word), UpperAscii(letter));
    text = ReplaceAll(text, *word, letter);
  }
  return text;
}

namespace {
struct Country {
  std::string_view name, code;
};
}  // namespace

std::string AbbreviateCountriesEverywhere(std::string location) {
  static constexpr Country kOrder[] = {{"United Kingdom", "UK"}, {"Germany", "DE"},      {"France", "FR"},
                                       {"Sweden", "SE"},         {"South Africa", "ZA"}, {"Netherlands", "NL"},
                                       {"Italy", "IT"}};
  // Replaces each name in place and keeps what follows it.
  for (const Country& c : kOrder) location = ReplaceAll(location, c.name, c.code);
  return location;
}

std::string AbbreviateCountriesCut(std::string location) {
  static constexpr Country kOrder[] = {{"United Kingdom", "UK"}, {"Germany", "DE"}, {"France", "FR"},
                                       {"Sweden", "SE"},         {"Italy", "IT"},   {"South Africa", "ZA"},
                                       {"Netherlands", "NL"}};
  // Cuts everything after a found name: "Leeds, United Kingdom (EGNM)" becomes "Leeds, UK". Once
  // cut, later names are only looked for in what is left.
  for (const Country& c : kOrder) {
    const std::size_t p = location.find(c.name);
    if (p != std::string::npos) location = location.substr(0, p) + std::string(c.code);
  }
  return location;
}

ParseResult ParseSource0Page(std::string_view page, const ParseOptions& o) {
  // Without a table every lookup fails, so translation and wind abbreviation change nothing but "
  // to ".
  static const StringTable kNoStrings;
  const StringTable& strings = o.strings ? *o.strings : kNoStrings;
  static constexpr std::string_view kTempMarker = "obsTempTextBlue\"><B>";
  static constexpr std::string_view kCondMarker = "sTextBlue";
  // Without the temperature and the conditions, whatever came back is not a weather report.
  if (!Contains(page, kTempMarker) || !Contains(page, kCondMarker)) return Fail(kNotUnderstood);

  ParseResult r;
  WeatherReport& w = r.report;
  std::string_view s = TextFrom(page, "Forecast for ", 13);
  if (!o.us_intl) {
    std::string_view before = TextBefore(s, "(");
    // Drops the one character before the "(", e.g. "Paris, France (LFPG)" gives "Paris, France";
    // the empty check keeps size() - 1 from wrapping.
    w.location = std::string(before.substr(0, before.empty() ? 0 : before.size() - 1));
  } else {
    w.location = std::string(TextBefore(s, "<"));
  }

  s = TextFrom(page, "&nbsp;Last Updated ", 20);
  // The clock time ends with the "M" of AM or PM in the same run of text; an "M" further down
  // the page is not part of it.
  if (std::size_t end = s.find('<'); end != s.npos) s = s.substr(0, end);
  const std::size_t a = s.find(", at "), m = s.find('M');
  // Keeps ", at " out and the M in: ", at 4:50 PM" gives "4:50 PM"; the check requires the M to
  // come after the start.
  if (a != s.npos && m != s.npos && m + 1 > a + 5) w.time = std::string(s.substr(a + 5, m + 1 - (a + 5)));

  std::string temperature;
  std::string_view t = TextBefore(TextFrom(page, kTempMarker, 20), "&");
  // A temperature of N/A marks the report incomplete: all four lines are set to kIncompleteData
  // below, though location, time and forecast are still read.
  const bool incomplete = t == kNotAvailable;
  if (incomplete)
    temperature = kIncompleteData;
  else if (!Degrees(t, o.use_f, "F", "C", temperature, r.error))
    return r;

  std::string conditions(TextBefore(TextFrom(page, kCondMarker, 14), "</"));

  std::string_view h = TextFrom(TextFrom(page, "Humidity", 8), kCondMarker, 11);
  std::string humidity;
  // Keeps the percent sign and drops the tag after it.
  if (std::size_t p = h.find("%<"); p != h.npos) humidity = std::string(h.substr(0, p + 1));

  std::string pressure(TextBefore(TextFrom(TextFrom(page, "Pressure", 8), kCondMarker, 11), "<"));

  std::string wind = "Wind: " + ReplaceAll(TextBefore(TextFrom(TextFrom(page, "Wind:", 8), kCondMarker, 11), "<"),
                                           "&nbsp;", " ");
  // Shortens gusts to an arrow: "... 10 gusting to 20" becomes "... 10->20".
  if (std::size_t g = wind.find(" gusting to"); g != std::string::npos) {
    std::string_view rest = std::string_view(wind).substr(g + 11);
    // A trailing "gusting to" without a speed is dropped rather than left dangling.
    if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
    wind = rest.empty() ? wind.substr(0, g) : wind.substr(0, g) + "->" + std::string(rest);
  }
  // Translate replaces each word only once, so two passes also reach a word that occurs twice in
  // the wind text.
  wind = Translate(Translate(wind, strings, o.language), strings, o.language);
  if (o.abbrev_wind) wind = AbbreviateWind(wind, strings, o.language);

  std::string dew_point(TextBefore(TextFrom(TextFrom(page, "Dew Point", 10), kCondMarker, 11), "&"));
  if (dew_point != kNotAvailable && !Degrees(dew_point, o.use_f, " degrees F", " degrees C", dew_point, r.error))
    return r;

  std::string_view b = TextFrom(page, "<!-- insert date -->", 20);
  // Each pass reads one day and moves b to the next date marker; the loop stops after
  // kForecastDays days or when no marker is left.
  for (int day = 0; day < kForecastDays && !b.empty(); ++day) {
    std::string item(TextBefore(b, "<"));
    std::string_view f = TextFrom(b, "<!-- insert forecast -->", 24);
    item.append(" ").append(TextBefore(f, "<")).append(" (");
    std::string high(TextBefore(TextFrom(f, "<!-- insert high -->", 20), "&"));
    std::string low(TextBefore(TextFrom(b, "<!-- insert low -->", 19), "&"));
    for (std::string* v : {&high, &low}) {
      // A missing value, or one that runs into markup, shows N/A and skips conversion.
      if (v->empty() || Contains(*v, "<")) *v = kNotAvailable;
      // A bad forecast temperature fails the whole parse, not just that day.
      if (*v != kNotAvailable && !Degrees(*v, o.use_f, "F", "C", *v, r.error)) return r;
    }
    item.append("Hi:").append(high).append(" Lo:").append(low).append(")");
    w.forecast.push_back(Translate(std::move(item), strings, o.language));
    b = TextFrom(b, "<!-- insert date -->", 20);
  }

  if (o.use_icons) {
    w.has_icon = true;
    // The icon is chosen from the English conditions, before they are translated below.
    w.icon = ChooseIcon(conditions, o.seconds_of_day);
  }
  conditions = Translate(conditions, strings, o.language);
  pressure = Translate(pressure, strings, o.language);
  dew_point = Translate(dew_point, strings, o.language);

  if (incomplete) {
    w.condition_line = w.pressure_line = w.dew_point_line = w.wind_line = kIncompleteData;
  } else {
    w.condition_line = conditions + " / " + temperature + " / H:" + humidity;
    w.pressure_line = o.pressure_prefix + pressure;
    w.dew_point_line = o.dew_point_prefix + dew_point;
    w.wind_line = wind;
  }
  // The location is never translated, only shortened.
  if (o.use_abbrev) w.location = AbbreviateCountriesEverywhere(w.location);
  r.ok = true;
  return r;
}

ParseResult ParseSource1Page(std::string_view page, const ParseOptions& o) {
  static const StringTable kNoStrings;
  const StringTable& strings = o.strings ? *o.strings : kNoStrings;
  static constexpr std::string_view kTempMarker = "<tr BGCOLOR=#FFFFFF><td>Temperature</td>";
  static constexpr std::string_view kCondMarker = "<tr BGCOLOR=#FFFFFF><td>Conditions</td>";
  if (!Contains(page, kTempMarker) || !Contains(page, kCondMarker)) return Fail(kNotUnderstood);
  // Each value is the text of the first bold cell after its row's marker.
  auto v = [&](std::string_view marker, std::size_t skip) {
    return TextBefore(TextFrom(TextFrom(page, marker, skip), "<b>", 3), "<");
  };

  ParseResult r;
  WeatherReport& w = r.report;
  w.location = std::string(TextBefore(TextFrom(page, "<title>Weather Underground:", 28), " Forecast</"));
  w.time = std::string(TextBefore(TextFrom(page, "Updated: <b>", 12), " on"));

  std::string temperature;
  std::string_view t = v(kTempMarker, 40);
  // Unlike the first source, N/A here is shown as the temperature and the lines are still built.
  if (t == kNotAvailable)
    temperature = kNotAvailable;
  else if (!Degrees(t, o.use_f, "F", "C", temperature, r.error))
    return r;
  std::string humidity(v("<tr BGCOLOR=#FFFFFF><td>Humidity</td>", 16));
  std::string pressure(v("<tr BGCOLOR=#FFFFFF><td>Pressure</td>", 37));
  // The unit is added only when a pressure was found, so an empty cell stays empty.
  if (!pressure.empty()) pressure += " in";
  std::string conditions(v(kCondMarker, 39));
  std::string dew_point(v("<tr BGCOLOR=#FFFFFF><td>Dew Point</td>", 38));
  if (dew_point != kNotAvailable && !Degrees(dew_point, o.use_f, " degrees F", " degrees C", dew_point, r.error))
    return r;

  // Wind comes from three bold cells in turn: direction, mph and km/h.
  std::string_view ws = TextFrom(TextFrom(page, "<tr BGCOLOR=#FFFFFF><td>Wind</td>", 33), "<b>", 3);
  std::string_view direction = TextBefore(ws, "<");
  ws = TextFrom(ws, "<b>", 3);
  std::string_view mph = TextBefore(ws, "<");
  ws = TextFrom(ws, "<b>", 3);
  std::string_view kmh = TextBefore(ws, "<");
  std::string wind = "Wind: " + std::string(direction) + " at " + std::string(mph) + " mph / " + std::string(kmh) +
                     " km/h";
  // Abbreviated with language 0, before translation, because the words are still the page's
  // English ones.
  if (o.abbrev_wind) wind = AbbreviateWind(wind, strings, 0);
  if (o.use_icons) {
    w.has_icon = true;
    w.icon = ChooseIcon(conditions, o.seconds_of_day);
  }
  conditions = Translate(conditions, strings, o.language);
  pressure = Translate(pressure, strings, o.language);
  dew_point = Translate(dew_point, strings, o.language);
  wind = Translate(Translate(wind, strings, o.language), strings, o.language);

  w.condition_line = conditions + " / " + temperature + " / H:" + humidity;
  w.pressure_line = o.pressure_prefix + pressure;
  w.dew_point_line = o.dew_point_prefix + dew_point;
  w.wind_line = wind;
  // This source cuts the text after the country name instead of replacing it in place.
  if (o.use_abbrev) w.location = AbbreviateCountriesCut(w.location);
  r.ok = true;
  return r;
}

std::vector<std::string> DetailHead(std::string_view location_caption) {
  // Up to the first '@', or the whole caption when there is none, then an empty line.
  std::string_view head = location_caption.substr(0, location_caption.find('@'));
  return {std::string(head), std::string()};
}

std::vector<std::string> ParseNarrative(std::string_view detail_page, std::string_view location_caption) {
  static constexpr std::pair<std::string_view, std::string_view> kReplace[] = {
      {"&nbsp;", " "},    {"</B>", ""},       {"&egrave;", "\xE8"}, {"&agrave;", "\xE0"},
      {"&eacute;", "\xE9"}, {"&uuml;", "\xFC"}, {"&Uuml;", "\xDC"},   {"&auml;", "\xE4"},
      {"&ouml;", "\xF6"},   {"&igrave;", "\xEC"}, {"<!-- insert day/date/time of day -->", ""},
      {"Wickelt", "Wind"},  {"wickelt", "Wind"}};
  std::vector<std::string> lines = DetailHead(location_caption);
  std::string_view s = TextFrom(detail_page, "<!-- insert city name -->", 0);
  // At most nine periods; each runs from its day/date marker up to the next "</T".
  for (int i = 0; i < 9; ++i) {
    s = TextFrom(s, "day/date/time of day -->", 24);
    if (s.empty()) break;
    std::string item(TextBefore(s, "</T"));
    // Each named entity becomes its single code page 1252 byte, matching the rest of the plug-in's
    // text.
    for (const auto& [from, to] : kReplace) item = ReplaceAll(item, from, to);
    lines.push_back(std::move(item));
  }
  return lines;
}

std::vector<std::string> ParseSource1Detail(std::string_view detail_page, std::string_view location_caption) {
  // A day's heading ends its line with a colon and a blank line follows it.
  static constexpr std::pair<std::string_view, std::string_view> kReplace[] = {
      {"\n\r", " "}, {"\n", ""},           {"\r", ""},           {"\t", " "},      {"   ", ""},
      {"</B><br>", ":\r\n\r\n"}, {"</b><br>", ":\r\n\r\n"}, {"&deg;", ""}, {"Wickelt", "Wind"}, {"wickelt", "Wind"}};
  std::vector<std::string> lines = DetailHead(location_caption);
  std::string_view s = TextFrom(detail_page, "width=42 height=42 border=1>", 33);
  // At most ten cells, each followed by an empty line.
  for (int i = 0; i < 10; ++i) {
    s = TextFrom(s, "align=left", 14);
    if (s.empty()) break;
    std::string item(TextBefore(s, "</td"));
    // Replacements run in array order, so a "\n\r" pair becomes a space before lone line breaks
    // and returns are dropped, and triple spaces are removed.
    for (const auto& [from, to] : kReplace) item = ReplaceAll(item, from, to);
    lines.push_back(std::move(item));
    lines.emplace_back();
  }
  return lines;
}

}  // namespace skycast
