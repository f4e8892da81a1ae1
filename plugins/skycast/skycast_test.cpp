// The weather plug-in through its real DLL in a real slot: width, lines, menu, settings window,
// icon pixels; updates fetched over HTTP from a loopback server with this plug-in's pages.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bar_layout.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::testing;

constexpr const char* kModule = "skycast";

std::string WindowText(HWND h) {
  wchar_t buf[1024] = L"";
  GetWindowTextW(h, buf, 1024);
  char out[2048] = "";
  WideCharToMultiByte(1252, 0, buf, -1, out, sizeof out, nullptr, nullptr);
  return out;
}

// Every weather address of the plug-in, whichever source is chosen.
void PointAddressesAt(const std::string& base) {
  for (const char* key : {"PortalURL", "TranslatorURL", "ForecastURL", "GeocodingURL"})
    SetRawSetting(kModule, key, base);
}

int WindowWidth(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r.right - r.left;
}

// One plug-in in one slot, from clean settings; closed and unloaded as the bar does.
class Skycast : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsModule(kModule);
    // Nothing here may reach a real weather site.
    PointAddressesAt("http://127.0.0.1:9");
    SetRawSetting(kModule, "TimerUpdate", "0");
  }
  void TearDown() override {
    if (main_) plugin_.CloseModule();
    ClearSettingsModule(kModule);
  }
  HWND Start() {
    main_ = plugin_.StartModuleEx(slot_.hwnd());
    EXPECT_NE(main_, nullptr);
    PumpFor(50);
    return main_;
  }
  PluginLibrary plugin_{"skycast.dll"};
  FakeSlot slot_;
  HWND main_ = nullptr;
};

struct MenuEntry {
  std::string caption;
  bool enabled = true;
  bool submenu = false;
};

std::vector<MenuEntry> g_menu;

void CALLBACK ReadMenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup) return;
  KillTimer(nullptr, id);
  HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = L"";
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE | MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
    info.dwTypeData = text;
    info.cch = 256;
    GetMenuItemInfoW(menu, UINT(i), TRUE, &info);
    char narrow[512] = "";
    WideCharToMultiByte(1252, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    g_menu.push_back({narrow, !(info.fState & MFS_DISABLED), info.hSubMenu != nullptr});
  }
  EndMenu();
}

// The pop-up menu as the user sees it when it opens.
std::vector<MenuEntry> ReadContextMenu(HWND main) {
  g_menu.clear();
  SetTimer(nullptr, 0, 30, ReadMenuTimer);
  SetForegroundWindow(GetAncestor(main, GA_ROOT));
  SendMessageW(main, WM_CONTEXTMENU, WPARAM(main), MAKELPARAM(20, 20));
  return g_menu;
}

const MenuEntry* Find(const std::vector<MenuEntry>& menu, const std::string& caption) {
  for (const MenuEntry& e : menu)
    if (e.caption == caption) return &e;
  return nullptr;
}


int g_downs = 0;

void CALLBACK ChooseMenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  if (!popup) return;
  KillTimer(nullptr, id);
  // Down arrows from no selection walk the items (separators skipped), Enter chooses.
  for (int i = 0; i < g_downs; ++i) PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
}

// Chooses an item of the pop-up menu with the keyboard: `downs` presses of the down arrow.
void ChooseContextMenuItem(HWND main, int downs) {
  g_downs = downs;
  SetTimer(nullptr, 0, 30, ChooseMenuTimer);
  SetForegroundWindow(GetAncestor(main, GA_ROOT));
  SendMessageW(main, WM_CONTEXTMENU, WPARAM(main), MAKELPARAM(20, 20));
}

int CountOtherThan(const WindowPixels& px, COLORREF back, RECT area) {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (px.At(x, y) != back) ++n;
  return n;
}

TEST(SkycastLayout, WidthTable) {
  EXPECT_EQ(skycast::BarWidth(120, true, false), 34);
  EXPECT_EQ(skycast::BarWidth(400, true, false), 34);
  EXPECT_EQ(skycast::BarWidth(120, true, true), 156);
  EXPECT_EQ(skycast::BarWidth(120, false, true), 124);
  EXPECT_EQ(skycast::BarWidth(120, false, false), 124);
  EXPECT_EQ(skycast::BarWidth(296, false, true), 300);
  EXPECT_EQ(skycast::BarWidth(1000, false, true), 300);
  EXPECT_EQ(skycast::BarWidth(1000, true, true), 300);
}

TEST_F(Skycast, StartsWithAPhraseAndIconsWithoutTextAre34Wide) {
  HWND main = Start();
  const std::string phrase = WindowText(main);
  const char* phrases[] = {"Am I Hot or Not?", "Hate to rain on your parade...", "I'm singing in the rain!",
                           "April showers bring May flowers.", "Red sky at night, sailor's delight.",
                           "Here's the calm before the storm."};
  EXPECT_NE(std::find(std::begin(phrases), std::end(phrases), phrase), std::end(phrases)) << phrase;
  EXPECT_GT(WindowWidth(main), 34);
  EXPECT_LE(WindowWidth(main), 300);

  SetRawSetting(kModule, "UseIcons", "-1");
  SetRawSetting(kModule, "ShowText", "0");
  plugin_.Recycle();
  EXPECT_EQ(WindowWidth(main), 34);
}

TEST_F(Skycast, SourceOneDisablesTheForecastMenu) {
  HWND main = Start();
  std::vector<MenuEntry> menu = ReadContextMenu(main);
  const MenuEntry* forecast = Find(menu, "&Forecast");
  ASSERT_NE(forecast, nullptr) << menu.size();
  EXPECT_TRUE(forecast->submenu);
  EXPECT_TRUE(forecast->enabled);
  EXPECT_NE(Find(menu, "&Update Now"), nullptr);
  EXPECT_NE(Find(menu, "&Detailed Forecast"), nullptr);
  EXPECT_NE(Find(menu, "&Settings"), nullptr);
  EXPECT_NE(Find(menu, "About &skycast..."), nullptr);

  SetRawSetting(kModule, "Source", "1");
  plugin_.Recycle();
  menu = ReadContextMenu(main);
  forecast = Find(menu, "&Forecast");
  ASSERT_NE(forecast, nullptr);
  EXPECT_FALSE(forecast->enabled);

  // Captions follow the language.
  SetRawSetting(kModule, "Language", "1");
  plugin_.Recycle();
  menu = ReadContextMenu(main);
  EXPECT_NE(Find(menu, "&Vorhersage"), nullptr);
  EXPECT_NE(Find(menu, "&Einstellungen"), nullptr);
}

TEST_F(Skycast, SettingsWindowRelabelsOnALanguageChangeBeforeOk) {
  Start();
  HWND settings = reinterpret_cast<HWND>(plugin_.Call("StartSettings"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(WindowText(settings), "skycast Settings");
  HWND ok = GetDlgItem(settings, IDOK), language = GetDlgItem(settings, 23 /* kLanguage */);
  HWND freq_label = GetDlgItem(settings, 18), show_text = GetDlgItem(settings, 28);
  EXPECT_EQ(WindowText(ok), "&OK");
  EXPECT_EQ(WindowText(freq_label), "Update Frequency (minutes):");
  ASSERT_EQ(SendMessageW(language, CB_GETCOUNT, 0, 0), 8);
  SendMessageW(language, CB_SETCURSEL, 1, 0);
  SendMessageW(settings, WM_COMMAND, MAKEWPARAM(23, CBN_SELCHANGE), LPARAM(language));
  EXPECT_EQ(WindowText(ok), "&OK");
  EXPECT_EQ(WindowText(GetDlgItem(settings, IDCANCEL)), "&Abbrechen");
  EXPECT_EQ(WindowText(freq_label), "Aktualisierung (Minuten):");
  EXPECT_EQ(WindowText(show_text), "Text anzeigen?");
  SendMessageW(language, CB_SETCURSEL, 5, 0);
  SendMessageW(settings, WM_COMMAND, MAKEWPARAM(23, CBN_SELCHANGE), LPARAM(language));
  EXPECT_EQ(WindowText(GetDlgItem(settings, 24)), "\xBF" "Abreviar nombres de pa\xEDses?");
  // Nothing was stored yet.
  EXPECT_EQ(RawSetting(kModule, "Language"), "");
  // Cancel puts the stored language back.
  SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(settings, IDCANCEL)));
  EXPECT_EQ(SendMessageW(language, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(IsWindowVisible(settings));
}

TEST_F(Skycast, SettingsDefaultsAreTheBarsAndOkStoresThem) {
  Start();
  HWND settings = reinterpret_cast<HWND>(plugin_.Call("StartSettings"));
  ASSERT_NE(settings, nullptr);
  auto checked = [&](int id) { return SendMessageW(GetDlgItem(settings, id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
  // A fresh installation: the bar's defaults, in the bar and in the window alike.
  EXPECT_TRUE(checked(24));   // abbreviate country names
  EXPECT_TRUE(checked(28));   // show text
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(settings, 28)));  // without icons the text always shows
  EXPECT_TRUE(checked(21));   // Fahrenheit
  EXPECT_EQ(WindowText(GetDlgItem(settings, 19)), "15");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(settings, 17)));  // the address edit is for source 1
  SetWindowTextW(GetDlgItem(settings, 19), L"0");
  SendMessageW(settings, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(settings, IDOK)));
  EXPECT_EQ(RawSetting(kModule, "UpdFreq"), "1");  // held to at least a minute
  EXPECT_EQ(RawSetting(kModule, "UseAbbrev"), "-1");
  EXPECT_EQ(RawSetting(kModule, "ShowText"), "-1");
  EXPECT_EQ(RawSetting(kModule, "Language"), "0");
}

TEST_F(Skycast, BadSettingsReadAsDefaults) {
  SetRawSetting(kModule, "Language", "8");
  SetRawSetting(kModule, "Source", "3");
  SetRawSetting(kModule, "UpdFreq", "99999");
  SetRawSetting(kModule, "URL", std::string(10240, 'u'));
  HWND main = Start();
  std::vector<MenuEntry> menu = ReadContextMenu(main);
  const MenuEntry* forecast = Find(menu, "&Forecast");  // English, source 0
  ASSERT_NE(forecast, nullptr);
  EXPECT_TRUE(forecast->enabled);
  SetRawSetting(kModule, "Language", "-1");
  plugin_.Recycle();
  EXPECT_NE(Find(ReadContextMenu(main), "&Forecast"), nullptr);
}

TEST_F(Skycast, IconIsRecolouredAndShadowed) {
  SetRawSetting(kModule, "UseIcons", "-1");
  HWND main = Start();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(main); }));
  UpdateWindow(main);
  WindowPixels px(main);
  const RECT icon{1, 1, 36, 31};
  EXPECT_EQ(px.Count(RGB(255, 0, 0), icon), 0);
  // Something other than the bar's background is drawn in the icon's place: the picture and,
  // right of and below it, its shadow, which is neither the background nor a marker colour.
  COLORREF back = px.At(40, 2);
  int other = 0;
  for (int y = icon.top; y < icon.bottom; ++y)
    for (int x = icon.left; x < icon.right; ++x)
      if (px.At(x, y) != back) ++other;
  EXPECT_GT(other, 30);
}

}  // namespace

namespace {

TEST_F(Skycast, AboutBoxShowsAnyIconAndRefusesANonNumber) {
  SetRawSetting(kModule, "UseIcons", "-1");
  HWND main = Start();
  ChooseContextMenuItem(main, 5);  // About
  HWND about = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (about = FindWindowW(L"TSkycastAboutWnd", nullptr)) && IsWindowVisible(about); }));
  EXPECT_EQ(WindowText(about), "About skycast");

  // Icon 7, the clear night: its picture holds marker red, which must end as the background.
  {
    DialogAnswerer answerer({Expect("skycast", kInputBoxClass).Edit(100, "7").Press(IDOK)});
    SendMessageW(about, WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 20));
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(0).Text(), "wether");
  }
  PumpFor(50);
  UpdateWindow(main);
  WindowPixels px(main);
  const RECT icon{1, 1, 36, 31};
  const COLORREF back = px.At(40, 2);
  EXPECT_EQ(px.Count(RGB(255, 0, 0), icon), 0);
  // The moon is drawn, and below and right of it lies a shadow darker than the background.
  EXPECT_GT(CountOtherThan(px, back, icon), 40);
  int darker = 0;
  for (int y = 20; y < 31; ++y)
    for (int x = 20; x < 36; ++x) {
      COLORREF c = px.At(x, y);
      if (c != back && GetRValue(c) <= GetRValue(back) && GetGValue(c) <= GetGValue(back) &&
          GetBValue(c) <= GetBValue(back) && GetRValue(c) + GetGValue(c) + GetBValue(c) > 0)
        ++darker;
    }
  EXPECT_GT(darker, 0);

  // A text that is no whole number is refused with the conversion error; the icon stays.
  {
    DialogAnswerer answerer({Expect("skycast", kInputBoxClass).Edit(100, "x").Press(IDOK),
                             Expect("skycast").Press(IDOK)});
    SendMessageW(about, WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 20));
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(1).Text(), "'x' is not a valid integer value.");
  }
  UpdateWindow(main);
  WindowPixels after(main);
  EXPECT_EQ(after.Count(RGB(255, 0, 0), icon), 0);
  EXPECT_EQ(CountOtherThan(after, back, icon), CountOtherThan(px, back, icon));
}

}  // namespace

namespace {

TEST(SkycastContract, FollowsTheBarsLifeCycleAndLogsItsSteps) {
  ClearSettingsModule(kModule);
  SetRawSetting(kModule, "TimerUpdate", "0");
  DebugLog log;
  {
    PluginLibrary plugin("skycast.dll");
    FakeSlot first, second(0, 40);
    ContractChecks checks;
    checks.after_first_start = [](HWND w) { EXPECT_EQ(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD, WS_CHILD); };
    ExpectModuleContract(plugin, first.hwnd(), second.hwnd(), checks);
  }
  for (const char* line : {"Window created.", "Colors loaded succesful", "Width updated succesfully.", "Plugin recycled",
                           "Plugin closed"})
    EXPECT_TRUE(log.Has(kModule, line, 1)) << line;
  EXPECT_EQ(GetModuleHandleA("skycast.dll"), nullptr);
  ClearSettingsModule(kModule);
}

}  // namespace

namespace {

// A server that takes the connection and never answers: the TCP handshake completes in the
// listen queue and the request sits unread.
class SilentServer {
 public:
  SilentServer() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(socket_, 8);
    int len = sizeof a;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() {
    closesocket(socket_);
    WSACleanup();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

TEST_F(Skycast, ASilentServerEndsInAnErrorLineWhileTheBarKeepsRunning) {
  // A new install's source: the place search is the request that hangs.
  SilentServer silent;
  PointAddressesAt(silent.Base());
  SetRawSetting(kModule, "FetchTimeout", "1500");
  SetRawSetting(kModule, "AutoUpdate", "-1");
  DebugLog log;
  g_ticks = 0;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, CountTick);
  HWND main = Start();
  EXPECT_EQ(WindowText(main), "Updating...");
  ASSERT_TRUE(PumpUntil([&] { return WindowText(main).rfind("Update failed: ", 0) == 0; }, 15000)) << WindowText(main);
  KillTimer(nullptr, timer);
  // The window thread never waited on the network: the test's timer kept firing meanwhile.
  EXPECT_GE(g_ticks, 15);
  EXPECT_TRUE(log.Has(kModule, "Problem updating weather: ", 2));
}

TEST(SkycastClose, CloseModuleDuringASilentFetchReturnsSoonAndTheLibraryGoes) {
  SilentServer silent;
  ClearSettingsModule(kModule);
  PointAddressesAt(silent.Base());
  SetRawSetting(kModule, "TimerUpdate", "0");
  SetRawSetting(kModule, "FetchTimeout", "3000");
  SetRawSetting(kModule, "AutoUpdate", "-1");
  {
    auto plugin = std::make_unique<PluginLibrary>("skycast.dll");
    FakeSlot slot;
    HWND main = plugin->StartModuleEx(slot.hwnd());
    ASSERT_NE(main, nullptr);
    PumpFor(300);  // the request is out and waiting
    EXPECT_EQ(WindowText(main), "Updating...");
    const ULONGLONG t0 = GetTickCount64();
    plugin->CloseModule();
    EXPECT_LT(GetTickCount64() - t0, 1500u);
    EXPECT_FALSE(IsWindow(main));
    plugin.reset();
  }
  // The library goes once the blocked request has given up.
  EXPECT_TRUE(PumpUntil([] { return GetModuleHandleA("skycast.dll") == nullptr; }, 10000));
  ClearSettingsModule(kModule);
}

}  // namespace

namespace {

// Snapshots of the icon's pixels over `ms`; answers how many differ from the first.
int IconChanges(HWND main, int ms) {
  std::vector<std::vector<COLORREF>> shots;
  const ULONGLONG end = GetTickCount64() + ULONGLONG(ms);
  while (GetTickCount64() < end) {
    PumpFor(60);
    UpdateWindow(main);
    WindowPixels px(main);
    std::vector<COLORREF> shot;
    for (int y = 1; y < 31; ++y)
      for (int x = 1; x < 36; ++x) shot.push_back(px.At(x, y));
    shots.push_back(std::move(shot));
  }
  int changed = 0;
  for (const auto& shot : shots) changed += shot != shots.front();
  return changed;
}

TEST_F(Skycast, OnlyRainAndSnowMove) {
  SetRawSetting(kModule, "UseIcons", "-1");
  HWND main = Start();
  ChooseContextMenuItem(main, 5);  // About
  HWND about = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (about = FindWindowW(L"TSkycastAboutWnd", nullptr)) && IsWindowVisible(about); }));
  for (const char* type : {"2", "1", "3", "9"}) {
    DialogAnswerer answerer({Expect("skycast", kInputBoxClass).Edit(100, type).Press(IDOK)});
    SendMessageW(about, WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 20));
    ASSERT_TRUE(answerer.WaitAll());
    const bool moves = std::string(type) == "1" || std::string(type) == "2";
    if (moves)
      EXPECT_GT(IconChanges(main, 700), 0) << type;
    else
      EXPECT_EQ(IconChanges(main, 500), 0) << type;
  }
}

}  // namespace
