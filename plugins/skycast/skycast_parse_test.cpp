// The weather pages' logic as tables: fixture pages of our own (templates filled per case), the
// plug-in's real string table (linked into this test), addresses and one whole update against a
// fetcher that serves the fixtures from memory. The real fetch is tested against a loopback
// server in skycast_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "open_meteo.h"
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

// Loaded once from the resources of the running test executable, where the plug-in's table is
// linked; every test shares this one table.
const StringTable& Strings() {
  static const StringTable table = StringTable::FromModule(GetModuleHandleA(nullptr));
  return table;
}

std::string Fixture(const std::string& name) {
  // Fixtures are read from a folder beside the test binary.
  std::string text = ReadFile(BinPath("skycast_fixtures\\" + name));
  // A missing or empty fixture is reported by name, but the test goes on and fails later on
  // content.
  EXPECT_FALSE(text.empty()) << name;
  return text;
}

std::string Fill(std::string text, const Fields& fields) {
  // Keys are replaced one after another in the map's key order, so text inserted for one key is
  // still searched for the placeholders of later keys.
  for (const auto& [key, value] : fields) text = ReplaceAll(text, "{" + key + "}", value);
  return text;
}

// count may be at most 10, the number of day names. Each day is partly cloudy with a high of 45 +
// i and a low of 30, so the first day reads Hi:45F.
std::string Days(int count) {
  const std::string day = Fixture("day.html");
  std::string out;
  const char* names[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < count; ++i)
    out += Fill(day, {{"DAY", names[i]}, {"FC", "Partly Cloudy"}, {"HI", std::to_string(45 + i)}, {"LO", "30"}});
  return out;
}

// The defaults every source 0 expectation is written against: 57F, 87%, dew point 40, and a wind
// from the north at 10 mph whose words are joined by &nbsp;.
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

// Each change replaces one default field before the local page template is filled.
std::string LocalPage(Fields changes = {}) {
  Fields f = LocalFields();
  for (auto& [k, v] : changes) f[k] = v;
  return Fill(Fixture("local.html"), f);
}

// Only the string table is set; every other option keeps its default.
ParseOptions English() {
  ParseOptions o;
  o.strings = &Strings();
  return o;
}

// ---- text operations --------------------------------------------------------------------------

TEST(PageText, TextFromAndBefore) {
  // A skip of 3, the marker's length, starts right after the marker.
  EXPECT_EQ(TextFrom("ab<x>cd", "<x>", 3), "cd");
  EXPECT_EQ(TextFrom("ab<x>cd", "<x>", 1), "x>cd");
  // The marker ends the text, so a skip of exactly its length leaves an empty view.
  EXPECT_EQ(TextFrom("ab<x>", "<x>", 3), "");
  EXPECT_EQ(TextFrom("ab<x>", "<x>", 9), "");  // a skip past the end is empty, not a wrap
  EXPECT_EQ(TextFrom("abcdef", "zz", 2), "");  // a missing marker is empty, not "bcdef"
  // Only the first marker counts; later ones stay in the result.
  EXPECT_EQ(TextFrom("a<x>1<x>2", "<x>", 3), "1<x>2");
  EXPECT_EQ(TextBefore("12&deg;", "&"), "12");
  // Without the stop, TextBefore gives nothing, not the whole text.
  EXPECT_EQ(TextBefore("12", "&"), "");
  EXPECT_EQ(TextBefore("&x", "&"), "");
  // Views into the page: nothing behind a marker is copied.
  const std::string page = "head<x>tail";
  // The same address: the result points into page, 7 bytes in, past "head" and "<x>".
  EXPECT_EQ(TextFrom(page, "<x>", 3).data(), page.data() + 7);
}

TEST(PageText, FahrenheitToCelsius) {
  // Round-to-nearest cases first, then text that is no whole 32-bit number. 2147483647 becomes
  // (2147483647 - 32) * 5 = 10737418075, and (10737418075 + 4) / 9 = 1193046453; the 64-bit
  // arithmetic keeps this from overflowing.
  const struct {
    const char* f;
    const char* c;  // null: not a number
  } cases[] = {{"32", "0"},   {"57", "14"},  {"40", "4"},   {"30", "-1"},   {"-40", "-40"}, {"212", "100"},
               {"0", "-18"},  {"33", "1"},   {"31", "-1"},  {"abc", nullptr}, {"", nullptr}, {"-", nullptr},
               {"99999999999", nullptr}, {"2147483647", "1193046453"}, {"-2147483648", "-1193046489"},
               {"5.5", nullptr}, {" 5", nullptr}};
  for (const auto& c : cases) {
    auto got = FahrenheitToCelsius(c.f);
    // ASSERT ends the test before *got could be read from an empty optional.
    ASSERT_EQ(got.has_value(), c.c != nullptr) << c.f;
    if (c.c) {
      EXPECT_EQ(*got, c.c) << c.f;
    }
  }
}

TEST(PageText, ReplaceFirstNoCase) {
  std::string s = "partly CLOUDY and cloudy";
  // Only the first match, "CLOUDY" in capitals, is replaced; the later lower-case word stays.
  EXPECT_TRUE(ReplaceFirstNoCase(s, "Cloudy", "Bew\xF6lkt"));
  EXPECT_EQ(s, "partly Bew\xF6lkt and cloudy");
  // No match leaves the text unchanged and answers false.
  EXPECT_FALSE(ReplaceFirstNoCase(s, "Snow", "x"));
}

// ---- source 0 ------------------------------------------------------------------------------

TEST(Source0, UsAndInternationalLocations) {
  // Each row sets the page's place and the options, and gives the lines expected. In Celsius, 57F
  // becomes 14C, 40F becomes 4C, 45F becomes 7C and 30F becomes -1C. The zip code in parentheses
  // is dropped from the location, and the country is shortened only when use_abbrev is set.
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
    // Only the place changes between rows; every other field keeps its LocalFields value.
    ParseResult r = ParseSource0Page(LocalPage({{"PLACE", c.place}}), o);
    ASSERT_TRUE(r.ok) << c.place << ": " << r.error;
    EXPECT_EQ(r.report.location, c.location);
    // The time ends before the time zone words that follow it on the page.
    EXPECT_EQ(r.report.time, "10:53 AM");
    EXPECT_EQ(r.report.LocationCaption(), std::string(c.location) + " @ 10:53 AM");
    EXPECT_EQ(r.report.condition_line, c.condition);
    EXPECT_EQ(r.report.pressure_line, "Pressure: 30.12 inches and rising");
    EXPECT_EQ(r.report.dew_point_line, c.dew);
    // The direction is abbreviated in every row, whatever use_abbrev says.
    EXPECT_EQ(r.report.wind_line, "Wind: From the N at 10 mph");
    ASSERT_EQ(r.report.forecast.size(), 10u);
    EXPECT_EQ(r.report.forecast[0], c.first_day);
    // use_icons stays off in English(), so no icon is set.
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
  // Rows in short: a TEMP of N/A turns the checked lines into Incomplete Data, a humidity without
  // % leaves nothing after H:, and in Fahrenheit a temperature that is no number is shown as it
  // stands, "abcF".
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
  // Without a temperature the pressure line is replaced too, as all four lines go together.
  ParseResult na = ParseSource0Page(LocalPage({{"TEMP", "N/A"}}), o);
  EXPECT_EQ(na.report.pressure_line, "Incomplete Data");
}

// In Celsius every temperature must be converted, so text that is no whole 32-bit number refuses
// the page with a "not a number" error. For DAYS, the bad value is the high of the single day
// left.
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

// Pages broken in various ways. Only a page without its markers or its conditions fails, with the
// fixed not-understood message; the others still yield the report.
TEST(Source0, BadPages) {
  const std::string good = LocalPage();
  // A thousand NUL bytes before the page and one more right before the place name: the search must
  // not stop at a NUL.
  std::string with_nuls = std::string(1000, '\0') + good;
  with_nuls.insert(with_nuls.find("Berkeley"), std::string("\0", 1));
  // Every line feed becomes a carriage return, so the page has no line feeds at all.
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
  // The duplicates row shows that the first occurrence wins. The no-place rows still pass, with an
  // empty location.
  for (const auto& c : cases) {
    ParseResult r = ParseSource0Page(c.page, English());
    EXPECT_EQ(r.ok, c.ok) << c.name << ": " << r.error;
    if (!c.ok) {
      EXPECT_EQ(r.error, "The weather page was not understood.") << c.name;
      continue;
    }
    // The NUL row's location is checked after the loop, since a C string could not hold its
    // leading NUL.
    if (std::string(c.name) != "NUL bytes") {
      EXPECT_EQ(r.report.location, c.location) << c.name;
    }
    EXPECT_EQ(r.report.condition_line, "Partly Cloudy / 57F / H:87%") << c.name;
  }
  ParseResult nul = ParseSource0Page(with_nuls, English());
  // Built with an explicit length of 21, one NUL plus the 20 characters of the place, so the NUL
  // is part of the compared text.
  EXPECT_EQ(nul.report.location, std::string("\0Berkeley Heights, NJ", 21));
}

// Fields missing from the page leave their part empty instead of refusing the page. The rows cover
// fewer days, an empty time when no AM or PM follows ", at ", and a dew point line with its prefix
// alone.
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
  // German is language 1. The line prefixes come from the settings texts of the same language, and
  // the other words from the weather table.
  o.language = 1;
  o.pressure_prefix = Strings().Get(SettingsTextId(1, text::kPressurePrefix));
  o.dew_point_prefix = Strings().Get(SettingsTextId(1, text::kDewPointPrefix));
  ParseResult r = ParseSource0Page(LocalPage(), o);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.report.condition_line, "Teilweise Bew\xF6lkt / 57F / H:87%");
  EXPECT_EQ(r.report.pressure_line, "Luftdruck: 30.12 Zoll und steigend");
  EXPECT_EQ(r.report.dew_point_line, "Taupunkt: 40 Grad F");
  // The direction is abbreviated and the remaining wind words are translated.
  EXPECT_EQ(r.report.wind_line, "Wind: Aus N mit 10 mph");
  // The day name stays English; only the weather words are translated.
  EXPECT_EQ(r.report.forecast[0], "Thu Teilweise Bew\xF6lkt (Hi:45F Lo:30F)");
}

// ---- words, abbreviations, icons ------------------------------------------------------------

TEST(Words, TranslateTable) {
  // Language numbers index the table. 8 and -1 fall outside it and give the English text back, and
  // an empty text stays empty.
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
  // Only the English entry exists, so German finds no translation.
  partial.Set(WeatherTextId(0, 7), "Rain");
  EXPECT_EQ(Translate("Rain", partial, 1), "Rain");
}

TEST(Words, Abbreviations) {
  // In English, both spellings of north are abbreviated, since case is ignored.
  EXPECT_EQ(AbbreviateWind("north wind from the North", Strings(), 0), "N wind from the N");
  EXPECT_EQ(AbbreviateWind("from the southwest and East", Strings(), 0), "from the SW and E");
  EXPECT_EQ(AbbreviateWind("Aus Nord", Strings(), 1), "Aus N");
  EXPECT_EQ(AbbreviateWind("Aus nord", Strings(), 1), "Aus nord");  // lower case only in English
  EXPECT_EQ(AbbreviateCountriesEverywhere("Paris, France / Lyon, France"), "Paris, FR / Lyon, FR");
  // The cut form drops everything after the country, here the station code in parentheses.
  EXPECT_EQ(AbbreviateCountriesCut("Rome, Italy (LIRA)"), "Rome, IT");
  // Everything after the first country is dropped, so Italy goes too.
  EXPECT_EQ(AbbreviateCountriesCut("Nice, France, Italy"), "Nice, FR");
}

TEST(Words, IconAtTenAtNightAndByDay) {
  // The boundaries match the forecast's clock rule: 6:00 itself is night and one second later is
  // day; 18:00 is day and one second later is night.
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
  // Rain and snow restart the drop animation.
  EXPECT_TRUE(rain.restarts_drop);
  EXPECT_EQ(rain.drop, (DropAnimation{0, 0, -1, 2, 0, 0, 0, 8}));
  IconChoice snow = ChooseIcon("Snow", noon);
  EXPECT_EQ(snow.drop, (DropAnimation{2, 0, 0, 1, 2, 0, 0, 12}));
  // Chosen on the English words, before translation.
  ParseOptions o = English();
  o.use_icons = true;
  o.language = 1;
  o.seconds_of_day = night;
  // The page's condition is Light Rain in English. With German chosen, the icon still comes out as
  // rain, type 2, at night.
  ParseResult r = ParseSource0Page(LocalPage({{"COND", "Light Rain"}}), o);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.report.has_icon);
  EXPECT_EQ(r.report.icon.type, 2);
}

// ---- source 1 and the detail pages -------------------------------------------------------------

Fields UndergroundFields() {
  // Defaults of the source 1 page template, in Fahrenheit, with pressure in inches.
  return {{"PLACE", "Stockholm, Sweden"}, {"TEMP", "41"},  {"HUM", "87%"},
          {"DEW", "37"}, {"DIR", "North"}, {"PRES", "29.92"}, {"COND", "Light Rain"}};
}

// Each change replaces one default field, as in LocalPage.
std::string UndergroundPage(Fields changes = {}) {
  Fields f = UndergroundFields();
  for (auto& [k, v] : changes) f[k] = v;
  return Fill(Fixture("underground.html"), f);
}

// Source 1 has no forecast days, its time carries the zone, and the country is shortened when
// use_abbrev is set.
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

  // Celsius without abbreviation: 41F gives 5C and 37F gives 3C, and the place keeps its full text
  // with the station code.
  o.use_f = false;
  o.use_abbrev = false;
  r = ParseSource1Page(UndergroundPage({{"PLACE", "Stockholm, Sweden (ESSB)"}}), o);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.report.location, "Stockholm, Sweden (ESSB)");
  EXPECT_EQ(r.report.condition_line, "Light Rain / 5C / H:87%");
  EXPECT_EQ(r.report.dew_point_line, "Dewpoint: 3 degrees C");

  // An empty page, a source 0 page and a temperature that is no number all fail.
  EXPECT_FALSE(ParseSource1Page("", o).ok);
  EXPECT_FALSE(ParseSource1Page(LocalPage(), o).ok);
  EXPECT_FALSE(ParseSource1Page(UndergroundPage({{"TEMP", "warm"}}), o).ok);

  // The detail lines start with the caption's part before " @ " plus a space and an empty line,
  // then give each period's text followed by an empty line.
  const std::vector<std::string> detail = ParseSource1Detail(UndergroundPage(), "Stockholm, SE @ 3:20 PM CET");
  const std::vector<std::string> expected = {
      "Stockholm, SE ", "", "Tonight:\r\n\r\n Cloudy with a chance of rain.Low 30F.", "",
      "Thursday:\r\n\r\nWind from the west.", ""};
  EXPECT_EQ(detail, expected);
  // With nothing on the page, only the caption part and the empty line are left.
  EXPECT_EQ(ParseSource1Detail("", "x @ y"), (std::vector<std::string>{"x ", ""}));
}

// The narrative gives the caption's place with a space, then an empty line, then one line per
// period with no empty lines between.
TEST(Narrative, Lines) {
  const std::string page = Fill(Fixture("narrative.html"), {{"PLACE", "Berkeley Heights, NJ"}});
  const std::vector<std::string> expected = {
      "Berkeley Heights, NJ ", "", "Today Partly cloudy. High 45F. Winds from the north at 5 to 10 mph.",
      "Tonight Clear. Low 30F. Wind \xFC" "ber M\xFC" "nchen.", "Thursday Rain likely."};
  EXPECT_EQ(ParseNarrative(page, "Berkeley Heights, NJ @ 10:53 AM"), expected);
  // A page without markers gives only the caption part and the empty line.
  EXPECT_EQ(ParseNarrative("no markers", "x @ y"), (std::vector<std::string>{"x ", ""}));
}

// ---- addresses and one update ------------------------------------------------------------------

TEST(Addresses, Table) {
  // The base may end with a slash or not; the path never gets a double slash.
  EXPECT_EQ(PortalMainUrl("http://127.0.0.1:81/", "07090"), "http://127.0.0.1:81/weather/local/07090");
  EXPECT_EQ(PortalNarrativeUrl("https://w.example", "UKXX0085"), "https://w.example/weather/narrative/UKXX0085");
  // Reserved characters of the code are percent-encoded, the slash included, so the code stays one
  // path segment.
  EXPECT_EQ(PortalMainUrl("http://h", "a?b&c d/e"), "http://h/weather/local/a%3Fb%26c%20d%2Fe");
  // The whole original address, query included, becomes one encoded u parameter of the translator.
  EXPECT_EQ(TranslatedUrl("http://t/", "de", "http://h/s1?a=1&b=2"),
            "http://t/translate_c?hl=de&sl=en&u=http%3A%2F%2Fh%2Fs1%3Fa%3D1%26b%3D2");
  EXPECT_EQ(PercentEncode("\xE9~._-"), "%E9~._-");
  // Languages without translator letters read as empty; these are the languages fetched without
  // the translator.
  const char* letters[] = {"", "de", "fr", "", "it", "es", "", "", ""};
  for (int l = 0; l < 9; ++l) EXPECT_EQ(TranslatorLetters(l), letters[l]) << l;
  EXPECT_EQ(ClampUpdateMinutes(0), 1);
  EXPECT_EQ(ClampUpdateMinutes(-5), 1);
  EXPECT_EQ(ClampUpdateMinutes(15), 15);
  // The clamp keeps the interval within a Windows timer's maximum: 35791 minutes * 60000 =
  // 2147460000 ms fits under 0x7FFFFFFF, while 35792 minutes would give 2147520000.
  EXPECT_EQ(ClampUpdateMinutes(99999), 35791);
  EXPECT_EQ(UpdateIntervalMs(99999), 35791u * 60000u);
  EXPECT_LE(UpdateIntervalMs(99999), 0x7FFFFFFFu);  // USER_TIMER_MAXIMUM
}

// Source 0 fetches its page and then the narrative, the narrative through the translator when the
// language has letters. Source 1 fetches its page once in English; in other languages it fetches
// the page again, directly or through the translator.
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
    // The fetcher records each address and serves a fixture: the source 1 page, or the narrative
    // or local page depending on the address.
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

// A fetch that did not report ok is never parsed, even with a body that would parse. Its error
// reaches the result as it is, and no second fetch follows.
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

// ---- the public forecast service ---------------------------------------------------------------

std::string ForecastAnswer() { return Fixture("open_meteo_forecast.json"); }

// A language's options with its own line prefixes, as the settings would give them.
ParseOptions InLanguage(int language, bool use_f) {
  ParseOptions o = English();
  o.language = language;
  o.use_f = use_f;
  o.pressure_prefix = Strings().Get(SettingsTextId(language, text::kPressurePrefix));
  o.dew_point_prefix = Strings().Get(SettingsTextId(language, text::kDewPointPrefix));
  return o;
}

// Worked from the fixture: 5.2 C is 41F or 5C, and 1019.6 hPa is 30.11 inches or 1020 hPa. A wind
// that rounds to 16 km/h, with 35.6 km/h gusts from 302 degrees, reads NW at 10->22 mph or 16->36
// km/h. The tenth day's low is null, shown as N/A.
TEST(OpenMeteo, FourLinesAndForecastInBothUnitsAndInGerman) {
  const struct {
    const char* name;
    int language;
    bool use_f;
    std::vector<std::string> lines;  // condition, pressure, dew point, wind, then days 1, 2, 5 and 10
  } cases[] = {
      {"English F", 0, true,
       {"Overcast / 41F / H:87%", "Pressure: 30.11 inches", "Dewpoint: 38 degrees F", "Wind: From the NW at 10->22 mph",
        "Thu Overcast (Hi:44F Lo:36F)", "Fri Light Rain (Hi:46F Lo:38F)", "Mon Partly Cloudy (Hi:31F Lo:21F)",
        "Sat Light Drizzle (Hi:40F Lo:N/A)"}},
      {"English C", 0, false,
       {"Overcast / 5C / H:87%", "Pressure: 1020 hPa", "Dewpoint: 3 degrees C", "Wind: From the NW at 16->36 km/h",
        "Thu Overcast (Hi:6C Lo:2C)", "Fri Light Rain (Hi:8C Lo:3C)", "Mon Partly Cloudy (Hi:-1C Lo:-6C)",
        "Sat Light Drizzle (Hi:4C Lo:N/A)"}},
      {"German F", 1, true,
       {"Bedeckt / 41F / H:87%", "Luftdruck: 30.11 Zoll", "Taupunkt: 38 Grad F", "Wind: Aus NW mit 10->22 mph",
        "Thu Bedeckt (Hi:44F Lo:36F)", "Fri Leichter Regen (Hi:46F Lo:38F)", "Mon Teilweise Bew\xF6lkt (Hi:31F Lo:21F)",
        "Sat Leichter Nieselregen (Hi:40F Lo:N/A)"}},
  };
  for (const auto& c : cases) {
    ParseResult r = ParseForecastAnswer(ForecastAnswer(), "Berlin, Land Berlin, DE", InLanguage(c.language, c.use_f));
    ASSERT_TRUE(r.ok) << c.name << ": " << r.error;
    const WeatherReport& w = r.report;
    ASSERT_EQ(w.forecast.size(), 10u) << c.name;
    // Days 1, 2, 5 and 10 are indices 0, 1, 4 and 9.
    EXPECT_EQ((std::vector<std::string>{w.condition_line, w.pressure_line, w.dew_point_line, w.wind_line,
                                        w.forecast[0], w.forecast[1], w.forecast[4], w.forecast[9]}),
              c.lines)
        << c.name;
    // The caption time is the clock part of the answer's current time.
    EXPECT_EQ(w.LocationCaption(), "Berlin, Land Berlin, DE @ 14:45") << c.name;
  }
}

TEST(OpenMeteo, WeatherCodesGiveTableWordsAndIcons) {
  // Every word a code gives is one the language table knows, so every language translates it.
  const struct {
    int code;
    const char* english;
    const char* german;
    int day, night;
  } cases[] = {
      {0, "Clear", "Klar", icon::kSun, icon::kClearNight},
      {2, "Partly Cloudy", "Teilweise Bew\xF6lkt", icon::kPartlyDay, icon::kPartlyNight},
      {3, "Overcast", "Bedeckt", icon::kCloudy, icon::kCloudy},
      {45, "Mist", "Nebel", icon::kHaze, icon::kHaze},
      {57, "Heavy Drizzle and Sleet", "Starker Nieselregen und Schneeregen", icon::kRain, icon::kRain},
      {65, "Heavy Rain", "Starker Regen", icon::kRain, icon::kRain},
      {75, "Heavy Snow", "Starker Schnee", icon::kSnow, icon::kSnow},
      {81, "Showers", "Schauer", icon::kRain, icon::kRain},
      {86, "Heavy Snow Showers", "Starker Schnee Schauer", icon::kSnow, icon::kSnow},
      {99, "Thunder with Heavy Hail", "Donner mit Starker Hagel", icon::kStorm, icon::kStorm},
  };
  for (const auto& c : cases) {
    const WeatherCodeText* t = FindWeatherCode(c.code);
    ASSERT_NE(t, nullptr) << c.code;
    EXPECT_EQ(t->words, c.english);
    EXPECT_EQ(Translate(std::string(t->words), Strings(), 1), c.german) << c.code;
    // The icon follows the place's own day, not the computer's clock.
    for (int is_day : {1, 0}) {
      // The pattern, with its comma, matches only the current weather code; the daily codes sit in
      // an array and stay as they are.
      std::string answer = ReplaceAll(ForecastAnswer(), "\"weather_code\": 3,", "\"weather_code\": " + std::to_string(c.code) + ",");
      answer = ReplaceAll(answer, "\"is_day\": 1", "\"is_day\": " + std::to_string(is_day));
      ParseOptions o = English();
      o.use_icons = true;
      // Noon on the local clock, so a night icon can only come from the answer's is_day.
      o.seconds_of_day = 12 * 3600;
      ParseResult r = ParseForecastAnswer(answer, "x", o);
      ASSERT_TRUE(r.ok) << c.code;
      EXPECT_EQ(r.report.icon.type, is_day ? c.day : c.night) << c.code << " day " << is_day;
      // The drop animation restarts only for the rain and snow icons.
      EXPECT_EQ(r.report.icon.restarts_drop, c.day == icon::kRain || c.day == icon::kSnow) << c.code;
      EXPECT_EQ(r.report.condition_line.rfind(std::string(c.english) + " / 41F", 0), 0u) << r.report.condition_line;
    }
  }
  // Codes between, below and above the documented ones have no entry.
  for (int code : {-1, 4, 50, 100, 1000000}) EXPECT_EQ(FindWeatherCode(code), nullptr) << code;
}

TEST(OpenMeteo, NoValuesWhereTheServiceHasNone) {
  // The service writes null where it has no value: the line says so instead of a number.
  std::string answer = ReplaceAll(ForecastAnswer(), "\"pressure_msl\": 1019.6", "\"pressure_msl\": null");
  answer = ReplaceAll(answer, "\"wind_gusts_10m\": 35.6", "\"wind_gusts_10m\": null");
  answer = ReplaceAll(answer, "\"wind_direction_10m\": 302", "\"wind_direction_10m\": null");
  ParseResult r = ParseForecastAnswer(answer, "x", English());
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.report.pressure_line, "Pressure: N/A");
  // With a null direction the "From the ... at " part is left out, and the null gusts add no
  // range.
  EXPECT_EQ(r.report.wind_line, "Wind: 10 mph");
  // Without the temperature there is no report, as on the portal's page.
  r = ParseForecastAnswer(ReplaceAll(ForecastAnswer(), "\"temperature_2m\": 5.2", "\"temperature_2m\": null"), "x",
                          English());
  // Still ok: the answer is accepted, and only its four lines say the data is incomplete.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ((std::vector<std::string>{r.report.condition_line, r.report.pressure_line, r.report.dew_point_line,
                                      r.report.wind_line}),
            std::vector<std::string>(4, std::string(kIncompleteData)));
}

// Answers that are not the service's, or broken on the way: each is refused whole.
std::vector<std::pair<std::string, std::string>> HostileForecastAnswers() {
  // Each case changes one thing in the good answer. swap first checks that the text it replaces is
  // in the fixture, so a changed fixture fails here instead of passing with an unchanged answer.
  const std::string good = Fixture("open_meteo_forecast.json");
  auto swap = [&](const std::string& from, const std::string& to) {
    EXPECT_NE(good.find(from), std::string::npos) << from;
    return ReplaceAll(good, from, to);
  };
  // The rows cover text that is not JSON, values of the wrong kind, a missing key where null would
  // have been allowed (humidity), a time without its separators, numbers out of range, nesting far
  // past kMaxJsonDepth alone or inside a good answer, and a byte that is no UTF-8.
  return {
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"html error page", "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body>502</body></html>"},
      {"not an object", "[1, 2, 3]"},
      {"temperature as text", swap("\"temperature_2m\": 5.2", "\"temperature_2m\": \"5.2\"")},
      {"weather code with a fraction", swap("\"weather_code\": 3,", "\"weather_code\": 3.5,")},
      {"current not an object", swap("\"current\": {", "\"current\": 5, \"was\": {")},
      {"no current", swap("\"current\":", "\"present\":")},
      {"no humidity", swap("\"relative_humidity_2m\": 87,", "")},
      {"no time", swap("\"time\": \"2026-12-17T14:45\",", "")},
      {"time not a clock", swap("2026-12-17T14:45", "yesterday")},
      {"daily highs as text", swap("\"temperature_2m_max\": [6.4,", "\"temperature_2m_max\": \"x\", \"was\": [6.4,")},
      {"a day's code as text", swap("\"weather_code\": [3,", "\"weather_code\": [\"3\",")},
      {"infinite temperature", swap("\"temperature_2m\": 5.2", "\"temperature_2m\": 1e999")},
      {"huge temperature", swap("\"temperature_2m\": 5.2", "\"temperature_2m\": 1e300")},
      {"nested ten thousand deep", std::string(10000, '[') + std::string(10000, ']')},
      {"deep inside a good answer", swap("\"interval\": 900,", "\"interval\": " + std::string(10000, '[') +
                                                                   std::string(10000, ']') + ",")},
      {"invalid UTF-8", swap("\"iso8601\"", "\"iso\xFF\"")},
  };
}

// Every row must come back as Fail's result: not ok, the not-understood text, and no lines or
// days.
TEST(OpenMeteo, HostileAnswersAreRefusedWhole) {
  for (const auto& [name, body] : HostileForecastAnswers()) {
    ParseResult r = ParseForecastAnswer(body, "x", English());
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(r.error, kNotUnderstood) << name;
    EXPECT_TRUE(r.report.condition_line.empty() && r.report.forecast.empty()) << name;
  }
}

// Found answers show name joining and conversion to code page 1252. Refusals read either as
// nothing found, quoting the typed text, or as not understood.
TEST(OpenMeteo, PlaceAnswers) {
  const std::string found = Fixture("open_meteo_search.json");
  const struct {
    const char* name;
    std::string body;
    bool abbreviate;
    bool ok;
    std::string shown;  // the location, or the error
  } cases[] = {
      {"found", found, true, true, "Berlin, Land Berlin, DE"},
      {"found, country named", found, false, true, "Berlin, Land Berlin, Germany"},
      {"region as the place", ReplaceAll(found, "\"Land Berlin\"", "\"Berlin\""), true, true, "Berlin, DE"},
      {"UTF-8 names", ReplaceAll(found, "\"Land Berlin\"", "\"M\xC3\xBCnchen \xE2\x82\xAC\""), true, true,
       "Berlin, M\xFCnchen \x80, DE"},
      {"outside the code page", ReplaceAll(found, "\"Land Berlin\"", "\"\xE5\x8C\x97\xE4\xBA\xAC\""), true, true,
       "Berlin, ??, DE"},
      {"nothing matched", "{\"generationtime_ms\": 0.4}", true, false, "No place called \"Atlantis\" was found"},
      {"empty results", "{\"results\": [], \"generationtime_ms\": 0.4}", true, false,
       "No place called \"Atlantis\" was found"},
      {"results not a list", "{\"results\": {\"name\": \"x\"}}", true, false, kNotUnderstood},
      {"latitude as text", ReplaceAll(found, "52.52437", "\"52.52437\""), true, false, kNotUnderstood},
      {"latitude off the globe", ReplaceAll(found, "52.52437", "152.5"), true, false, kNotUnderstood},
      {"no name", ReplaceAll(found, "\"name\": \"Berlin\",", ""), true, false, kNotUnderstood},
      {"country as a number", ReplaceAll(found, "\"Germany\"", "49"), false, false, kNotUnderstood},
      {"html", "<html><body>Service Unavailable</body></html>", true, false, kNotUnderstood},
      {"nested", "{\"results\": " + std::string(5000, '[') + "]", true, false, kNotUnderstood},
  };
  // The typed text is always Atlantis, which the not-found message quotes.
  for (const auto& c : cases) {
    PlaceResult r = ParsePlaceAnswer(c.body, "Atlantis", c.abbreviate);
    EXPECT_EQ(r.ok, c.ok) << c.name;
    // One column holds either the shown name or the error, chosen by ok.
    EXPECT_EQ(c.ok ? r.place.name : r.error, c.shown) << c.name;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(r.place.latitude, 52.52437) << c.name;
      EXPECT_DOUBLE_EQ(r.place.longitude, 13.41053) << c.name;
    }
  }
}

// Coordinates must be two plain decimal numbers on the globe, separated by one comma with optional
// spaces. Exponents, nan, a third part or a missing part refuse.
TEST(OpenMeteo, CoordinatesAndAddresses) {
  const struct {
    const char* text;
    bool ok;
    double latitude, longitude;
  } points[] = {
      {"52.52,13.41", true, 52.52, 13.41}, {" -33.8688 , 151.2093 ", true, -33.8688, 151.2093},
      {"+90,-180", true, 90, -180},        {"90.1,0", false, 0, 0},
      {"0,180.5", false, 0, 0},            {"Berlin", false, 0, 0},
      {"07090", false, 0, 0},              {"1e1,2", false, 0, 0},
      {"nan,inf", false, 0, 0},            {"52.5,", false, 0, 0},
      {"St. Louis, MO", false, 0, 0},      {"1,2,3", false, 0, 0},
  };
  for (const auto& p : points) {
    const auto c = ParseCoordinates(p.text);
    EXPECT_EQ(c.has_value(), p.ok) << p.text;
    if (c && p.ok) {
      EXPECT_DOUBLE_EQ(c->latitude, p.latitude) << p.text;
      EXPECT_DOUBLE_EQ(c->longitude, p.longitude) << p.text;
    }
  }
  const struct {
    const char* address;
    bool ok;
  } addresses[] = {
      {"http://127.0.0.1:8080", true}, {"https://api.open-meteo.com/", true}, {"HTTPS://h", true},
      {"http://user@h:81/base", true}, {"ftp://h", false},                      {"http://", false},
      {"http://:80", false},           {"h.example.com", false},              {"http://h x", false},
      {"http://h\tx", false},          {"", false},                             {"javascript:alert(1)", false},
  };
  // Only http and https, in any case, with a host and no spaces or tabs, count as web addresses.
  for (const auto& a : addresses) EXPECT_EQ(IsWebAddress(a.address), a.ok) << a.address;

  // The name is percent-encoded, spaces as %20 and & as %26, so it cannot add parameters.
  EXPECT_EQ(GeocodingUrl("http://g/", "St. Louis & Co", "de"),
            "http://g/v1/search?name=St.%20Louis%20%26%20Co&count=1&language=de&format=json");
  const std::string f = ForecastUrl("http://f", 52.52437, -13.41053, 10);
  // Coordinates are written with four decimals: 52.52437 becomes 52.5244 and -13.41053 becomes
  // -13.4105.
  EXPECT_EQ(f.rfind("http://f/v1/forecast?latitude=52.5244&longitude=-13.4105&current=", 0), 0u) << f;
  // Every current and daily field the parser requires is asked for, with the place's time zone and
  // ten days.
  for (const char* part : {"temperature_2m", "relative_humidity_2m", "dew_point_2m", "pressure_msl", "weather_code",
                           "wind_speed_10m", "wind_direction_10m", "wind_gusts_10m",
                           "&daily=weather_code,temperature_2m_max,temperature_2m_min", "&timezone=auto",
                           "&forecast_days=10"})
    EXPECT_NE(f.find(part), std::string::npos) << part;
}

// Source 2: a typed name is searched first and the coordinates found feed the forecast. Typed
// coordinates go straight to the forecast and are shown as typed.
TEST(Update, OpenMeteoSearchesThePlaceUnlessGivenCoordinates) {
  const struct {
    std::string place;
    std::vector<std::string> fetched;
    std::string location;
  } cases[] = {
      {"Berlin",
       {"http://g/v1/search?name=Berlin&count=1&language=en&format=json", "http://f/v1/forecast?latitude=52.5244&longitude=13.4105"},
       "Berlin, Land Berlin, DE @ 14:45"},
      {"48.85,2.35", {"http://f/v1/forecast?latitude=48.8500&longitude=2.3500"}, "48.85,2.35 @ 14:45"},
  };
  for (const auto& c : cases) {
    UpdateSettings s;
    s.source = 2;
    s.code = c.place;
    s.forecast_base = "http://f";
    s.geocoding_base = "http://g";
    s.parse = English();
    std::vector<std::string> fetched;
    UpdateResult r = RunUpdate(s, [&](const std::string& url) {
      // Recorded only up to "&current", the part that tells the forecast addresses apart.
      fetched.push_back(url.substr(0, url.find("&current")));
      FetchResult f;
      f.ok = true;
      f.body = Contains(url, "/v1/search") ? Fixture("open_meteo_search.json") : ForecastAnswer();
      return f;
    });
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(fetched, c.fetched) << c.place;
    EXPECT_EQ(r.report.LocationCaption(), c.location);
    // The detail window lists the days.
    ASSERT_EQ(r.detail_lines.size(), 12u);
    // The first day follows the two lines that come before the days, in English and Fahrenheit.
    EXPECT_EQ(r.detail_lines[2], "Thu Overcast (Hi:44F Lo:36F)");
  }
}

// When only the detail fetch fails, the update still succeeds. The report stays, the detail error
// is kept, and the detail lines get the caption, an empty line and a line naming the failure.
TEST(Update, AFailedDetailPageKeepsTheMainReport) {
  const struct {
    int source, language;
  } cases[] = {{0, 0}, {0, 1}, {1, 5}};
  for (const auto& c : cases) {
    UpdateSettings s;
    s.source = c.source;
    s.url = "http://u/s1";
    s.parse = English();
    s.parse.language = c.language;
    int calls = 0;
    UpdateResult r = RunUpdate(s, [&](const std::string&) {
      FetchResult f;
      // The first call serves the main page; every later call fails with an error and no body.
      if (calls++ == 0) {
        f.ok = true;
        f.body = c.source == 1 ? UndergroundPage() : LocalPage();
      } else {
        f.error = "The weather server answered HTTP 404";
      }
      return f;
    });
    ASSERT_TRUE(r.ok) << c.source << "/" << c.language << ": " << r.error;
    // Exactly two fetches, the main page and the failed detail page, with no retry.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(r.report.condition_line.empty());
    EXPECT_EQ(r.detail_error, "The weather server answered HTTP 404");
    ASSERT_EQ(r.detail_lines.size(), 3u);
    EXPECT_EQ(r.detail_lines[2], "The detailed forecast is missing: The weather server answered HTTP 404");
  }
}

}  // namespace

