// The weather pages' logic as tables: fixture pages of our own (templates filled per case), the
// plug-in's real string table (linked into this test), addresses and one whole update against a
// fetcher that serves the fixtures from memory. The real fetch is tested against a loopback
// server in skycast_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "page_text.h"
#include "string_table.h"
#include "testing/paths.h"
#include "weather_parse.h"
#include "weather_update.h"
#include "weather_urls.h"

namespace {

using namespace skycast;
using quarnel::testing::BinPath;
using quarnel::testing::ReadFile;
using Fields = std::map<std::string, std::string>;

const StringTable& Strings() {
  static const StringTable table = StringTable::FromModule(GetModuleHandleA(nullptr));
  return table;
}

std::string Fixture(const std::string& name) {
  std::string text = ReadFile(BinPath("skycast_fixtures\\" + name));
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

std::string Fill(std::string text, const Fields& fields) {
  for (const auto& [key, value] : fields) text = ReplaceAll(text, "{" + key + "}", value);
  return text;
}

std::string Days(int count) {
  const std::string day = Fixture("day.html");
  std::string out;
  const char* names[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < count; ++i)
    out += Fill(day, {{"DAY", names[i]}, {"FC", "Partly Cloudy"}, {"HI", std::to_string(45 + i)}, {"LO", "30"}});
  return out;
}

Fields LocalFields() {
  return {{"PLACE", "Berkeley Heights, NJ (07922)"},
          {"UPDATED", "Wednesday, December 16, 2026, at 10:53 AM Eastern Standard Time."},
          {"TEMP", "57"},
          {"COND", "Partly Cloudy"},
          {"WIND", "From&nbsp;the&nbsp;North&nbsp;at&nbsp;10&nbsp;mph"},
          {"DEW", "40"},
          {"HUM", "87%"},
          {"PRES", "30.12 inches and rising"},
          {"DAYS", Days(10)}};
}

std::string LocalPage(Fields changes = {}) {
  Fields f = LocalFields();
  for (auto& [k, v] : changes) f[k] = v;
  return Fill(Fixture("local.html"), f);
}

ParseOptions English() {
  ParseOptions o;
  o.strings = &Strings();
  return o;
}

// ---- text operations --------------------------------------------------------------------------

TEST(PageText, TextFromAndBefore) {
  EXPECT_EQ(TextFrom("ab<x>cd", "<x>", 3), "cd");
  EXPECT_EQ(TextFrom("ab<x>cd", "<x>", 1), "x>cd");
  EXPECT_EQ(TextFrom("ab<x>", "<x>", 3), "");
  EXPECT_EQ(TextFrom("ab<x>", "<x>", 9), "");  // a skip past the end is empty, not a wrap
  EXPECT_EQ(TextFrom("abcdef", "zz", 2), "");  // a missing marker is empty, not "bcdef"
  EXPECT_EQ(TextFrom("a<x>1<x>2", "<x>", 3), "1<x>2");
  EXPECT_EQ(TextBefore("12&deg;", "&"), "12");
  EXPECT_EQ(TextBefore("12", "&"), "");
  EXPECT_EQ(TextBefore("&x", "&"), "");
  // Views into the page: nothing behind a marker is copied.
  const std::string page = "head<x>tail";
  EXPECT_EQ(TextFrom(page, "<x>", 3).data(), page.data() + 7);
}

TEST(PageText, FahrenheitToCelsius) {
  const struct {
    const char* f;
    const char* c;  // null: not a number
  } cases[] = {{"32", "0"},   {"57", "14"},  {"40", "4"},   {"30", "-1"},   {"-40", "-40"}, {"212", "100"},
               {"0", "-18"},  {"33", "1"},   {"31", "-1"},  {"abc", nullptr}, {"", nullptr}, {"-", nullptr},
               {"99999999999", nullptr}, {"2147483647", "1193046453"}, {"-2147483648", "-1193046489"},
               {"5.5", nullptr}, {" 5", nullptr}};
  for (const auto& c : cases) {
    auto got = FahrenheitToCelsius(c.f);
    ASSERT_EQ(got.has_value(), c.c != nullptr) << c.f;
    if (c.c) {
      EXPECT_EQ(*got, c.c) << c.f;
    }
  }
}

TEST(PageText, ReplaceFirstNoCase) {
  std::string s = "partly CLOUDY and cloudy";
  EXPECT_TRUE(ReplaceFirstNoCase(s, "Cloudy", "Bew\xF6lkt"));
  EXPECT_EQ(s, "partly Bew\xF6lkt and cloudy");
  EXPECT_FALSE(ReplaceFirstNoCase(s, "Snow", "x"));
}

// ---- source 0 ------------------------------------------------------------------------------

TEST(Source0, UsAndInternationalLocations) {
  const struct {
    bool intl, use_f, abbrev;
    const char* place;
    const char* location;
    const char* condition;
    const char* dew;
    const char* first_day;
  } cases[] = {
      {false, true, true, "Berkeley Heights, NJ (07922)", "Berkeley Heights, NJ", "Partly Cloudy / 57F / H:87%",
       "Dewpoint: 40 degrees F", "Thu Partly Cloudy (Hi:45F Lo:30F)"},
      {true, false, true, "London, United Kingdom", "London, UK", "Partly Cloudy / 14C / H:87%",
       "Dewpoint: 4 degrees C", "Thu Partly Cloudy (Hi:7C Lo:-1C)"},
      {true, true, false, "London, United Kingdom", "London, United Kingdom", "Partly Cloudy / 57F / H:87%",
       "Dewpoint: 40 degrees F", "Thu Partly Cloudy (Hi:45F Lo:30F)"},
      {true, true, true, "Cape Town, South Africa", "Cape Town, ZA", "Partly Cloudy / 57F / H:87%",
       "Dewpoint: 40 degrees F", "Thu Partly Cloudy (Hi:45F Lo:30F)"},
  };
  for (const auto& c : cases) {
    ParseOptions o = English();
    o.us_intl = c.intl;
    o.use_f = c.use_f;
    o.use_abbrev = c.abbrev;
    ParseResult r = ParseSource0Page(LocalPage({{"PLACE", c.place}}), o);
    ASSERT_TRUE(r.ok) << c.place << ": " << r.error;
    EXPECT_EQ(r.report.location, c.location);
    EXPECT_EQ(r.report.time, "10:53 AM");
    EXPECT_EQ(r.report.LocationCaption(), std::string(c.location) + " @ 10:53 AM");
    EXPECT_EQ(r.report.condition_line, c.condition);
    EXPECT_EQ(r.report.pressure_line, "Pressure: 30.12 inches and rising");
    EXPECT_EQ(r.report.dew_point_line, c.dew);
    EXPECT_EQ(r.report.wind_line, "Wind: From the N at 10 mph");
    ASSERT_EQ(r.report.forecast.size(), 10u);
    EXPECT_EQ(r.report.forecast[0], c.first_day);
    EXPECT_FALSE(r.report.has_icon);  // icons off
  }
}

TEST(Source0, FieldCases) {
  // Each row changes one field of the page and names the line that shows it.
  const struct {
    const char* field;
    const char* value;
    bool use_f;
    const char* condition;  // null: not checked
    const char* wind;
    const char* dew;
  } cases[] = {
      {"TEMP", "N/A", true, "Incomplete Data", "Incomplete Data", "Incomplete Data"},
      {"WIND", "From the West at 10 gusting to 20 mph", true, nullptr, "Wind: From the W at 10->20 mph", nullptr},
      {"WIND", "From the West at 10 gusting to", true, nullptr, "Wind: From the W at 10", nullptr},
      {"WIND", "from the north&nbsp;at 5", true, nullptr, "Wind: From the N at 5", nullptr},
      {"WIND", "From the Northwest at 7", true, nullptr, "Wind: From the NW at 7", nullptr},
      {"HUM", "87", true, "Partly Cloudy / 57F / H:", nullptr, nullptr},
      {"HUM", "100%", true, "Partly Cloudy / 57F / H:100%", nullptr, nullptr},
      {"DEW", "N/A", false, nullptr, nullptr, "Dewpoint: N/A"},
      {"TEMP", "-40", false, "Partly Cloudy / -40C / H:87%", nullptr, nullptr},
      {"TEMP", "abc", true, "Partly Cloudy / abcF / H:87%", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    ParseOptions o = English();
    o.use_f = c.use_f;
    ParseResult r = ParseSource0Page(LocalPage({{c.field, c.value}}), o);
    ASSERT_TRUE(r.ok) << c.field << "=" << c.value << ": " << r.error;
    if (c.condition) {
      EXPECT_EQ(r.report.condition_line, c.condition) << c.value;
    }
    if (c.wind) {
      EXPECT_EQ(r.report.wind_line, c.wind) << c.value;
    }
    if (c.dew) {
      EXPECT_EQ(r.report.dew_point_line, c.dew) << c.value;
    }
  }
  ParseOptions o = English();
  ParseResult na = ParseSource0Page(LocalPage({{"TEMP", "N/A"}}), o);
  EXPECT_EQ(na.report.pressure_line, "Incomplete Data");
}

TEST(Source0, ValuesThatAreNoNumberFailInCelsius) {
  for (const char* field : {"TEMP", "DEW", "DAYS"}) {
    for (const char* value : {"abc", "-", "99999999999"}) {
      ParseOptions o = English();
      o.use_f = false;
      std::string v = value;
      if (std::string(field) == "DAYS")
        v = Fill(Fixture("day.html"), {{"DAY", "Thu"}, {"FC", "Rain"}, {"HI", value}, {"LO", "30"}});
      ParseResult r = ParseSource0Page(LocalPage({{field, v}}), o);
      EXPECT_FALSE(r.ok) << field << "=" << value;
      EXPECT_NE(r.error.find("not a number"), std::string::npos) << r.error;
    }
  }
}

TEST(Source0, BadPages) {
  const std::string good = LocalPage();
  std::string with_nuls = std::string(1000, '\0') + good;
  with_nuls.insert(with_nuls.find("Berkeley"), std::string("\0", 1));
  std::string cr_only = ReplaceAll(good, "\n", "\r");
  const struct {
    const char* name;
    std::string page;
    bool ok;
    const char* location;
  } cases[] = {
      {"empty", "", false, ""},
      {"no markers", "<html><body>Service unavailable</body></html>", false, ""},
      {"no conditions", ReplaceAll(good, "obsTextBlue", "obsText"), false, ""},
      {"markers at the end", std::string(200000, 'x') + good, true, "Berkeley Heights, NJ"},
      {"duplicates", good + LocalPage({{"PLACE", "Elsewhere, NJ (00000)"}}), true, "Berkeley Heights, NJ"},
      {"NUL bytes", with_nuls, true, ""},
      {"10 MB", std::string(10 << 20, '<') + good, true, "Berkeley Heights, NJ"},
      {"CR-only lines", cr_only, true, "Berkeley Heights, NJ"},
      {"no place", ReplaceAll(good, "Forecast for ", ""), true, ""},
      {"place without parenthesis", LocalPage({{"PLACE", "Nowhere"}}), true, ""},
  };
  for (const auto& c : cases) {
    ParseResult r = ParseSource0Page(c.page, English());
    EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
    if (!c.ok) {
      EXPECT_EQ(r.error, "The weather page was not understood.") << c.name;
      continue;
    }
    if (std::string(c.name) != "NUL bytes") {
      EXPECT_EQ(r.report.location, c.location) << c.name;
    }
    EXPECT_EQ(r.report.condition_line, "Partly Cloudy / 57F / H:87%") << c.name;
  }
  ParseResult nul = ParseSource0Page(with_nuls, English());
  EXPECT_EQ(nul.report.location, std::string("\0Berkeley Heights, NJ", 21));
}

TEST(Source0, MissingFieldsAreEmpty) {
  const struct {
    const char* name;
    std::string page;
    const char* time;
    std::size_t days;
    const char* dew;
  } cases[] = {
      {"3 of 10 days", LocalPage({{"DAYS", Days(3)}}), "10:53 AM", 3, "Dewpoint: 40 degrees F"},
      {"no days", LocalPage({{"DAYS", ""}}), "10:53 AM", 0, "Dewpoint: 40 degrees F"},
      {"', at ' without M", LocalPage({{"UPDATED", "Wednesday, at 10:53"}}), "", 10, "Dewpoint: 40 degrees F"},
      {"M before ', at '", LocalPage({{"UPDATED", "Monday, at 10:53"}}), "", 10, "Dewpoint: 40 degrees F"},
      {"no dew point", ReplaceAll(LocalPage(), "Dew Point", "Dew"), "10:53 AM", 10, "Dewpoint: "},
  };
  for (const auto& c : cases) {
    ParseResult r = ParseSource0Page(c.page, English());
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    EXPECT_EQ(r.report.time, c.time) << c.name;
    EXPECT_EQ(r.report.forecast.size(), c.days) << c.name;
    EXPECT_EQ(r.report.dew_point_line, c.dew) << c.name;
  }
}

TEST(Source0, GermanTranslation) {
  ParseOptions o = English();
  o.language = 1;
  o.pressure_prefix = Strings().Get(SettingsTextId(1, text::kPressurePrefix));
  o.dew_point_prefix = Strings().Get(SettingsTextId(1, text::kDewPointPrefix));
  ParseResult r = ParseSource0Page(LocalPage(), o);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.report.condition_line, "Teilweise Bew\xF6lkt / 57F / H:87%");
  EXPECT_EQ(r.report.pressure_line, "Luftdruck: 30.12 Zoll und steigend");
  EXPECT_EQ(r.report.dew_point_line, "Taupunkt: 40 Grad F");
  EXPECT_EQ(r.report.wind_line, "Wind: Aus N mit 10 mph");
  EXPECT_EQ(r.report.forecast[0], "Thu Teilweise Bew\xF6lkt (Hi:45F Lo:30F)");
}

// ---- words, abbreviations, icons ------------------------------------------------------------

TEST(Words, TranslateTable) {
  const struct {
    int language;
    const char* english;
    const char* local;
  } cases[] = {
      {0, "partly cloudy", "Partly Cloudy"},  // English restores the table's capitals
      {1, "Light Rain", "Leichter Regen"},
      {1, "Showers Late", "Schauer Sp\xE4t"},
      {1, "Winds 5 to 10", "Winds 5->10"},
      {2, "Partly Cloudy", "Partiellement Nuageux"},
      {5, "Sunny", "Soleado"},
      {8, "Rain", "Rain"},  // out of range reads as English
      {-1, "Rain", "Rain"},
      {1, "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Translate(c.english, Strings(), c.language), c.local) << c.english;
  // A word missing from the table leaves the text alone.
  StringTable partial;
  partial.Set(WeatherTextId(0, 7), "Rain");
  EXPECT_EQ(Translate("Rain", partial, 1), "Rain");
}

TEST(Words, Abbreviations) {
  EXPECT_EQ(AbbreviateWind("north wind from the North", Strings(), 0), "N wind from the N");
  EXPECT_EQ(AbbreviateWind("from the southwest and East", Strings(), 0), "from the SW and E");
  EXPECT_EQ(AbbreviateWind("Aus Nord", Strings(), 1), "Aus N");
  EXPECT_EQ(AbbreviateWind("Aus nord", Strings(), 1), "Aus nord");  // lower case only in English
  EXPECT_EQ(AbbreviateCountriesEverywhere("Paris, France / Lyon, France"), "Paris, FR / Lyon, FR");
  EXPECT_EQ(AbbreviateCountriesCut("Rome, Italy (LIRA)"), "Rome, IT");
  EXPECT_EQ(AbbreviateCountriesCut("Nice, France, Italy"), "Nice, FR");
}

TEST(Words, IconAtTenAtNightAndByDay) {
  const int night = 22 * 3600, noon = 12 * 3600;
  const struct {
    const char* conditions;
    int at;
    int type;
  } cases[] = {
      {"Partly Cloudy", night, 8}, {"Partly Cloudy", noon, 5},  {"Clear", night, 7},       {"Fair and Sunny", night, 3},
      {"Sunny", night, 99},        {"Sunny", noon, 99},         {"Mostly Cloudy", night, 4}, {"Overcast", noon, 4},
      {"T-Storms", noon, 9},       {"Light Snow", noon, 1},     {"Fog", noon, 6},           {"Clear", 6 * 3600, 7},
      {"Clear", 6 * 3600 + 1, 3},  {"Clear", 18 * 3600, 3},     {"Clear", 18 * 3600 + 1, 7}, {"", noon, 99},
  };
  for (const auto& c : cases) EXPECT_EQ(ChooseIcon(c.conditions, c.at).type, c.type) << c.conditions << " " << c.at;
  IconChoice rain = ChooseIcon("Light Rain", night);
  EXPECT_EQ(rain.type, 2);
  EXPECT_TRUE(rain.restarts_drop);
  EXPECT_EQ(rain.drop, (DropAnimation{0, 0, -1, 2, 0, 0, 0, 8}));
  IconChoice snow = ChooseIcon("Snow", noon);
  EXPECT_EQ(snow.drop, (DropAnimation{2, 0, 0, 1, 2, 0, 0, 12}));
  // Chosen on the English words, before translation.
  ParseOptions o = English();
  o.use_icons = true;
  o.language = 1;
  o.seconds_of_day = night;
  ParseResult r = ParseSource0Page(LocalPage({{"COND", "Light Rain"}}), o);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.report.has_icon);
  EXPECT_EQ(r.report.icon.type, 2);
}

// ---- source 1 and the detail pages -------------------------------------------------------------

Fields UndergroundFields() {
  return {{"PLACE", "Stockholm, Sweden"}, {"TEMP", "41"},  {"HUM", "87%"},
          {"DEW", "37"}, {"DIR", "North"}, {"PRES", "29.92"}, {"COND", "Light Rain"}};
}

std::string UndergroundPage(Fields changes = {}) {
  Fields f = UndergroundFields();
  for (auto& [k, v] : changes) f[k] = v;
  return Fill(Fixture("underground.html"), f);
}

TEST(Source1, PageAndDetail) {
  ParseOptions o = English();
  o.use_icons = true;
  ParseResult r = ParseSource1Page(UndergroundPage(), o);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.report.location, "Stockholm, SE");
  EXPECT_EQ(r.report.time, "3:20 PM CET");
  EXPECT_EQ(r.report.condition_line, "Light Rain / 41F / H:87%");
  EXPECT_EQ(r.report.pressure_line, "Pressure: 29.92 in");
  EXPECT_EQ(r.report.dew_point_line, "Dewpoint: 37 degrees F");
  EXPECT_EQ(r.report.wind_line, "Wind: N at 9 mph / 15 km/h");
  EXPECT_TRUE(r.report.forecast.empty());
  EXPECT_EQ(r.report.icon.type, 2);

  o.use_f = false;
  o.use_abbrev = false;
  r = ParseSource1Page(UndergroundPage({{"PLACE", "Stockholm, Sweden (ESSB)"}}), o);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.report.location, "Stockholm, Sweden (ESSB)");
  EXPECT_EQ(r.report.condition_line, "Light Rain / 5C / H:87%");
  EXPECT_EQ(r.report.dew_point_line, "Dewpoint: 3 degrees C");

  EXPECT_FALSE(ParseSource1Page("", o).ok);
  EXPECT_FALSE(ParseSource1Page(LocalPage(), o).ok);
  EXPECT_FALSE(ParseSource1Page(UndergroundPage({{"TEMP", "warm"}}), o).ok);

  const std::vector<std::string> detail = ParseSource1Detail(UndergroundPage(), "Stockholm, SE @ 3:20 PM CET");
  const std::vector<std::string> expected = {
      "Stockholm, SE ", "", "Tonight:\r\n\r\n Cloudy with a chance of rain.Low 30F.", "",
      "Thursday:\r\n\r\nWind from the west.", ""};
  EXPECT_EQ(detail, expected);
  EXPECT_EQ(ParseSource1Detail("", "x @ y"), (std::vector<std::string>{"x ", ""}));
}

TEST(Narrative, Lines) {
  const std::string page = Fill(Fixture("narrative.html"), {{"PLACE", "Berkeley Heights, NJ"}});
  const std::vector<std::string> expected = {
      "Berkeley Heights, NJ ", "", "Today Partly cloudy. High 45F. Winds from the north at 5 to 10 mph.",
      "Tonight Clear. Low 30F. Wind \xFC" "ber M\xFC" "nchen.", "Thursday Rain likely."};
  EXPECT_EQ(ParseNarrative(page, "Berkeley Heights, NJ @ 10:53 AM"), expected);
  EXPECT_EQ(ParseNarrative("no markers", "x @ y"), (std::vector<std::string>{"x ", ""}));
}

// ---- addresses and one update ------------------------------------------------------------------

TEST(Addresses, Table) {
  EXPECT_EQ(PortalMainUrl("http://127.0.0.1:81/", "07090"), "http://127.0.0.1:81/weather/local/07090");
  EXPECT_EQ(PortalNarrativeUrl("https://w.example", "UKXX0085"), "https://w.example/weather/narrative/UKXX0085");
  EXPECT_EQ(PortalMainUrl("http://h", "a?b&c d/e"), "http://h/weather/local/a%3Fb%26c%20d%2Fe");
  EXPECT_EQ(TranslatedUrl("http://t/", "de", "http://h/s1?a=1&b=2"),
            "http://t/translate_c?hl=de&sl=en&u=http%3A%2F%2Fh%2Fs1%3Fa%3D1%26b%3D2");
  EXPECT_EQ(PercentEncode("\xE9~._-"), "%E9~._-");
  const char* letters[] = {"", "de", "fr", "", "it", "es", "", "", ""};
  for (int l = 0; l < 9; ++l) EXPECT_EQ(TranslatorLetters(l), letters[l]) << l;
  EXPECT_EQ(ClampUpdateMinutes(0), 1);
  EXPECT_EQ(ClampUpdateMinutes(-5), 1);
  EXPECT_EQ(ClampUpdateMinutes(15), 15);
  EXPECT_EQ(ClampUpdateMinutes(99999), 35791);
  EXPECT_EQ(UpdateIntervalMs(99999), 35791u * 60000u);
  EXPECT_LE(UpdateIntervalMs(99999), 0x7FFFFFFFu);  // USER_TIMER_MAXIMUM
}

TEST(Update, FetchesWhatTheSourceAndLanguageNeed) {
  const struct {
    int source, language;
    std::vector<std::string> fetched;
  } cases[] = {
      {0, 0, {"http://p/weather/local/07090", "http://p/weather/narrative/07090"}},
      {0, 3, {"http://p/weather/local/07090", "http://p/weather/narrative/07090"}},
      {0, 1, {"http://p/weather/local/07090", "http://t/translate_c?hl=de&sl=en&u=http%3A%2F%2Fp%2Fweather%2Fnarrative%2F07090"}},
      {1, 0, {"http://u/s1?a=1&b=2"}},
      {1, 6, {"http://u/s1?a=1&b=2", "http://u/s1?a=1&b=2"}},
      {1, 5, {"http://u/s1?a=1&b=2", "http://t/translate_c?hl=es&sl=en&u=http%3A%2F%2Fu%2Fs1%3Fa%3D1%26b%3D2"}},
  };
  for (const auto& c : cases) {
    UpdateSettings s;
    s.source = c.source;
    s.url = "http://u/s1?a=1&b=2";
    s.portal_base = "http://p";
    s.translator_base = "http://t";
    s.parse = English();
    s.parse.language = c.language;
    std::vector<std::string> fetched;
    UpdateResult r = RunUpdate(s, [&](const std::string& url) {
      fetched.push_back(url);
      FetchResult f;
      f.ok = true;
      f.status = 200;
      f.body = c.source == 1 ? UndergroundPage() : Contains(url, "narrative") ? Fixture("narrative.html") : LocalPage();
      return f;
    });
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(fetched, c.fetched) << c.source << "/" << c.language;
    EXPECT_GE(r.detail_lines.size(), 3u);
  }
}

TEST(Update, AFailedFetchIsNeverParsed) {
  UpdateSettings s;
  s.parse = English();
  int calls = 0;
  UpdateResult r = RunUpdate(s, [&](const std::string&) {
    ++calls;
    FetchResult f;
    f.status = 404;
    f.body = LocalPage();  // an error page that happens to look like weather
    f.error = "The weather server answered HTTP 404";
    return f;
  });
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "The weather server answered HTTP 404");
  EXPECT_EQ(calls, 1);
}

}  // namespace
