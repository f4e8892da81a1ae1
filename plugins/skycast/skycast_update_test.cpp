// Updates end to end: the plug-in in a real slot fetches this plug-in's pages from the shared
// loopback HTTP server, and every error mode of the server ends in an error line with the last
// good values kept.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "testing/debug_log.h"
#include "testing/fake_slot.h"
#include "testing/http_server.h"
#include "testing/paths.h"
#include "testing/plugin_library.h"
#include "testing/pointer.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::testing;

constexpr const char* kModule = "skycast";
using Fields = std::map<std::string, std::string>;

// Reads a window caption into a 2048-wide-character buffer, so a longer caption is cut, and
// converts it to code page 1252. That matches ASCII, so captions compare directly with the ASCII
// literals the tests use. A handle with no text, null included, gives an empty string because both
// buffers start empty.
std::string Text(HWND h) {
  wchar_t buf[2048] = L"";
  GetWindowTextW(h, buf, 2048);
  char out[4096] = "";
  WideCharToMultiByte(1252, 0, buf, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

// After each match, the search resumes past the inserted text, so a replacement that contains
// `from` is not scanned again. Example: Replace("a&b", "&", "&&") finds '&' at 1, writes "a&&b",
// and resumes at 3, ending after one replacement.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) text.replace(p, from.size(), to);
  return text;
}

// Substitutes each "{KEY}" placeholder. std::map visits keys in sorted order, so text inserted for
// one key is still scanned for every key that sorts after it.
std::string Fill(std::string text, const Fields& fields) {
  for (const auto& [k, v] : fields) text = Replace(text, "{" + k + "}", v);
  return text;
}

// Reads a template page from the skycast_fixtures folder under BinPath; the tests fill its
// placeholders with Fill.
std::string Fixture(const std::string& name) { return ReadFile(BinPath("skycast_fixtures\\" + name)); }

// Builds three day blocks from day.html, joins them into the DAYS value, and fills local.html. The
// "&" in the forecast text is what later shows up doubled in the menu captions, and PLACE plus the
// time in UPDATED become the first hint line "Berkeley Heights, NJ @ 10:53 AM".
std::string LocalPage(const std::string& place = "Berkeley Heights, NJ (07922)") {
  std::string days;
  for (const char* d : {"Thu", "Fri", "Sat"})
    days += Fill(Fixture("day.html"), {{"DAY", d}, {"FC", "Rain & Wind"}, {"HI", "45"}, {"LO", "30"}});
  return Fill(Fixture("local.html"), {{"PLACE", place},
                                      {"UPDATED", "Wednesday, December 16, 2026, at 10:53 AM EST"},
                                      {"TEMP", "57"},
                                      {"COND", "Partly Cloudy"},
                                      {"WIND", "From the West at 10 gusting to 20 mph"},
                                      {"DEW", "40"},
                                      {"HUM", "87%"},
                                      {"PRES", "30.12 inches and rising"},
                                      {"DAYS", days}});
}

// The same body answers both the direct "s1" address and the "translate_c" address that SetUp
// writes.
std::string UndergroundPage() {
  return Fill(Fixture("underground.html"), {{"PLACE", "Stockholm, Sweden"}, {"TEMP", "41"}, {"HUM", "87%"},
                                            {"DEW", "37"}, {"DIR", "North"}, {"PRES", "29.92"},
                                            {"COND", "Light Rain"}});
}

// %XX sequences back to bytes.
std::string Decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' with fewer than two characters after it is copied as it is. A pair that does not start
    // with a hex digit makes std::stoi throw, which fails the test.
    if (s[i] == '%' && i + 2 < s.size()) {
      // Example: "a%3Fb" gives 'a', then stoi("3F", 16) = 63, which is '?', and i skips both
      // digits before 'b' is copied. '+' is left alone.
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The query value of `key` in a request path, still encoded.
std::string QueryValue(const std::string& path, const std::string& key) {
  // A path with no '?' and a key with an empty value both give an empty string.
  std::size_t q = path.find('?');
  if (q == std::string::npos) return {};
  std::string query = path.substr(q + 1);
  // The bound is <= so that a trailing empty pair after a final '&' is still examined. The first
  // pair that begins with "key=" wins, so "u" does not match "url=x".
  for (std::size_t p = 0; p <= query.size();) {
    std::size_t amp = query.find('&', p);
    std::string pair = query.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
    // Example: query "hl=de&u=a%26b" with key "u" skips "hl=de", then returns "a%26b" still
    // encoded.
    if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
    if (amp == std::string::npos) break;
    p = amp + 1;
  }
  return {};
}


// Filled by the timer callback while the context menu's modal loop runs. A timer procedure gets no
// user data, which is why these are globals.
std::vector<std::string> g_forecast;
// Grayed state of the sub-menu item read last; with one sub-menu, that is the forecast item.
bool g_forecast_enabled = false;

// Fires from inside the menu's modal loop. If the popup window (system class "#32768") is not up
// yet, it returns and fires again 30 ms later. Once it is found, the timer is killed so it cannot
// fire again, every sub-menu's captions are collected, and EndMenu closes the menu so the pending
// SendMessage can return.
void CALLBACK ReadForecastTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup) return;
  KillTimer(nullptr, id);
  // MN_GETHMENU gives the menu handle the popup window is showing.
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (!sub) continue;
    g_forecast_enabled = !(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED);
    for (int k = 0; k < GetMenuItemCount(sub); ++k) {
      wchar_t text[256] = L"";
      // Captions are read as the menu stores them, so "&&" stays doubled rather than becoming a
      // mnemonic, which the tests check.
      GetMenuStringW(sub, UINT(k), text, 256, MF_BYPOSITION);
      char narrow[512] = "";
      WideCharToMultiByte(1252, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
      g_forecast.push_back(narrow);
    }
  }
  EndMenu();
}

// The captions of the forecast sub-menu as the menu carries them.
std::vector<std::string> ForecastItems(HWND main) {
  g_forecast.clear();
  // A thread timer, with no window and id 0, so the system picks the id. Its WM_TIMER is
  // dispatched by the menu's own message loop.
  SetTimer(nullptr, 0, 30, ReadForecastTimer);
  SetForegroundWindow(GetAncestor(main, GA_ROOT));
  // SendMessage returns only after the plug-in's handler returns, which is after the timer has
  // read and closed the menu. If no menu with a sub-menu opens, the result is empty.
  SendMessageW(main, WM_CONTEXTMENU, WPARAM(main), MAKELPARAM(20, 20));
  return g_forecast;
}

BOOL CALLBACK FindEdit(HWND w, LPARAM out) {
  wchar_t cls[32];
  GetClassNameW(w, cls, 32);
  // Returning TRUE continues the enumeration over all descendants, so the last Edit found is kept.
  if (lstrcmpiW(cls, L"Edit") == 0) *reinterpret_cast<HWND*>(out) = w;
  return TRUE;
}

// Each test starts from cleared settings, with every service address pointing at the loopback
// server and its pages written under the server root. The plug-in is then loaded into a fake slot
// by Start.
class SkycastUpdate : public ::testing::Test {
 protected:
  // These tests run on the portal, as stored settings of an older install name it.
  virtual bool Portal() const { return true; }
  void SetUp() override {
    // Removes values a previous test stored, so each test sees only what SetUp and the test itself
    // write.
    ClearSettingsModule(kModule);
    ParkPointer();  // the hint follows the real pointer too
    ASSERT_TRUE(server_.started());
    // Only the portal fixture stores Source. SkycastOpenMeteo leaves it unset, which its
    // new-install test relies on.
    if (Portal()) SetRawSetting(kModule, "Source", "0");
    // All four addresses point at the loopback server. SkycastOpenMeteo's settings test clears
    // some of these again before Start.
    for (const char* key : {"PortalURL", "TranslatorURL", "ForecastURL", "GeocodingURL"})
      SetRawSetting(kModule, key, Base());
    // TimerUpdate and FetchTimeout are stored before every test; a test that needs another value
    // overwrites it before calling Start.
    SetRawSetting(kModule, "TimerUpdate", "0");
    SetRawSetting(kModule, "FetchTimeout", "2000");
    // Each page path matches a request path the tests expect, such as "/weather/local/07090".
    Put("weather/local/07090", LocalPage());
    Put("weather/narrative/07090", Fill(Fixture("narrative.html"), {{"PLACE", "Berkeley Heights, NJ"}}));
    Put("s1", UndergroundPage());
    Put("translate_c", UndergroundPage());
    Put("v1/search", Fixture("open_meteo_search.json"));
    Put("v1/forecast", Fixture("open_meteo_forecast.json"));
  }
  void TearDown() override {
    // The module is closed only if Start produced a window.
    if (main_) plugin_.CloseModule();
    ClearSettingsModule(kModule);
  }
  std::string Base() const { return server_.Url("").substr(0, server_.Url("").find_last_not_of('/') + 1); }
  void Put(const std::string& path, const std::string& body) {
    std::string folder = server_.root();
    // Creates each folder along the path, for example root\weather and then root\weather\local for
    // "weather/local/07090". The last segment has no slash after it, so it becomes the file. A
    // failure on an existing folder is ignored.
    for (std::size_t p = 0, slash; (slash = path.find('/', p)) != std::string::npos; p = slash + 1) {
      folder.append(1, '\\').append(path, p, slash - p);
      CreateDirectoryA(folder.c_str(), nullptr);
    }
    WriteFile(server_.root() + "\\" + Replace(path, "/", "\\"), body);
  }
  HWND Start() {
    main_ = plugin_.StartModuleEx(slot_.hwnd());
    // EXPECT rather than ASSERT, because a gtest ASSERT can only be used in a function returning
    // void. Callers get null back instead.
    EXPECT_NE(main_, nullptr);
    return main_;
  }
  // Runs one update from a click on the location caption and waits for its line.
  bool Update(int timeout_ms = 30000) {
    // Posted, so the click is handled while PumpUntil runs. The point lies on the location
    // caption.
    PostMessageW(main_, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
    // The result is ignored: a fast update may already have replaced "Updating...". The second
    // wait then returns at once.
    PumpUntil([&] { return Text(main_) == "Updating..."; }, 2000);
    // False only if "Updating..." is still shown after timeout_ms.
    return PumpUntil([&] { return Text(main_) != "Updating..."; }, timeout_ms);
  }
  bool WaitLine(const std::string& line) {
    return PumpUntil([&] { return Text(main_) == line; }, 30000);
  }
  void ClickWeather() {
    // Sent rather than posted, so the line has changed by the time this returns. The point lies
    // below the caption.
    SendMessageW(main_, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  }
  // The four lines as four clicks show them, starting from the condition line.
  std::vector<std::string> Lines() {
    // The list holds the condition, pressure, dewpoint and wind lines, so index 3 is the wind
    // line.
    std::vector<std::string> lines{Text(main_)};
    for (int i = 0; i < 3; ++i) {
      ClickWeather();
      lines.push_back(Text(main_));
    }
    // A fourth click returns to the condition line, leaving the bar as it was found.
    ClickWeather();
    return lines;
  }
  std::string Hint() {
    // The hint is shown by the move, read, then hidden again by the leave. If no hint window
    // exists, Text gets null and returns an empty string.
    SendMessageW(main_, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    const std::string h = Text(FindWindowW(L"TSkycastHintWnd", nullptr));
    SendMessageW(main_, WM_MOUSELEAVE, 0, 0);
    return h;
  }
  std::string DetailMemo() {
    HWND memo = nullptr;
    EnumChildWindows(FindWindowW(L"TSkycastDetailWnd", nullptr), FindEdit, LPARAM(&memo));
    // "(no memo)" tells a missing edit control apart from an empty one.
    return memo ? Text(memo) : "(no memo)";
  }
  std::vector<std::string> Requests() const { return server_.Requests(); }

  // Members are destroyed in reverse order, so the slot and the plug-in library go before the
  // server stops.
  HttpServer server_;
  PluginLibrary plugin_{"skycast.dll"};
  FakeSlot slot_;
  HWND main_ = nullptr;
};

TEST_F(SkycastUpdate, PortalPagesShowInTheBarHintMenuAndDetail) {
  // With AutoUpdate stored as -1 the first fetch runs after Start without a click, which every
  // WaitLine right after Start relies on.
  SetRawSetting(kModule, "AutoUpdate", "-1");
  HWND main = Start();
  ASSERT_TRUE(WaitLine("Partly Cloudy / 57F / H:87%")) << Text(main);
  // Exactly two requests, in this order: the local page, then the narrative.
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/weather/local/07090", "/weather/narrative/07090"}));

  // Four clicks step through the lines and back.
  const char* lines[] = {"Pressure: 30.12 inches and rising", "Dewpoint: 40 degrees F",
                         "Wind: From the W at 10->20 mph", "Partly Cloudy / 57F / H:87%"};
  for (const char* line : lines) {
    ClickWeather();
    EXPECT_EQ(Text(main), line);
  }
  RECT r{};
  GetWindowRect(main, &r);
  EXPECT_GT(r.right - r.left, 34);
  EXPECT_LE(r.right - r.left, 300);

  // Each forecast day is an item; the page's own "&" is doubled so that it shows as itself.
  std::vector<std::string> days = ForecastItems(main);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0], "Thu Rain && Wind (Hi:45F Lo:30F)");
  EXPECT_TRUE(g_forecast_enabled);

  // The hint holds every value and the time of the update.
  SendMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  HWND hint = FindWindowW(L"TSkycastHintWnd", nullptr);
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(IsWindowVisible(hint));
  const std::string h = Text(hint);
  // rfind(x, 0) == 0 is a prefix test. The hint starts with the place and update time, then the
  // lines.
  EXPECT_EQ(h.rfind("Berkeley Heights, NJ @ 10:53 AM\r\nPartly Cloudy / 57F / H:87%\r\nPressure: ", 0), 0u) << h;
  EXPECT_NE(h.find("Update performed at "), std::string::npos) << h;
  SendMessageW(main, WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(hint));

  // The detail window's memo holds the narrative.
  HWND detail = FindWindowW(L"TSkycastDetailWnd", nullptr);
  ASSERT_NE(detail, nullptr);
  HWND memo = nullptr;
  EnumChildWindows(detail, FindEdit, LPARAM(&memo));
  ASSERT_NE(memo, nullptr);
  // The memo starts with the narrative page's place, a blank line, and then the text.
  EXPECT_EQ(Text(memo).rfind("Berkeley Heights, NJ \r\n\r\nToday Partly cloudy.", 0), 0u) << Text(memo);
}

TEST_F(SkycastUpdate, AFailedFetchShowsAnErrorLineAndKeepsTheValues) {
  SetRawSetting(kModule, "AutoUpdate", "-1");
  HWND main = Start();
  ASSERT_TRUE(WaitLine("Partly Cloudy / 57F / H:87%"));
  // The error page even looks like weather: it must not be taken for a report.
  server_.SetMode("/weather/local/07090", HttpServer::Mode::NotFound, LocalPage("Nowhere (00000)"));
  ASSERT_TRUE(Update());
  EXPECT_EQ(Text(main), "Update failed: The weather server answered HTTP 404");
  // The last good values are still there, one click away, and the hint says what happened.
  ClickWeather();
  EXPECT_EQ(Text(main), "Partly Cloudy / 57F / H:87%");
  SendMessageW(main, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  const std::string h = Text(FindWindowW(L"TSkycastHintWnd", nullptr));
  EXPECT_NE(h.find("Update performed at "), std::string::npos) << h;
  EXPECT_NE(h.find("Update failed at "), std::string::npos) << h;
  EXPECT_EQ(h.find("Nowhere"), std::string::npos) << h;
}

TEST_F(SkycastUpdate, EveryErrorModeEndsInAnErrorLine) {
  SetRawSetting(kModule, "AutoUpdate", "-1");
  SetRawSetting(kModule, "FetchTimeout", "1000");  // a silent server: 1 s; a drip: 3 s in all
  HWND main = Start();
  ASSERT_TRUE(WaitLine("Partly Cloudy / 57F / H:87%"));
  const std::string page = "/weather/local/07090";
  const struct {
    const char* name;
    HttpServer::Mode mode;
    std::string arg;
    const char* line;
  } cases[] = {
      {"500", HttpServer::Mode::ServerError, "", "Update failed: The weather server answered HTTP 500"},
      {"reset", HttpServer::Mode::ResetMidBody, "", "Update failed: "},
      {"silent", HttpServer::Mode::Silent, "", "Update failed: "},
      {"drip", HttpServer::Mode::SlowDrip, "400", "Update failed: "},
      {"20 MB", HttpServer::Mode::Normal, "", "Update failed: The weather page is too large"},
      {"not a page", HttpServer::Mode::Normal, "", "Update failed: The weather page was not understood."},
  };
  for (const auto& c : cases) {
    // 20 << 20 is 20,971,520 bytes. The earlier cases use the original page, because only their
    // server mode changes.
    if (std::string(c.name) == "20 MB") Put("weather/local/07090", std::string(20 << 20, 'x'));
    if (std::string(c.name) == "not a page") Put("weather/local/07090", "<html>Service unavailable</html>");
    server_.SetMode(page, c.mode, c.arg);
    // Refusing a huge page still lets the system read the rest off the connection before it
    // closes (on the worker thread; the bar keeps running): give that case longer.
    ASSERT_TRUE(Update(std::string(c.name) == "20 MB" ? 60000 : 30000)) << c.name;
    // Only the prefix is checked, because the reason text after it varies for connection failures.
    EXPECT_EQ(Text(main).rfind(c.line, 0), 0u) << c.name << ": " << Text(main);
    // The error line replaces the values rather than being mixed with them.
    EXPECT_EQ(Text(main).find("Partly"), std::string::npos) << c.name;
    ClickWeather();
    EXPECT_EQ(Text(main), "Partly Cloudy / 57F / H:87%") << c.name;
  }
}

TEST_F(SkycastUpdate, SourceOneInEnglishFetchesOnePage) {
  SetRawSetting(kModule, "Source", "1");
  SetRawSetting(kModule, "URL", Base() + "/s1");
  SetRawSetting(kModule, "AutoUpdate", "-1");
  Start();
  ASSERT_TRUE(WaitLine("Light Rain / 41F / H:87%")) << Text(main_);
  EXPECT_EQ(Requests(), (std::vector<std::string>{"/s1"}));
}

TEST_F(SkycastUpdate, TheTranslatorGetsTheLanguageAndTheWholeAddress) {
  // The '&' in the query shows whether the address is encoded whole: unencoded, QueryValue would
  // stop at it and Decode would give only "/s1?a=1".
  const std::string url = Base() + "/s1?a=1&b=2";
  SetRawSetting(kModule, "Source", "1");
  SetRawSetting(kModule, "URL", url);
  SetRawSetting(kModule, "Language", "1");
  SetRawSetting(kModule, "AutoUpdate", "-1");
  Start();
  ASSERT_TRUE(WaitLine("Leichter Regen / 41F / H:87%")) << Text(main_);
  std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "/s1?a=1&b=2");
  EXPECT_EQ(requests[1].rfind("/translate_c?", 0), 0u) << requests[1];
  EXPECT_EQ(QueryValue(requests[1], "hl"), "de");
  EXPECT_EQ(QueryValue(requests[1], "sl"), "en");
  EXPECT_EQ(Decode(QueryValue(requests[1], "u")), url);
}

TEST_F(SkycastUpdate, ARequestDuringAnUpdateIsRememberedOnce) {
  SetRawSetting(kModule, "AutoUpdate", "-1");
  HWND main = Start();
  // Three more requests while the first runs: one more update follows it, not three.
  for (int i = 0; i < 3; ++i) PostMessageW(main, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
  // Four requests: the first update's local and narrative pages, plus one more update's two. Three
  // remembered clicks would give eight.
  ASSERT_TRUE(PumpUntil([&] { return Requests().size() >= 4; }, 15000));
  // Keeps pumping so that any further update would have time to send its requests.
  PumpFor(500);
  EXPECT_EQ(Requests().size(), 4u);
  EXPECT_TRUE(WaitLine("Partly Cloudy / 57F / H:87%"));
}

TEST_F(SkycastUpdate, AFailedDetailPageKeepsTheReportAndSaysTheDetailIsMissing) {
  server_.SetMode("/weather/narrative/07090", HttpServer::Mode::NotFound);
  SetRawSetting(kModule, "AutoUpdate", "-1");
  Start();
  ASSERT_TRUE(WaitLine("Partly Cloudy / 57F / H:87%")) << Text(main_);
  // The report lines still come from the local page although the narrative failed.
  EXPECT_EQ(Lines()[3], "Wind: From the W at 10->20 mph");
  EXPECT_EQ(ForecastItems(main_).size(), 3u);
  EXPECT_EQ(DetailMemo(),
            "Berkeley Heights, NJ \r\n\r\nThe detailed forecast is missing: The weather server answered HTTP 404\r\n");
  const std::string h = Hint();
  EXPECT_NE(h.find("Detailed forecast missing: The weather server answered HTTP 404"), std::string::npos) << h;
}

// The public forecast service, its answers written as its documentation shapes them.
class SkycastOpenMeteo : public SkycastUpdate {
 protected:
  // Returning false keeps SetUp from storing Source, so a test starts as a new install unless it
  // stores one itself.
  bool Portal() const override { return false; }
  HWND Settings() { return reinterpret_cast<HWND>(plugin_.Call("StartSettings")); }
  void Ok(HWND settings) {
    // Imitates the OK button's click notification, with the button's own handle as the sender.
    SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(settings, IDOK)));
  }
  // Control ids in the settings dialog, as the tests use them.
  static constexpr int kSourceBox = 11, kCodeEdit = 14, kCodeTypeBox = 12, kPortalEdit = 31, kTranslatorEdit = 33,
                       kForecastEdit = 35, kPlaceSearchEdit = 37, kAddressError = 38;
};

TEST_F(SkycastOpenMeteo, ANewInstallShowsTheWeatherOfThePlaceTypedInTheSettings) {
  HWND main = Start();
  HWND settings = Settings();
  ASSERT_NE(settings, nullptr);
  // No stored source: the new one, listed by name beside the other two.
  HWND sources = GetDlgItem(settings, kSourceBox);
  ASSERT_EQ(SendMessageW(sources, CB_GETCOUNT, 0, 0), 3);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    wchar_t name[64] = L"";
    SendMessageW(sources, CB_GETLBTEXT, i, LPARAM(name));
    char narrow[64] = "";
    WideCharToMultiByte(1252, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
    names.push_back(narrow);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"National weather portal", "Weather Underground", "Open-Meteo"}));
  // Index 2 is the third name listed, "Open-Meteo".
  EXPECT_EQ(SendMessageW(sources, CB_GETCURSEL, 0, 0), 2);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(settings, kCodeEdit)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(settings, kCodeTypeBox)));
  // Opening the settings alone sends no request.
  EXPECT_TRUE(Requests().empty());

  // The place is all a user types; Ok fetches at once.
  SetWindowTextW(GetDlgItem(settings, kCodeEdit), L"Berlin");
  Ok(settings);
  ASSERT_TRUE(WaitLine("Overcast / 41F / H:87%")) << Text(main);
  EXPECT_EQ(RawSetting(kModule, "Source"), "2");
  std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0], "/v1/search?name=Berlin&count=1&language=en&format=json");
  // The search answer's coordinates are written with four decimals.
  EXPECT_EQ(requests[1].rfind("/v1/forecast?latitude=52.5244&longitude=13.4105&current=", 0), 0u) << requests[1];
  EXPECT_EQ(QueryValue(requests[1], "daily"), "weather_code,temperature_2m_max,temperature_2m_min");
  EXPECT_EQ(QueryValue(requests[1], "timezone"), "auto");
  EXPECT_EQ(Hint().rfind("Berlin, Land Berlin, DE @ 14:45\r\nOvercast / 41F / H:87%\r\n", 0), 0u) << Hint();
  EXPECT_EQ(DetailMemo().rfind("Berlin, Land Berlin, DE \r\n\r\nThu Overcast (Hi:44F Lo:36F)\r\n", 0), 0u)
      << DetailMemo();
}

TEST_F(SkycastOpenMeteo, EachLineAndTheForecastInBothUnits) {
  // A "lat,lon" place skips the search. For example, 52.52 and 13.41 become latitude=52.5200 and
  // longitude=13.4100 in each request.
  SetRawSetting(kModule, "Code", "52.52,13.41");
  const struct {
    const char* use_f;
    std::vector<std::string> lines;
    const char* first_day;
    const char* last_day;
  } cases[] = {
      {"-1",
       {"Overcast / 41F / H:87%", "Pressure: 30.11 inches", "Dewpoint: 38 degrees F", "Wind: From the NW at 10->22 mph"},
       "Thu Overcast (Hi:44F Lo:36F)", "Sat Light Drizzle (Hi:40F Lo:N/A)"},
      {"0",
       {"Overcast / 5C / H:87%", "Pressure: 1020 hPa", "Dewpoint: 3 degrees C", "Wind: From the NW at 16->36 km/h"},
       "Thu Overcast (Hi:6C Lo:2C)", "Sat Light Drizzle (Hi:4C Lo:N/A)"},
  };
  Start();
  for (const auto& c : cases) {
    SetRawSetting(kModule, "UseF", c.use_f);
    // Called after each stored unit change and before the update it is checked against.
    plugin_.Recycle();
    ASSERT_TRUE(Update()) << c.use_f;
    EXPECT_EQ(Lines(), c.lines) << c.use_f;
    const std::vector<std::string> days = ForecastItems(main_);
    ASSERT_EQ(days.size(), 10u) << c.use_f;
    EXPECT_TRUE(g_forecast_enabled);
    EXPECT_EQ(days[0], c.first_day);
    // The last of the ten days shows "N/A" for its low.
    EXPECT_EQ(days[9], c.last_day);
    // Coordinates typed as the place are the caption; nothing is searched.
    EXPECT_EQ(Hint().rfind("52.52,13.41 @ 14:45\r\n", 0), 0u);
  }
  for (const std::string& r : Requests()) EXPECT_EQ(r.rfind("/v1/forecast?latitude=52.5200&longitude=13.4100&", 0), 0u) << r;
}

TEST_F(SkycastOpenMeteo, TheLanguageTableTranslatesTheServicesWords) {
  SetRawSetting(kModule, "Code", "Berlin");
  SetRawSetting(kModule, "Language", "1");
  SetRawSetting(kModule, "AutoUpdate", "-1");
  Start();
  ASSERT_TRUE(WaitLine("Bedeckt / 41F / H:87%")) << Text(main_);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Bedeckt / 41F / H:87%", "Luftdruck: 30.11 Zoll", "Taupunkt: 38 Grad F",
                                               "Wind: Aus NW mit 10->22 mph"}));
  const std::vector<std::string> days = ForecastItems(main_);
  ASSERT_EQ(days.size(), 10u);
  EXPECT_EQ(days[1], "Fri Leichter Regen (Hi:46F Lo:38F)");
  EXPECT_EQ(days[8], "Fri Donner (Hi:47F Lo:37F)");
  // The first request is the place search, and it carries the language.
  EXPECT_EQ(QueryValue(Requests().at(0), "language"), "de");
}

TEST_F(SkycastOpenMeteo, HostileAnswersGiveTheErrorLineAndNothingElse) {
  SetRawSetting(kModule, "Code", "Berlin");
  SetRawSetting(kModule, "AutoUpdate", "-1");
  Start();
  ASSERT_TRUE(WaitLine("Overcast / 41F / H:87%"));
  const std::string good = Fixture("open_meteo_forecast.json");
  const std::string not_understood = "Update failed: The weather page was not understood.";
  const struct {
    const char* name;
    const char* path;
    std::string body;
    std::string line;
  } cases[] = {
      {"truncated", "v1/forecast", good.substr(0, good.size() - 40), not_understood},
      {"html error page", "v1/forecast", "<html><head><title>503</title></head><body>Service Unavailable</body></html>",
       not_understood},
      {"wrong type", "v1/forecast", Replace(good, "\"temperature_2m\": 5.2", "\"temperature_2m\": {\"v\": 5.2}"),
       not_understood},
      {"missing field", "v1/forecast", Replace(good, "\"wind_speed_10m\": 16.3,", ""), not_understood},
      {"nested ten thousand deep", "v1/forecast", "{\"current\": " + std::string(10000, '[') + std::string(10000, ']') + "}",
       not_understood},
      {"20 MB", "v1/forecast", "{\"pad\": \"" + std::string(20 << 20, 'x') + "\"}",
       "Update failed: The weather page is too large"},
      {"place search html", "v1/search", "<html><body>Bad Gateway</body></html>", not_understood},
      {"no place found", "v1/search", "{\"generationtime_ms\": 0.5}", "Update failed: No place called \"Berlin\" was found"},
  };
  for (const auto& c : cases) {
    // Both good answers are restored before each case, so each case breaks exactly one answer.
    Put("v1/search", Fixture("open_meteo_search.json"));
    Put("v1/forecast", good);
    Put(c.path, c.body);
    // The 20 MB body gets the same longer wait as in the portal test.
    ASSERT_TRUE(Update(std::string(c.name) == "20 MB" ? 60000 : 30000)) << c.name;
    EXPECT_EQ(Text(main_), c.line) << c.name;
    // The last good values stay, one click away; the bar goes on.
    ClickWeather();
    EXPECT_EQ(Text(main_), "Overcast / 41F / H:87%") << c.name;
    // The forecast menu also keeps the last good days.
    EXPECT_EQ(ForecastItems(main_).at(0), "Thu Overcast (Hi:44F Lo:36F)") << c.name;
  }
}

TEST_F(SkycastOpenMeteo, AddressesSetInTheSettingsWindowAreUsedByTheNextUpdate) {
  SetRawSetting(kModule, "Code", "Berlin");
  // TranslatorURL stays at the loopback address from SetUp; the other three are cleared.
  for (const char* key : {"PortalURL", "ForecastURL", "GeocodingURL"}) SetRawSetting(kModule, key, "");
  Start();
  HWND settings = Settings();
  ASSERT_NE(settings, nullptr);
  // Empty addresses show the defaults.
  EXPECT_EQ(Text(GetDlgItem(settings, kPortalEdit)), "http://weather.example.com");
  EXPECT_EQ(Text(GetDlgItem(settings, kTranslatorEdit)), Base());
  EXPECT_EQ(Text(GetDlgItem(settings, kForecastEdit)), "https://api.open-meteo.com");
  EXPECT_EQ(Text(GetDlgItem(settings, kPlaceSearchEdit)), "https://geocoding-api.open-meteo.com");

  // Anything but an http or https address keeps the window open and stores nothing.
  for (const wchar_t* bad : {L"ftp://127.0.0.1", L"127.0.0.1:80", L"http://", L"http://a b"}) {
    // Each bad address in turn leaves the window open, shows the message, and stores nothing.
    SetWindowTextW(GetDlgItem(settings, kForecastEdit), bad);
    Ok(settings);
    EXPECT_TRUE(IsWindowVisible(settings));
    EXPECT_EQ(Text(GetDlgItem(settings, kAddressError)), "Forecast: not an http or https address");
    EXPECT_EQ(RawSetting(kModule, "ForecastURL"), "");
  }
  EXPECT_TRUE(Requests().empty());

  const std::string base = Base();  // one string: begin and end of two copies make no range
  // The character-by-character widening works only because the address is ASCII.
  SetWindowTextW(GetDlgItem(settings, kForecastEdit), std::wstring(base.begin(), base.end()).c_str());
  SetWindowTextW(GetDlgItem(settings, kPlaceSearchEdit), std::wstring(base.begin(), base.end()).c_str());
  Ok(settings);
  EXPECT_FALSE(IsWindowVisible(settings));
  EXPECT_EQ(RawSetting(kModule, "ForecastURL"), Base());
  EXPECT_EQ(RawSetting(kModule, "GeocodingURL"), Base());
  // A default stays stored as empty.
  EXPECT_EQ(RawSetting(kModule, "PortalURL"), "");
  ASSERT_TRUE(WaitLine("Overcast / 41F / H:87%")) << Text(main_);
  // One search and one forecast request after Ok.
  EXPECT_EQ(Requests().size(), 2u);

  // The next change goes to the next update too.
  Put("elsewhere/v1/forecast", Replace(Fixture("open_meteo_forecast.json"), "\"weather_code\": 3,", "\"weather_code\": 71,"));
  settings = Settings();
  const std::string elsewhere = Base() + "/elsewhere";
  SetWindowTextW(GetDlgItem(settings, kForecastEdit), std::wstring(elsewhere.begin(), elsewhere.end()).c_str());
  Ok(settings);
  ASSERT_TRUE(WaitLine("Light Snow / 41F / H:87%")) << Text(main_);
  // The last request went to the address typed in the second settings window.
  EXPECT_EQ(Requests().back().rfind("/elsewhere/v1/forecast?", 0), 0u) << Requests().back();
}

}  // namespace

