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

std::string Text(HWND h) {
  wchar_t buf[2048] = L"";
  GetWindowTextW(h, buf, 2048);
  char out[4096] = "";
  WideCharToMultiByte(1252, 0, buf, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) text.replace(p, from.size(), to);
  return text;
}

std::string Fill(std::string text, const Fields& fields) {
  for (const auto& [k, v] : fields) text = Replace(text, "{" + k + "}", v);
  return text;
}

std::string Fixture(const std::string& name) { return ReadFile(BinPath("skycast_fixtures\\" + name)); }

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

std::string UndergroundPage() {
  return Fill(Fixture("underground.html"), {{"PLACE", "Stockholm, Sweden"}, {"TEMP", "41"}, {"HUM", "87%"},
                                            {"DEW", "37"}, {"DIR", "North"}, {"PRES", "29.92"},
                                            {"COND", "Light Rain"}});
}

// %XX sequences back to bytes.
std::string Decode(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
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
  std::size_t q = path.find('?');
  if (q == std::string::npos) return {};
  std::string query = path.substr(q + 1);
  for (std::size_t p = 0; p <= query.size();) {
    std::size_t amp = query.find('&', p);
    std::string pair = query.substr(p, amp == std::string::npos ? std::string::npos : amp - p);
    if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
    if (amp == std::string::npos) break;
    p = amp + 1;
  }
  return {};
}


std::vector<std::string> g_forecast;
bool g_forecast_enabled = false;

void CALLBACK ReadForecastTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup) return;
  KillTimer(nullptr, id);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    HMENU sub = GetSubMenu(menu, i);
    if (!sub) continue;
    g_forecast_enabled = !(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED);
    for (int k = 0; k < GetMenuItemCount(sub); ++k) {
      wchar_t text[256] = L"";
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
  SetTimer(nullptr, 0, 30, ReadForecastTimer);
  SetForegroundWindow(GetAncestor(main, GA_ROOT));
  SendMessageW(main, WM_CONTEXTMENU, WPARAM(main), MAKELPARAM(20, 20));
  return g_forecast;
}

BOOL CALLBACK FindEdit(HWND w, LPARAM out) {
  wchar_t cls[32];
  GetClassNameW(w, cls, 32);
  if (lstrcmpiW(cls, L"Edit") == 0) *reinterpret_cast<HWND*>(out) = w;
  return TRUE;
}

class SkycastUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsModule(kModule);
    ParkPointer();  // the hint follows the real pointer too
    ASSERT_TRUE(server_.started());
    SetRawSetting(kModule, "PortalURL", Base());
    SetRawSetting(kModule, "TranslatorURL", Base());
    SetRawSetting(kModule, "TimerUpdate", "0");
    SetRawSetting(kModule, "FetchTimeout", "2000");
    Put("weather/local/07090", LocalPage());
    Put("weather/narrative/07090", Fill(Fixture("narrative.html"), {{"PLACE", "Berkeley Heights, NJ"}}));
    Put("s1", UndergroundPage());
    Put("translate_c", UndergroundPage());
  }
  void TearDown() override {
    if (main_) plugin_.CloseModule();
    ClearSettingsModule(kModule);
  }
  std::string Base() const { return server_.Url("").substr(0, server_.Url("").find_last_not_of('/') + 1); }
  void Put(const std::string& path, const std::string& body) {
    std::string folder = server_.root();
    for (std::size_t p = 0, slash; (slash = path.find('/', p)) != std::string::npos; p = slash + 1) {
      folder.append(1, '\\').append(path, p, slash - p);
      CreateDirectoryA(folder.c_str(), nullptr);
    }
    WriteFile(server_.root() + "\\" + Replace(path, "/", "\\"), body);
  }
  HWND Start() {
    main_ = plugin_.StartModuleEx(slot_.hwnd());
    EXPECT_NE(main_, nullptr);
    return main_;
  }
  // Runs one update from a click on the location caption and waits for its line.
  bool Update(int timeout_ms = 30000) {
    PostMessageW(main_, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
    PumpUntil([&] { return Text(main_) == "Updating..."; }, 2000);
    return PumpUntil([&] { return Text(main_) != "Updating..."; }, timeout_ms);
  }
  bool WaitLine(const std::string& line) {
    return PumpUntil([&] { return Text(main_) == line; }, 30000);
  }
  void ClickWeather() {
    SendMessageW(main_, WM_LBUTTONUP, 0, MAKELPARAM(10, 20));
  }
  std::vector<std::string> Requests() const { return server_.Requests(); }

  HttpServer server_;
  PluginLibrary plugin_{"skycast.dll"};
  FakeSlot slot_;
  HWND main_ = nullptr;
};

TEST_F(SkycastUpdate, PortalPagesShowInTheBarHintMenuAndDetail) {
  SetRawSetting(kModule, "AutoUpdate", "-1");
  HWND main = Start();
  ASSERT_TRUE(WaitLine("Partly Cloudy / 57F / H:87%")) << Text(main);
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
    if (std::string(c.name) == "20 MB") Put("weather/local/07090", std::string(20 << 20, 'x'));
    if (std::string(c.name) == "not a page") Put("weather/local/07090", "<html>Service unavailable</html>");
    server_.SetMode(page, c.mode, c.arg);
    // Refusing a huge page still lets the system read the rest off the connection before it
    // closes (on the worker thread; the bar keeps running): give that case longer.
    ASSERT_TRUE(Update(std::string(c.name) == "20 MB" ? 60000 : 30000)) << c.name;
    EXPECT_EQ(Text(main).rfind(c.line, 0), 0u) << c.name << ": " << Text(main);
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
  ASSERT_TRUE(PumpUntil([&] { return Requests().size() >= 4; }, 15000));
  PumpFor(500);
  EXPECT_EQ(Requests().size(), 4u);
  EXPECT_TRUE(WaitLine("Partly Cloudy / 57F / H:87%"));
}

}  // namespace
