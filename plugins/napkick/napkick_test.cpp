// The launcher through its real DLL in a real slot: its menu is opened and driven with the
// keyboard as a user would, and what each entry hands to the shell is read back through the
// recording seam (shell_launch.h). One entry is also started for real.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "launch_commands.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pointer.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::testing;

// Must spell the same name ShellRun reads; while it names a file, menu entries append their
// command to it instead of starting anything.
constexpr const char* kRecordVariable = "QUARNEL_NAPKICK_RECORD";

TEST(LaunchCommands, CommandLines) {
  EXPECT_EQ(napkick::PanelPageCommand("desk.cpl").CommandLine(), "rundll32.exe shell32.dll,Control_RunDLL desk.cpl");
  EXPECT_EQ(napkick::ScreensaverSettingsCommand().CommandLine(), "rundll32 shell32.dll,Control_RunDLL desk.cpl,,1");
  std::set<std::string> lines;
  // Twelve numbers cover two full turns of the modulo, so all six lines must appear.
  for (unsigned i = 0; i < 12; ++i) lines.insert(napkick::AboutLine(i));
  EXPECT_EQ(lines.size(), 6u);
}

// Plays keys into the pop-up menu once it is on screen, from a thread timer that the menu's own
// loop dispatches. Gives up (closes the menu) after a few seconds so a test cannot hang.
class MenuKeys {
 public:
  struct Key {
    UINT message;
    WPARAM code;
  };
  // Opens `window`'s pop-up menu as a right click does and plays `keys`; answers when the
  // menu has closed.
  static bool Play(HWND window, std::vector<Key> keys) {
    // The state lives in statics because the timer callback gets no pointer back to a caller.
    keys_ = std::move(keys);
    played_ = false;
    ticks_ = 0;
    // A timer without a window is delivered to this thread, so the menu's modal loop dispatches
    // Tick every 20 ms while SendMessageA below is blocked.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, &Tick);
    RECT r;
    GetWindowRect(window, &r);
    // The point is in screen coordinates, 5 pixels inside the window's top-left corner;
    // SendMessageA returns only once the menu has closed.
    SendMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(r.left + 5, r.top + 5));
    KillTimer(nullptr, timer);
    return played_;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    // "#32768" is the system class of pop-up menu windows; on the first ticks the menu may not be
    // on screen yet.
    HWND menu = FindWindowA("#32768", nullptr);
    if (!played_ && menu && IsWindowVisible(menu)) {
      // All keys are posted at once and the menu works through them in order.
      for (const Key& k : keys_) PostMessageA(menu, k.message, k.code, 0);
      played_ = true;
    } else if (++ticks_ > 150) {
      EndMenu();
    }
  }
  static inline std::vector<Key> keys_;
  static inline bool played_ = false;
  static inline int ticks_ = 0;
};

// Menu keys for the n-th control-panel page: the sub-menu's mnemonic opens it on its first item.
std::vector<MenuKeys::Key> PanelPageKeys(int n) {
  // 'c' is the mnemonic of "&Control Panel" and opens the sub-menu on its first item; for n = 2
  // the keys are c, Down, Down, Return, choosing "Internet".
  std::vector<MenuKeys::Key> keys{{WM_CHAR, 'c'}};
  for (int i = 0; i < n; ++i) keys.push_back({WM_KEYDOWN, VK_DOWN});
  keys.push_back({WM_KEYDOWN, VK_RETURN});
  return keys;
}

// Catches what the plug-in window receives before its own procedure does.
struct WindowSpy {
  static inline WNDPROC original = nullptr;
  static inline std::vector<std::pair<UINT, WPARAM>> seen;
  static inline UINT watch = 0;
  // Only the watched message is recorded; every other message goes straight on to the window's own
  // procedure.
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == watch) {
      seen.emplace_back(msg, wp);
      if (msg == WM_SYSCOMMAND) return 0;  // no real screensaver during the test
    }
    return CallWindowProcA(original, w, msg, wp, lp);
  }
  static void Attach(HWND w, UINT message) {
    watch = message;
    seen.clear();
    // SetWindowLongPtrA returns the procedure it replaces, which Proc forwards to; since original
    // is shared, one window at a time can be spied on.
    original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  static void Detach(HWND w) {
    // The window may already be destroyed when a test detaches.
    if (IsWindow(w)) SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
};

// The COLORREF 0x00800000, the same number SetUp stores as WorkareaBack, is RGB(0, 0, 128).
constexpr COLORREF kBack = RGB(0, 0, 128);

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from one known colour scheme, so pixel checks do not depend on settings
    // left behind.
    ClearSettingsModule("ColorScheme");
    SaveSettingA("ColorScheme", "WorkareaBack", "$00800000");
    SetEnvironmentVariableA(kRecordVariable, record_file.c_str());
    ParkPointer();  // keyboard menu tests: no hot-tracking under a pointer left by another test
  }
  void TearDown() override {
    plugin.CloseModule();
    SetEnvironmentVariableA(kRecordVariable, nullptr);
    ClearSettingsModule("ColorScheme");
  }
  std::vector<std::string> Recorded() const {
    std::vector<std::string> lines;
    // Each line ends at '\n'; text after the last newline is not returned.
    std::string text = ReadFile(record_file);
    for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
      lines.push_back(text.substr(start, nl - start));
    return lines;
  }
  static HWND AboutWindow() { return FindWindowA("TNapkickAboutWnd", nullptr); }

  // Declared before record_file, whose initializer uses it: members are built in declaration
  // order.
  TempDir dir;
  std::string record_file = dir / "shell.txt";
  PluginLibrary plugin{"napkick.dll"};
};

TEST_F(Launcher, ModuleContractAndWidth) {
  EXPECT_EQ(plugin.Call("StartModule"), 0);
  // These entry points must not be exported at all.
  for (const char* absent : {"StartSettings", "StartSettingsEx", "Starttable"}) EXPECT_FALSE(plugin.Exports(absent));

  FakeSlot first(0, 0), second(0, 100);
  ContractChecks checks;
  // LoadSettings narrows the window to kRunWidth, 30, after CreateBorderless made it 104 wide.
  checks.client = {30, 29};  // the run-time width, not the designed 104
  checks.log_module = "wzDebug";
  checks.after_first_start = [](HWND w) {
    // Pixel (1, 1) lies left of the case, which starts at design x 3 (MulDiv(3, 31, 31) = 3), so
    // it shows the scheme's back colour.
    EXPECT_TRUE(PumpUntil([&] { return WindowPixels(w).At(1, 1) == kBack; }, 3000)) << "painted in WorkareaBack";
  };
  // Changing the scheme between start and recycle shows that Recycle reloads the colours.
  checks.before_recycle = [](HWND) { SaveSettingA("ColorScheme", "WorkareaBack", "clGreen"); };
  checks.after_recycle = [](HWND w) { EXPECT_EQ(WindowPixels(w).At(1, 1), RGB(0, 128, 0)); };
  ExpectModuleContract(plugin, first.hwnd(), second.hwnd(), checks);
}

TEST_F(Launcher, ShowAndRecycleTellTheBarTheNewWidth) {
  FakeSlot slot;
  // The bar's registered update message; the spy sits on the slot, the plug-in window's parent.
  const UINT update = RegisterWindowMessageA(quarnel::kBarUpdateMessageName);
  WindowSpy::Attach(slot.hwnd(), update);
  HWND w = plugin.StartModuleEx(slot.hwnd());
  ASSERT_NE(w, nullptr);
  ASSERT_GE(WindowSpy::seen.size(), 1u);
  for (const auto& m : WindowSpy::seen) EXPECT_EQ(m.second, reinterpret_cast<WPARAM>(w));
  const std::size_t after_show = WindowSpy::seen.size();
  plugin.Recycle();
  // Recycle must send exactly one more update.
  EXPECT_EQ(WindowSpy::seen.size(), after_show + 1);
  WindowSpy::Detach(slot.hwnd());
}

TEST_F(Launcher, IconClickAsksForTheScreensaver) {
  FakeSlot slot;
  HWND w = plugin.StartModuleEx(slot.hwnd());
  ASSERT_NE(w, nullptr);
  WindowSpy::Attach(w, WM_SYSCOMMAND);
  // (15, 14) lies inside the picture's 31 by 32 bounds; both posted messages are handled in order
  // once PumpUntil pumps.
  PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 14));
  PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(15, 14));
  ASSERT_TRUE(PumpUntil([] { return !WindowSpy::seen.empty(); }, 3000));
  // The low four bits of a WM_SYSCOMMAND code belong to the system, so the masked value is checked
  // first, then the exact value of SC_SCREENSAVE.
  EXPECT_EQ(WindowSpy::seen[0].second & 0xFFF0, WPARAM(SC_SCREENSAVE));
  EXPECT_EQ(WindowSpy::seen[0].second, WPARAM(0xF140));

  // A press that is released outside the picture is no click.
  WindowSpy::seen.clear();
  PostMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 14));
  // Released at x 200, outside the picture, so HandleMessage drops the press; PumpFor gives any
  // stray command time to arrive.
  PostMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(200, 14));
  PumpFor(200);
  EXPECT_TRUE(WindowSpy::seen.empty());
  WindowSpy::Detach(w);
  EXPECT_TRUE(Recorded().empty()) << "the screensaver is not started through the shell";
}

TEST_F(Launcher, EachMenuEntryHandsTheShellItsCommandLine) {
  FakeSlot slot;
  HWND w = plugin.StartModuleEx(slot.hwnd());
  ASSERT_NE(w, nullptr);
  struct Case {
    std::string entry;
    std::vector<MenuKeys::Key> keys;
    std::string command;
  };
  std::vector<Case> cases;
  // Listed here again rather than taken from kPanelPages, so a changed file or order in the menu
  // fails the test.
  const char* pages[][2] = {{"Add/Remove Programs", "appwiz.cpl"}, {"Display", "desk.cpl"},
                            {"Internet", "inetcpl.cpl"},           {"Mouse", "main.cpl"},
                            {"Multimedia", "mmsys.cpl"},           {"Network", "netcpl.cpl"},
                            {"Regional Settings", "intl.cpl"},     {"System", "sysdm.cpl"},
                            {"Time/Date", "timedate.cpl"}};
  // Entry i is reached with i Down keys from the sub-menu's first item.
  for (int i = 0; i < 9; ++i)
    cases.push_back({pages[i][0], PanelPageKeys(i), std::string("rundll32.exe shell32.dll,Control_RunDLL ") + pages[i][1]});
  // 's' is the mnemonic of "&Screensaver Properties" in the top menu.
  cases.push_back({"&Screensaver Properties", {{WM_CHAR, 's'}}, "rundll32 shell32.dll,Control_RunDLL desk.cpl,,1"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Counted before each entry, so exactly one new line must appear per menu choice.
    const std::size_t before = Recorded().size();
    ASSERT_TRUE(MenuKeys::Play(w, c.keys)) << "menu did not open";
    auto lines = Recorded();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back(), c.command + "\tshow=" + std::to_string(SW_SHOWNORMAL));
  }
}

TEST_F(Launcher, AboutWindowIsCreatedOnceHiddenByOkAndFreedOnClose) {
  FakeSlot slot;
  HWND w = plugin.StartModuleEx(slot.hwnd());
  ASSERT_NE(w, nullptr);
  // The about window exists only after its first request.
  EXPECT_EQ(AboutWindow(), nullptr) << "created on first demand only";

  ASSERT_TRUE(MenuKeys::Play(w, {{WM_CHAR, 'a'}}));
  HWND about = AboutWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(IsWindowVisible(about));
  // A top-level tool window without a parent, centred on the screen to within one pixel.
  EXPECT_EQ(GetParent(about), nullptr);
  EXPECT_TRUE(GetWindowLongPtrA(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT r;
  GetWindowRect(about, &r);
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  HWND ok = FindWindowExA(about, nullptr, "Button", "&Ok");
  ASSERT_NE(ok, nullptr);
  SendMessageA(ok, BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(about); }, 2000));
  EXPECT_TRUE(IsWindow(about));

  ASSERT_TRUE(MenuKeys::Play(w, {{WM_CHAR, 'a'}}));
  // The second request shows the same window again instead of creating another.
  EXPECT_EQ(AboutWindow(), about);
  EXPECT_TRUE(IsWindowVisible(about));
  PostMessageA(about, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(about); }, 2000));
  EXPECT_TRUE(IsWindow(about)) << "closing only hides it";

  // Started before CloseModule so the single "Plugin closed" entry is caught.
  DebugLog log;
  plugin.CloseModule();
  EXPECT_FALSE(IsWindow(about));
  EXPECT_FALSE(IsWindow(w));
  EXPECT_TRUE(log.Has("wzDebug", "Plugin closed", 1));
  EXPECT_TRUE(Recorded().empty());
}

// The real path once: the shell starts rundll32 with the Internet page, as a child of this
// process; the test ends that process again by its id.
TEST_F(Launcher, InternetPageStartsRundll32ForReal) {
  // With the variable absent, ShellRun falls through to ShellExecuteA.
  SetEnvironmentVariableA(kRecordVariable, nullptr);
  FakeSlot slot;
  HWND w = plugin.StartModuleEx(slot.hwnd());
  ASSERT_NE(w, nullptr);
  // Lists the ids of running rundll32.exe processes whose parent is this test process.
  auto children = [] {
    std::vector<DWORD> pids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    for (BOOL ok = Process32First(snap, &e); ok; ok = Process32Next(snap, &e))
      if (e.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiA(e.szExeFile, "rundll32.exe") == 0)
        pids.push_back(e.th32ProcessID);
    CloseHandle(snap);
    return pids;
  };
  // None may exist beforehand, or a leftover would be taken for the new one.
  ASSERT_TRUE(children().empty());
  ASSERT_TRUE(MenuKeys::Play(w, PanelPageKeys(2)));
  std::vector<DWORD> started;
  // Up to ten seconds for the shell to start the process; started keeps the ids found.
  EXPECT_TRUE(PumpUntil([&] { return !(started = children()).empty(); }, 10000));
  for (DWORD pid : started) {
    // Each found process is ended and awaited so it does not outlive the test.
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
      TerminateProcess(p, 0);
      WaitForSingleObject(p, 5000);
      CloseHandle(p);
    }
  }
  EXPECT_TRUE(Recorded().empty());
}

}  // namespace
