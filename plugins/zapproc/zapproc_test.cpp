// The process killer through its real DLL in a real slot, with throw-away processes of its own
// (zaptarget.exe) to list, end and command; and its entry texts as tables.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugin/quarnapi.h"
#include "process_entry.h"
#include "process_kill.h"
#include "testing/debug_log.h"
#include "testing/fake_slot.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/dialog_answerer.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "core/regcall.h"
#include "win/gdi.h"
#include "core/handles.h"
#include "win/module.h"

namespace {

using namespace quarnel::testing;
using zapproc::FormatEntry;
using zapproc::ParseEntry;

// ---- entry texts ----------------------------------------------------------------------------

TEST(EntryText, FormatTable) {
  // Each row gives a name as the system reports it, a process number and the entry text expected
  // for them. For example, 0x5A4 prints as "05A4": the number is upper-case hex with at least four
  // digits, and more digits when the number needs them. The name in front of the parentheses is
  // the file-name part of the reported name.
  const struct {
    const char* reported;
    std::uint32_t pid;
    const char* entry;
  } cases[] = {
      {"explorer.exe", 0x5A4, "explorer.exe (explorer.exe/05A4)"},
      {"a.exe", 0, "a.exe (a.exe/0000)"},
      {"big.exe", 0x1F2A4, "big.exe (big.exe/1F2A4)"},  // more than four digits: all of them
      {"max.exe", 0xFFFFFFFF, "max.exe (max.exe/FFFFFFFF)"},
      {"C:\\WINDOWS\\EXPLORER.EXE", 0xFFF9DA6B, "EXPLORER.EXE (C:\\WINDOWS\\EXPLORER.EXE/FFF9DA6B)"},  // 9x: full path
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatEntry(c.reported, c.pid), c.entry);
    // The loop parses each formatted text back, so every row also checks that FormatEntry and
    // ParseEntry agree on the number and the name.
    auto back = ParseEntry(c.entry);
    // ASSERT leaves the whole test on a failed parse, so the lines below never read an empty
    // optional.
    ASSERT_TRUE(back) << c.entry;
    EXPECT_EQ(back->pid, c.pid) << c.entry;
    // The parsed name is the file-name part, so the full path in the last row comes back as
    // "EXPLORER.EXE".
    EXPECT_EQ(back->name, zapproc::FileNameOf(c.reported)) << c.entry;
  }
}

// Rows that parse give the expected name and number. The rest must yield no value: the list
// header, an empty text, an empty number, a non-hex digit, a missing closing parenthesis, nine
// digits, and a text without the name part. The first two rows show that " (" may occur inside the
// name and inside the reported path, and that lower-case hex digits are read.
TEST(EntryText, ParseTable) {
  const struct {
    const char* entry;
    bool parses;
    const char* name;
    std::uint32_t pid;
  } cases[] = {
      {"setup (1).exe (setup (1).exe/0010)", true, "setup (1).exe", 0x10},  // " (" inside the name
      {"A.EXE (C:\\Program Files (x86)\\A.EXE/00ff)", true, "A.EXE", 0xFF},
      {".:: 41 processes ::.", false, "", 0},  // the header of "&Processes"
      {"", false, "", 0},
      {"a.exe (a.exe/)", false, "", 0},
      {"a.exe (a.exe/12G4)", false, "", 0},
      {"a.exe (a.exe/05A4", false, "", 0},
      {"a.exe (a.exe/123456789)", false, "", 0},  // would not fit a process number
      {"a.exe/0010)", false, "", 0},
  };
  for (const auto& c : cases) {
    auto p = ParseEntry(c.entry);
    // has_value is compared first, so a wrong yes/no ends the test before name and number are
    // read.
    ASSERT_EQ(p.has_value(), c.parses) << c.entry;
    if (!p) continue;
    EXPECT_EQ(p->name, c.name) << c.entry;
    EXPECT_EQ(p->pid, c.pid) << c.entry;
  }
}

TEST(EntryText, QuestionsAndCaptions) {
  EXPECT_EQ(zapproc::ConfirmTerminateText("a.exe"), "Are you sure you want to terminate \"a.exe\"?");
  EXPECT_EQ(zapproc::CannotTerminateText("a.exe"), "Cannot terminate \"a.exe\"");
  EXPECT_EQ(zapproc::ConfirmCloseText("Notes"), "Are you sure you want to close \"Notes\"?");
  EXPECT_EQ(zapproc::CannotCloseText("Notes"), "Cannot close \"Notes\"");
  // Given 42, the header shows 41.
  EXPECT_EQ(zapproc::ProcessesHeader(42), ".:: 41 processes ::.");
  // Each ampersand is doubled, which is the form in which a menu or list caption shows a literal
  // ampersand.
  EXPECT_EQ(zapproc::EscapeAmpersands("R&D & co"), "R&&D && co");
}

// SystemId maps platform, major version, minor version and service string to a small number, with
// -1 for versions the table does not cover (5.2 and 10.0 here). For 4.10, only the string " A "
// with its spaces gives 2; a bare "A" still gives 1. NT 3.51 and NT 4.0 both give 4, service pack
// or not.
TEST(EntryText, SystemIdTable) {
  const struct {
    DWORD platform, major, minor;
    const char* csd;
    int id;
  } cases[] = {
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, "", 0},     {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "", 1},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, " A ", 2}, {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "A", 1},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "", 3},    {VER_PLATFORM_WIN32_NT, 3, 51, "", 4},
      {VER_PLATFORM_WIN32_NT, 4, 0, "Service Pack 6", 4}, {VER_PLATFORM_WIN32_NT, 5, 0, "", 5},
      {VER_PLATFORM_WIN32_NT, 5, 1, "", 6},          {VER_PLATFORM_WIN32_NT, 5, 2, "", -1},
      {VER_PLATFORM_WIN32_NT, 10, 0, "", -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zapproc::SystemId(c.platform, c.major, c.minor, c.csd), c.id) << c.major << "." << c.minor << c.csd;
  // Among the ids tried, only 4 and 5 take the graceful route; -1 and 6 do not.
  EXPECT_FALSE(zapproc::UsesGracefulRoute(-1));
  EXPECT_TRUE(zapproc::UsesGracefulRoute(4));
  EXPECT_TRUE(zapproc::UsesGracefulRoute(5));
  EXPECT_FALSE(zapproc::UsesGracefulRoute(6));
}

// ---- test support ---------------------------------------------------------------------------

// A throw-away process of ours; ended (if still running) by its handle when the object goes.
class Target {
 public:
  // Starts zaptarget.exe with its path quoted and the arguments after it. cmd.data() passes a
  // writable buffer, which CreateProcessA requires for its command line. WaitForInputIdle waits up
  // to ten seconds for the program to reach its message loop, so its windows exist before a test
  // looks for them. A failed start is recorded as a test failure, not thrown, and ok_ stays false.
  explicit Target(std::string args = "") {
    std::string cmd = "\"";
    cmd += BinPath("zaptarget.exe");
    cmd += "\" ";
    cmd += args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    ok_ = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
    EXPECT_TRUE(ok_) << "cannot start zaptarget, error " << GetLastError();
    if (ok_) WaitForInputIdle(pi_.hProcess, 10000);
  }
  // Without a started process there is nothing to release. A running target is terminated with
  // code 1, and the wait lets the exit complete before the handles close.
  ~Target() {
    if (!ok_) return;
    if (Running()) TerminateProcess(pi_.hProcess, 1);
    WaitForSingleObject(pi_.hProcess, 5000);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
  DWORD pid() const { return pi_.dwProcessId; }
  // A zero-timeout wait: WAIT_TIMEOUT means the process handle is not yet signalled, so the
  // process still runs.
  bool Running() const { return WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
  // Pumps messages while it waits, so the plug-in's windows on this thread keep answering
  // meanwhile.
  bool WaitEnded(int ms = 10000) const {
    return PumpUntil([&] { return !Running(); }, ms);
  }
  // Meaningful only after the process has ended; while it runs, GetExitCodeProcess reports
  // STILL_ACTIVE.
  DWORD ExitCode() const {
    DWORD code = 0;
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
  }
  // Exit code 1 differs from the 0 the plug-in's terminate route gives, so the tests can tell who
  // ended a process.
  void Kill() {
    TerminateProcess(pi_.hProcess, 1);
    WaitForSingleObject(pi_.hProcess, 5000);
  }
  // The first top-level window of the process with this caption.
  HWND Window(const std::string& caption) const {
    // Polls until a match appears. Every target uses the class ZapTargetWindow and several may
    // share a caption, so the owning process number picks this target's window. The assignment
    // inside the return stores the match and ends the poll. Stays null if none shows before
    // PumpUntil gives up.
    HWND found = nullptr;
    PumpUntil([&] {
      for (HWND w = FindWindowExA(nullptr, nullptr, "ZapTargetWindow", caption.c_str()); w;
           w = FindWindowExA(nullptr, w, "ZapTargetWindow", caption.c_str())) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == pi_.dwProcessId) return (found = w) != nullptr;
      }
      return false;
    });
    return found;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool ok_ = false;
};

// The search state passed through EnumWindows' LPARAM: the class name to look for goes in, and the
// first match comes out.
struct OwnWindowSearch {
  const char* cls;
  HWND found;
};

// Returning FALSE at the first visible window of this process with the class stops EnumWindows;
// TRUE keeps it going. Class names are read into 64 chars, so longer ones are cut.
BOOL CALLBACK MatchOwnWindow(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<OwnWindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  if (pid == GetCurrentProcessId() && IsWindowVisible(w) && !strcmp(name, s->cls)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of this process with this window class.
HWND FindOwnWindow(const char* cls) {
  // found starts null, so a search without a match returns null.
  OwnWindowSearch s{cls, nullptr};
  EnumWindows(&MatchOwnWindow, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::string TextOf(HWND w) {
  char buf[512] = "";
  // Text beyond 511 characters is cut.
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// One message box per button, answered in order.
std::vector<quarnel::testing::DialogStep> Presses(std::initializer_list<int> buttons) {
  // Each step expects one box and presses the given button. For example, Presses({IDYES, IDOK})
  // answers a question with Yes and then the error box after it with OK.
  std::vector<quarnel::testing::DialogStep> steps;
  for (int b : buttons) steps.push_back(quarnel::testing::Expect().Press(b));
  return steps;
}

// Opens the plug-in's pop-up menu the way a right click does and hands back its menu handle
// (a second thread reads it from the open menu and closes the menu again).
HMENU GrabPopupMenu(HWND main) {
  // The menu runs a modal loop inside the plug-in's message handling on this thread, so this
  // thread cannot read the menu while it is open. The grab thread polls for this process's menu
  // window and asks it for its HMENU with a sent message, which that modal loop serves. It then
  // posts Escape to close the menu.
  std::atomic<HMENU> menu{nullptr};
  std::atomic<bool> stop{false};
  std::thread grab([&] {
    while (!stop) {
      if (HWND m = FindOwnWindow("#32768")) {
        menu = reinterpret_cast<HMENU>(SendMessageA(m, 0x01E1 /* MN_GETHMENU */, 0, 0));
        PostMessageA(m, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
      }
      Sleep(5);
    }
  });
  // The context-menu message is posted, not sent, so it is handled inside the PumpUntil below. The
  // point given is two pixels inside the window's top-left corner, in screen coordinates.
  RECT r;
  GetWindowRect(main, &r);
  PostMessageA(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main), MAKELPARAM(r.left + 2, r.top + 2));
  // Done once the handle has been read and the menu window is gone. If no menu appears within five
  // seconds, stop still ends the grab thread and the result is null.
  PumpUntil([&] { return menu.load() != nullptr && !FindOwnWindow("#32768"); }, 5000);
  stop = true;
  grab.join();
  // Callers keep reading this handle after the menu has closed, across refreshes and recycles.
  return menu;
}

// Reads a caption by position. A separator reads as an empty string, which is how "" stands in the
// expected caption lists.
std::string MenuCaption(HMENU menu, int pos) {
  char buf[512] = "";
  GetMenuStringA(menu, UINT(pos), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

std::vector<std::string> MenuCaptions(HMENU menu) {
  std::vector<std::string> captions;
  // A null menu gives an empty list, so a failed Submenu lookup shows up as a mismatch in the
  // comparison.
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) captions.push_back(MenuCaption(menu, i));
  return captions;
}

// The submenu under a caption, or null.
HMENU Submenu(HMENU menu, const std::string& caption) {
  // The first item with that caption wins; a null menu gives null.
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
    if (MenuCaption(menu, i) == caption) return GetSubMenu(menu, i);
  return nullptr;
}

// Gives 0 when no item has the caption; callers test for that 0.
UINT ItemId(HMENU menu, const std::string& caption) {
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i)
    if (MenuCaption(menu, i) == caption) return GetMenuItemID(menu, i);
  return 0;
}

// The colours the fixture stores as WorkareaBack and WorkareaLight, in RGB form, for comparing
// pixels.
constexpr COLORREF kBack = RGB(0, 0, 128);
constexpr COLORREF kLight = RGB(255, 255, 0);

// Each test starts with no stored zapproc settings and a fixed colour scheme. It ends with the
// module closed and both stores cleared, so no test sees another's settings.
class Zapproc : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsModule("zapproc");
    ClearSettingsModule("ColorScheme");
    SaveSettingA("ColorScheme", "WorkareaBack", "$00800000");
    SaveSettingA("ColorScheme", "WorkareaLight", "clYellow");
  }
  void TearDown() override {
    // The module is closed before its settings are removed.
    lib.CloseModule();
    ClearSettingsModule("zapproc");
    ClearSettingsModule("ColorScheme");
  }
  HWND Start() {
    main = lib.StartModuleEx(slot.hwnd());
    EXPECT_NE(main, nullptr);
    // combo is the first ComboBox child of the plug-in window. It exists in the icon look too,
    // only hidden.
    combo = FindWindowExA(main, nullptr, "ComboBox", nullptr);
    return main;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    // Reads every list item through combo box messages into a 600-char buffer.
    const LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buf[600] = "";
      SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      out.emplace_back(buf);
    }
    return out;
  }
  // The list entry of a process, once a refresh has listed it.
  std::string EntryOf(DWORD pid, const std::vector<std::string>& entries) const {
    for (const auto& e : entries)
      if (auto p = ParseEntry(e); p && p->pid == pid) return e;
    return {};
  }
  // Starts a refresh the way the user does by entering the list, and waits until it lists `pid`.
  std::string RefreshUntilListed(DWORD pid) {
    // Focus goes to the slot first, so that moving it to the list is a real change. The refresh
    // this starts runs on a worker, so the list is polled for up to ten seconds.
    SetFocus(slot.hwnd());
    SetFocus(combo);
    std::string entry;
    EXPECT_TRUE(PumpUntil([&] { return !(entry = EntryOf(pid, Entries())).empty(); }, 10000)) << "pid " << pid;
    return entry;
  }
  // The button starts 24 pixels left of the client area's right edge. At the default width of 180
  // that is x 156, so the press lands at (165, 13), and PressKillButton(9, 9) releases at that
  // same point. Release offsets count from (left, 4), so a caller can release off the button. Sent
  // messages run the handlers at once.
  void PressKillButton(int release_x, int release_y) {
    RECT r;
    GetClientRect(main, &r);
    const int left = r.right - 24;  // the kill button's place for the window's width
    SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left + 9, 13));
    SendMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(left + release_x, 4 + release_y));
  }
  void Select(const std::string& entry) {
    // A start of -1 searches the whole list; an entry that is not there fails the test here.
    const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(entry.c_str()));
    ASSERT_NE(at, CB_ERR) << entry;
    SendMessageA(combo, CB_SETCURSEL, WPARAM(at), 0);
  }

  // A slot 400 by 29 pixels; the window takes its height of 29 from it.
  FakeSlot slot{0, 0, 400, 29};
  PluginLibrary lib{"zapproc.dll"};
  HWND main = nullptr;
  HWND combo = nullptr;
};

// ---- the module contract and the look ---------------------------------------------------------

TEST_F(Zapproc, ModuleContractWindowsAndLogLines) {
  // The plain entry points answer 0. The log is opened before Start so it catches the start-up
  // lines.
  EXPECT_EQ(lib.Call("StartModule"), 0);
  EXPECT_EQ(lib.Call("StartSettingsEx"), 0);
  DebugLog log;
  Start();
  ASSERT_TRUE(IsWindowVisible(main));
  // The plug-in window is a child of the slot it was started in.
  EXPECT_EQ(GetParent(main), slot.hwnd());
  RECT r;
  GetClientRect(main, &r);
  EXPECT_EQ(r.right, 180) << "default width";
  EXPECT_EQ(r.bottom, 29);
  ASSERT_NE(combo, nullptr);
  EXPECT_TRUE(IsWindowVisible(combo));
  GetWindowRect(combo, &r);
  // 180 less 30 gives the 150 checked here.
  EXPECT_EQ(r.right - r.left, 150) << "list width is the window's width less 30";

  // Starting again in another slot gives back the same window, moved under the new slot.
  FakeSlot second(0, 100);
  EXPECT_EQ(lib.StartModuleEx(second.hwnd()), main);
  EXPECT_EQ(GetParent(main), second.hwnd());

  HWND settings = HWND(lib.Call("StartSettings"));
  ASSERT_NE(settings, nullptr);
  // A second call returns the same settings window instead of making another.
  EXPECT_EQ(HWND(lib.Call("StartSettings")), settings);
  EXPECT_EQ(TextOf(settings), "zapproc settings");
  EXPECT_TRUE(GetWindowLongPtrA(settings, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

  // "&About" from the pop-up menu.
  HMENU menu = GrabPopupMenu(main);
  ASSERT_NE(menu, nullptr);
  // The "" is the separator between "&About" and "New Task (&Run)...".
  const std::vector<std::string> fixed = {"&Refresh", "&Settings", "&About", "", "New Task (&Run)...", "&Tasks"};
  EXPECT_EQ(MenuCaptions(menu), fixed) << "drop-down look: no \"&Processes\"";
  // GetMenuDefaultItem with TRUE reports a position, and position 0 is the first item.
  EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u) << "\"&Refresh\" is the default item";
  SendMessageA(main, WM_COMMAND, ItemId(menu, "&About"), 0);
  HWND about = FindWindowA("TZapprocAboutWnd", nullptr);
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(TextOf(about), "about zapproc");
  EXPECT_TRUE(IsWindowVisible(about));
  SendMessageA(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindowVisible(about)) << "\"&Ok\" closes the about window";

  // Closing after a recycle destroys all three windows the module made.
  lib.Recycle();
  lib.CloseModule();
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(settings));
  EXPECT_FALSE(IsWindow(about));

  EXPECT_TRUE(log.Has("zapproc", "Colors loaded succesful", 1));
  EXPECT_TRUE(log.Has("zapproc", "Width updated succesfully.", 1));
  EXPECT_TRUE(log.Has("wzDebug", "Window created.", 1));
  EXPECT_TRUE(log.Has("wzDebug", "Plugin recycled", 1));
  EXPECT_TRUE(log.Has("wzDebug", "Plugin closed", 1));
  // No line may be at level 2, the level the bad-icon test expects for its problem line.
  for (const auto& l : log.NewLines()) EXPECT_NE(l.level, 2) << l.module << ": " << l.text;
}

TEST_F(Zapproc, ColoursOfWindowListAndKillButton) {
  Start();
  // The pump gives the first paint time to land before pixels are read.
  PumpFor(30);
  WindowPixels px(main);
  EXPECT_EQ(px.At(1, 1), kBack) << "window colour is WorkareaBack";
  // At the default width, 180 - 24 + 9 = 165 and row 13 lie inside the kill button.
  EXPECT_EQ(px.At(180 - 24 + 9, 13), kLight) << "kill button fill is WorkareaLight";
}

// ---- refresh -----------------------------------------------------------------------------------

TEST_F(Zapproc, RefreshListsProcessesAndTaskWindows) {
  // Four targets: a plain window that is then minimised, a window that owns another, a tool
  // window, and a process without a visible window.
  Target plain("--title \"zap plain\"");
  Target owned("--owned --title \"zap owner\"");
  Target tool("--tool --title \"zap tool\"");
  Target hidden("--hidden --title \"zap hidden\"");
  HWND minimised = plain.Window("zap plain");
  ASSERT_NE(minimised, nullptr);
  // SW_SHOWMINNOACTIVE minimises without activating, so focus stays with this process.
  ShowWindow(minimised, SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(IsIconic(minimised));

  Start();
  // All four targets started before the module, so the refresh that lists the plain one lists the
  // hidden one as well.
  const std::string entry = RefreshUntilListed(plain.pid());
  EXPECT_EQ(entry, FormatEntry("zaptarget.exe", plain.pid()));
  EXPECT_FALSE(EntryOf(hidden.pid(), Entries()).empty()) << "a process without a window is listed too";
  const auto entries = Entries();
  // Sorting is checked in the user locale ignoring case. is_sorted fails only where an entry
  // compares strictly less than the one before it.
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
  })) << "the list sorts itself";
  // Our own process is listed with the number the system gives it.
  EXPECT_FALSE(EntryOf(GetCurrentProcessId(), entries).empty());

  // The menu is read after the refresh, so "&Tasks" holds the windows that refresh found.
  HMENU tasks = Submenu(GrabPopupMenu(main), "&Tasks");
  ASSERT_NE(tasks, nullptr);
  const auto captions = MenuCaptions(tasks);
  auto has = [&](const char* c) { return std::find(captions.begin(), captions.end(), c) != captions.end(); };
  EXPECT_TRUE(has("zap plain")) << "a minimised window is listed";
  EXPECT_TRUE(has("zap owner"));
  EXPECT_FALSE(has("zap owner owned")) << "a window owned by another one is not";
  EXPECT_FALSE(has("zap tool")) << "tool windows are not";
  EXPECT_FALSE(has("zap hidden")) << "hidden windows are not";
  // Each window entry has its own submenu of commands, with a separator after "&Close".
  const std::vector<std::string> commands = {"&Close", "", "Ma&ximize", "Mi&nimize", "&Restore"};
  EXPECT_EQ(MenuCaptions(Submenu(tasks, "zap plain")), commands);
  // The entry carries the window class's icon as its picture.
  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  // MIIM_BITMAP asks only for hbmpItem, which stays null if no item has the caption.
  mii.fMask = MIIM_BITMAP;
  for (int i = 0; i < GetMenuItemCount(tasks); ++i)
    if (MenuCaption(tasks, i) == "zap plain") GetMenuItemInfoA(tasks, UINT(i), TRUE, &mii);
  EXPECT_NE(mii.hbmpItem, nullptr);
}

// ---- killing -----------------------------------------------------------------------------------

TEST_F(Zapproc, KillFromDropDownEndsOnlyTheChosenProcess) {
  // Both targets run the same program, so only the process number tells their entries apart.
  Target victim("--hidden"), bystander("--hidden");
  Start();
  const std::string entry = RefreshUntilListed(victim.pid());
  RefreshUntilListed(bystander.pid());
  Select(entry);

  {
    // The inner scope ends the No answerer before the Yes answerer starts, so each sees only its
    // own box.
    DialogAnswerer no(Presses({IDNO}));
    PressKillButton(9, 9);
    ASSERT_TRUE(PumpUntil([&] { return no.Answered() == 1; }));
    // Waits for the question box to go away before checking that nothing ended.
    PumpUntil([&] { return !FindOwnWindow("#32770"); });
    EXPECT_EQ(no.Texts()[0], "Are you sure you want to terminate \"zaptarget.exe\"?");
    EXPECT_TRUE(victim.Running()) << "No ends nothing";
    EXPECT_FALSE(EntryOf(victim.pid(), Entries()).empty());
  }
  DialogAnswerer yes(Presses({IDYES}));
  PressKillButton(9, 9);
  ASSERT_TRUE(victim.WaitEnded());
  // Target::Kill would give 1, so the 0 here shows the plug-in ended the process.
  EXPECT_EQ(victim.ExitCode(), 0u) << "terminated with exit code 0";
  EXPECT_EQ(yes.Answered(), 1u);
  EXPECT_TRUE(EntryOf(victim.pid(), Entries()).empty()) << "the entry is removed";
  EXPECT_TRUE(bystander.Running());
  EXPECT_FALSE(EntryOf(bystander.pid(), Entries()).empty());
}

// A press with nothing selected, and a press released off the button, must both end nothing and
// show no box.
TEST_F(Zapproc, KillButtonDoesNothingReleasedOutsideOrWithNothingSelected) {
  Target victim("--hidden");
  Start();
  const std::string entry = RefreshUntilListed(victim.pid());
  // With no steps, any message box fails the test.
  DialogAnswerer answerer({});  // any box fails the test

  // Index -1 clears the selection, so this first full click has nothing to end.
  SendMessageA(combo, CB_SETCURSEL, WPARAM(-1), 0);
  PressKillButton(9, 9);
  Select(entry);
  RECT r;
  GetClientRect(main, &r);
  const int left = r.right - 24;
  // Pressed but not yet released, the button is drawn in its pressed state.
  SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(left + 9, 13));
  PumpFor(20);
  EXPECT_EQ(WindowPixels(main).At(left + 9, 13), kBack) << "pressed: the fill turns WorkareaBack";
  SendMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(left + 19, 13));  // one pixel beyond the button
  // The longer pump gives any box time to appear, so a zero count below means none did.
  PumpFor(200);
  EXPECT_EQ(WindowPixels(main).At(left + 9, 13), kLight) << "released: WorkareaLight again";
  EXPECT_EQ(answerer.Answered(), 0u) << "no question was asked";
  EXPECT_TRUE(victim.Running());
}

TEST_F(Zapproc, EntryOfAnExitedProcessGivesCannotTerminate) {
  Target gone("--hidden"), bystander("--hidden");
  Start();
  // The entry is selected while the process runs, then the process is killed, so the entry names a
  // process that has already exited.
  const std::string entry = RefreshUntilListed(gone.pid());
  Select(entry);
  gone.Kill();

  // Yes answers the question, and OK answers the error box that follows.
  DialogAnswerer answerer(Presses({IDYES, IDOK}));
  PressKillButton(9, 9);
  // Waits for both answers and for the last box to close.
  ASSERT_TRUE(PumpUntil([&] { return answerer.Answered() == 2 && !FindOwnWindow("#32770"); }));
  EXPECT_EQ(answerer.Texts()[1], "Cannot terminate \"zaptarget.exe\"");
  EXPECT_TRUE(bystander.Running());
  EXPECT_TRUE(IsWindow(main));
}

TEST_F(Zapproc, EntryWhoseNumberNowNamesAnotherProgramEndsNothing) {
  // What an entry looks like once its process has exited and the number went to another one.
  Target bystander("--hidden");
  Start();
  RefreshUntilListed(bystander.pid());
  // An entry with the bystander's number under another program's name, added straight to the list.
  const std::string stale = FormatEntry("notepad.exe", bystander.pid());
  SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(stale.c_str()));
  Select(stale);

  DialogAnswerer answerer(Presses({IDYES, IDOK}));
  PressKillButton(9, 9);
  ASSERT_TRUE(PumpUntil([&] { return answerer.Answered() == 2 && !FindOwnWindow("#32770"); }));
  // The question quotes the name from the entry, not the program behind the number.
  EXPECT_EQ(answerer.Texts()[0], "Are you sure you want to terminate \"notepad.exe\"?");
  EXPECT_EQ(answerer.Texts()[1], "Cannot terminate \"notepad.exe\"");
  // Extra pumping, so a late kill of the bystander would show.
  PumpFor(100);
  EXPECT_TRUE(bystander.Running());
}

TEST_F(Zapproc, KillFromTheProcessesMenuInTheIconLook) {
  Target victim("--hidden"), bystander("--hidden");
  // "0" selects the icon look; the switching test writes "-1" to go back to the drop-down.
  SetRawSetting("zapproc", "usedropdown", "0");
  Start();
  RECT r;
  GetClientRect(main, &r);
  EXPECT_EQ(r.right, 34) << "icon look: the icon's width plus 2";
  EXPECT_FALSE(IsWindowVisible(combo));
  // In the icon look the list is hidden but still refreshed, and the menu is built from it.
  RefreshUntilListed(victim.pid());
  RefreshUntilListed(bystander.pid());
  // The menu is rebuilt after the list on the same message.
  HMENU menu = GrabPopupMenu(main);
  // In the icon look, "&Processes" sits between "New Task (&Run)..." and "&Tasks".
  const std::vector<std::string> order = {"&Refresh", "&Settings", "&About", "", "New Task (&Run)...", "&Processes",
                                          "&Tasks"};
  EXPECT_EQ(MenuCaptions(menu), order);
  HMENU processes = Submenu(menu, "&Processes");
  const auto items = MenuCaptions(processes);
  ASSERT_FALSE(items.empty());
  // The first item is the header built from the list's size; the items after it must equal the
  // entries in list order.
  EXPECT_EQ(items[0], zapproc::ProcessesHeader(int(Entries().size())));
  EXPECT_EQ(std::vector<std::string>(items.begin() + 1, items.end()), Entries()) << "one item per entry, in list order";

  // An id of 0 would mean the victim has no item in the submenu.
  const UINT id = ItemId(processes, EntryOf(victim.pid(), Entries()));
  ASSERT_NE(id, 0u);
  DialogAnswerer yes(Presses({IDYES}));
  // Choosing the item asks the same question the kill button asks.
  SendMessageA(main, WM_COMMAND, id, 0);
  ASSERT_TRUE(victim.WaitEnded());
  EXPECT_EQ(yes.Texts().at(0), "Are you sure you want to terminate \"zaptarget.exe\"?");
  EXPECT_TRUE(bystander.Running());
  // The refresh that follows drops the ended process from the menu.
  EXPECT_TRUE(PumpUntil([&] {
    // The submenu is looked up afresh on each poll.
    const auto now = MenuCaptions(Submenu(menu, "&Processes"));
    return EntryOf(victim.pid(), now).empty() && !EntryOf(bystander.pid(), now).empty();
  }));

  // The header item names no process: choosing it ends nothing and asks nothing.
  DialogAnswerer none({});
  // Position 0 of "&Processes" is the header item.
  SendMessageA(main, WM_COMMAND, GetMenuItemID(Submenu(menu, "&Processes"), 0), 0);
  PumpFor(100);
  EXPECT_EQ(none.Answered(), 0u);
  EXPECT_TRUE(bystander.Running());
}

TEST_F(Zapproc, SwitchingLooksRemovesAndAppendsTheProcessesMenu) {
  SetRawSetting("zapproc", "usedropdown", "0");
  Start();
  HMENU menu = GrabPopupMenu(main);
  ASSERT_NE(Submenu(menu, "&Processes"), nullptr);

  // Recycle applies the changed setting to the running window. The same menu handle read before
  // loses its submenu.
  SetRawSetting("zapproc", "usedropdown", "-1");
  lib.Recycle();
  EXPECT_EQ(Submenu(menu, "&Processes"), nullptr);
  EXPECT_TRUE(IsWindowVisible(combo));
  RECT r;
  GetClientRect(main, &r);
  EXPECT_EQ(r.right, 180);

  // Back to the icon look with another recycle.
  SetRawSetting("zapproc", "usedropdown", "0");
  lib.Recycle();
  const auto captions = MenuCaptions(menu);
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ(captions.back(), "&Processes") << "appended again at the end";
  EXPECT_FALSE(MenuCaptions(Submenu(menu, "&Processes")).empty()) << "filled at once";
}

TEST(GracefulRoute, ClosesTheWindowsFirstAndTerminatesWhatRefuses) {
  // The polite target exits with 7 on its own close; the stubborn one ignores the close request.
  Target polite("--title \"zap polite\""), stubborn("--ignore-close --title \"zap stubborn\"");
  ASSERT_NE(polite.Window("zap polite"), nullptr);
  ASSERT_NE(stubborn.Window("zap stubborn"), nullptr);
  for (Target* t : {&polite, &stubborn}) {
    // The handle is opened with just terminate and wait rights, and KernelHandle closes it at the
    // end of each pass.
    const quarnel::win::KernelHandle h(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, t->pid()));
    ASSERT_TRUE(h);
    EXPECT_TRUE(zapproc::EndProcessGracefully(t->pid(), h.get()));
    ASSERT_TRUE(t->WaitEnded());
  }
  EXPECT_EQ(polite.ExitCode(), 7u) << "ended by its own close";
  EXPECT_EQ(stubborn.ExitCode(), 0u) << "terminated with exit code 0";
}

TEST(GracefulRoute, EndListedProcessChecksTheNameBehindTheNumber) {
  Target t("--hidden");
  // The name is checked against the program behind the number; the second call shows the
  // comparison ignores case.
  EXPECT_FALSE(zapproc::EndListedProcess(t.pid(), "notepad.exe", false)) << "the number now names another program";
  EXPECT_TRUE(t.Running());
  EXPECT_TRUE(zapproc::EndListedProcess(t.pid(), "ZAPTARGET.EXE", false));
  EXPECT_TRUE(t.WaitEnded());
}

// ---- task commands -----------------------------------------------------------------------------

TEST_F(Zapproc, TaskCommandsMinimiseRestoreAndClose) {
  Target app("--title \"zap task\"");
  HWND w = app.Window("zap task");
  ASSERT_NE(w, nullptr);
  Start();
  RefreshUntilListed(app.pid());
  HMENU menu = GrabPopupMenu(main);
  // Looked up afresh each time: a refresh (the list gets the focus back after a box, say)
  // rebuilds the window entries.
  auto command = [&](const char* caption) { return ItemId(Submenu(Submenu(menu, "&Tasks"), "zap task"), caption); };
  // An id of 0 would mean the window or its command is missing from the menu.
  ASSERT_NE(command("Mi&nimize"), 0u);

  SendMessageA(main, WM_COMMAND, command("Mi&nimize"), 0);
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(w) != FALSE; }));
  SendMessageA(main, WM_COMMAND, command("&Restore"), 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(w); }));
  SendMessageA(main, WM_COMMAND, command("Ma&ximize"), 0);
  EXPECT_TRUE(PumpUntil([&] { return IsZoomed(w) != FALSE; }));

  {
    DialogAnswerer no(Presses({IDNO}));
    SendMessageA(main, WM_COMMAND, command("&Close"), 0);
    // Right after SendMessageA returns there is exactly one text: the box came up and was answered
    // while the command was handled.
    ASSERT_EQ(no.Texts().size(), 1u);
    EXPECT_EQ(no.Texts()[0], "Are you sure you want to close \"zap task\"?");
    // Pumps a moment, so a late close would be seen.
    PumpFor(100);
    EXPECT_TRUE(app.Running());
  }
  DialogAnswerer yes(Presses({IDYES}));
  const UINT close = command("&Close");
  SendMessageA(main, WM_COMMAND, close, 0);
  ASSERT_TRUE(app.WaitEnded());
  EXPECT_EQ(app.ExitCode(), 7u) << "the program closed itself on the close message";
  // GetMenuState answers -1 for a command id that is no longer in the menu.
  EXPECT_EQ(GetMenuState(menu, close, MF_BYCOMMAND), UINT(-1)) << "the clicked item is gone";
}

TEST_F(Zapproc, ClosingAWindowThatIsGoneSaysCannotClose) {
  Target app("--title \"zap gone\"");
  ASSERT_NE(app.Window("zap gone"), nullptr);
  Start();
  RefreshUntilListed(app.pid());
  // The command submenu is read while the program lives, and the program is killed afterwards.
  HMENU commands = Submenu(Submenu(GrabPopupMenu(main), "&Tasks"), "zap gone");
  ASSERT_NE(commands, nullptr);
  app.Kill();
  DialogAnswerer answerer(Presses({IDYES, IDOK}));
  SendMessageA(main, WM_COMMAND, ItemId(commands, "&Close"), 0);
  // Two boxes: the question, then the error.
  ASSERT_EQ(answerer.Texts().size(), 2u);
  EXPECT_EQ(answerer.Texts()[1], "Cannot close \"zap gone\"");
  EXPECT_TRUE(IsWindow(main));
}

TEST_F(Zapproc, AWindowWhoseProgramEndedLeavesTheTasksMenuWhenItOpens) {
  Target app("--title \"zap ended\"");
  ASSERT_NE(app.Window("zap ended"), nullptr);
  Start();
  RefreshUntilListed(app.pid());
  // The program ends after the refresh that listed its window; the "&Tasks" submenu read at the
  // next opening must no longer hold it.
  app.Kill();
  const auto captions = MenuCaptions(Submenu(GrabPopupMenu(main), "&Tasks"));
  EXPECT_EQ(std::find(captions.begin(), captions.end(), "zap ended"), captions.end());
}

TEST_F(Zapproc, TheDropDownListIsWideEnoughForItsLongestEntry) {
  Start();
  ASSERT_NE(combo, nullptr);
  // Waits for the first refresh to fill the list.
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0; }));
  LONG widest = 0;
  {
    // Each entry is measured in the list's own font; ScreenDC and Selected release the DC and the
    // font at the end of the block.
    const quarnel::win::ScreenDC dc(combo);
    const quarnel::win::Selected font(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(combo, WM_GETFONT, 0, 0)));
    for (const std::string& e : Entries()) {
      SIZE size{};
      GetTextExtentPoint32A(dc, e.c_str(), int(e.size()), &size);
      widest = std::max(widest, size.cx);
    }
  }
  // The dropped width must exceed the widest entry plus the width of a vertical scroll bar.
  EXPECT_GT(SendMessageA(combo, CB_GETDROPPEDWIDTH, 0, 0), widest + GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(Zapproc, NewTaskOpensTheRunDialog) {
  Start();
  HMENU menu = GrabPopupMenu(main);
  DialogAnswerer cancel(Presses({IDCANCEL}));
  SendMessageA(main, WM_COMMAND, ItemId(menu, "New Task (&Run)..."), 0);
  // A count of 1 right after SendMessageA means the dialog ran modally while the command was
  // handled.
  ASSERT_EQ(cancel.Answered(), 1u) << "a dialog came up and was cancelled";
  EXPECT_TRUE(IsWindow(main));
}

// ---- settings ----------------------------------------------------------------------------------

// A 48 x 48 icon file, one 32-bit image.
void WriteIcon(const std::string& path) {
  // Writes an icon file: a 6-byte header, a 16-byte directory entry, then one image with a 40-byte
  // bitmap header, 32-bit pixels and a 1-bit mask.
  const int n = 48;
  std::string data;
  auto put16 = [&](int v) { data += char(v & 0xFF), data += char((v >> 8) & 0xFF); };
  auto put32 = [&](int v) { put16(v & 0xFFFF), put16((v >> 16) & 0xFFFF); };
  // With n = 48, the image size is 40 + 9216 + 384 = 9640 bytes.
  const int image = 40 + n * n * 4 + n * 4 * 2;  // header, colours, mask rows padded to 4 bytes (n/8=6 -> 8)
  // Header: reserved 0, type 1 for an icon, one image.
  put16(0), put16(1), put16(1);
  // Directory entry: width and height 48, a colour count of 0, and a reserved byte.
  data += char(n), data += char(n), data += char(0), data += char(0);
  // One plane, 32 bits per pixel, the image size, and the offset 22, which is the 6-byte header
  // plus the 16-byte entry.
  put16(1), put16(32), put32(image), put32(22);
  // The bitmap header gives a height of n * 2, because icon images count colour rows and mask rows
  // together; every other field is zero.
  put32(40), put32(n), put32(n * 2), put16(1), put16(32), put32(0), put32(0), put32(0), put32(0), put32(0), put32(0);
  // Each pixel is written as the bytes 00 A0 00 FF: blue 0, green 160, red 0 and alpha 255, which
  // makes the RGB(0, 160, 0) the settings test counts.
  for (int i = 0; i < n * n; ++i) put32(int(0xFF00A000));
  // The mask has 48 rows of 8 bytes. Zero mask bits let every colour pixel show.
  for (int i = 0; i < n * 8; ++i) data += char(0);
  WriteFile(path, data);
}

TEST_F(Zapproc, SettingsRoundTripThroughTheStore) {
  TempDir dir;
  const std::string icon = dir / "big.ico";
  WriteIcon(icon);
  Start();
  HWND s = HWND(lib.Call("StartSettings"));
  ASSERT_NE(s, nullptr);
  auto item = [&](int id) { return GetDlgItem(s, id); };
  auto checked = [&](int id) { return SendMessageA(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; };
  // Control ids counted from 10 in this order.
  enum { kDropDown = 10, kPopup, kWidthLabel, kMin, kMax, kWidth, kCustomIcon, kIconFile, kBrowse, kReload };
  // Defaults.
  EXPECT_EQ(SendMessageA(item(kWidth), TBM_GETPOS, 0, 0), 180);
  EXPECT_EQ(SendMessageA(item(kWidth), TBM_GETRANGEMIN, 0, 0), 100);
  EXPECT_EQ(SendMessageA(item(kWidth), TBM_GETRANGEMAX, 0, 0), 350);
  EXPECT_TRUE(checked(kDropDown));
  EXPECT_FALSE(checked(kPopup));
  EXPECT_FALSE(checked(kCustomIcon));
  EXPECT_FALSE(IsWindowEnabled(item(kIconFile)));
  EXPECT_FALSE(IsWindowEnabled(item(kBrowse)));
  EXPECT_TRUE(IsWindowEnabled(item(kWidth)));
  EXPECT_EQ(TextOf(item(kWidthLabel)), "plugin width:");

  // The slider is moved before switching looks, and the store still receives 250.
  SendMessageA(item(kWidth), TBM_SETPOS, TRUE, 250);
  SendMessageA(item(kPopup), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(item(kWidth))) << "the slider only goes with \"Drop-down\"";
  EXPECT_FALSE(IsWindowEnabled(item(kMin)));
  SendMessageA(item(kCustomIcon), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(item(kIconFile)));
  SetWindowTextA(item(kIconFile), icon.c_str());
  // OK stores the settings and hides the window.
  SendMessageA(item(IDOK), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(s));

  EXPECT_EQ(RawSetting("zapproc", "width"), "250");
  EXPECT_EQ(RawSetting("zapproc", "usedropdown"), "0");
  EXPECT_EQ(RawSetting("zapproc", "usecustomicon"), "-1");
  EXPECT_EQ(RawSetting("zapproc", "customicon"), icon);
  RECT r;
  GetClientRect(main, &r);
  // 48 + 2 = 50.
  EXPECT_EQ(r.right, 50) << "icon look with the 48-pixel custom icon";
  EXPECT_FALSE(IsWindowVisible(combo));
  // At least 48 * 25 = 1200 green pixels. The slot is 29 pixels high, so at most 48 * 29 = 1392
  // pixels of the icon can show.
  EXPECT_GT(WindowPixels(main).Count(RGB(0, 160, 0)), 48 * 25) << "the custom picture is shown (cut at the slot's height)";

  // Shown again, the window reads what was stored; unticking the icon warns.
  SetRawSetting("zapproc", "width", "120");
  // The same settings window is shown again, so the item lambda still works on s.
  lib.Call("StartSettings");
  EXPECT_EQ(SendMessageA(item(kWidth), TBM_GETPOS, 0, 0), 120);
  EXPECT_TRUE(checked(kPopup));
  EXPECT_TRUE(checked(kCustomIcon));
  EXPECT_EQ(TextOf(item(kIconFile)), icon);
  EXPECT_FALSE(IsWindowVisible(item(kReload)));
  // Unticking the icon shows the reload notice and disables the file box.
  SendMessageA(item(kCustomIcon), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowVisible(item(kReload)));
  EXPECT_EQ(TextOf(item(kReload)), "Reload plugin for this to take effect.");
  EXPECT_FALSE(IsWindowEnabled(item(kIconFile)));
  SendMessageA(item(IDCANCEL), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(s));
  EXPECT_EQ(RawSetting("zapproc", "usecustomicon"), "-1") << "Cancel stores nothing";
}

TEST_F(Zapproc, CustomIconAppliedOnStartAndBadFileReported) {
  TempDir dir;
  WriteIcon(dir / "big.ico");
  SetRawSetting("zapproc", "usedropdown", "0");
  SetRawSetting("zapproc", "usecustomicon", "-1");
  SetRawSetting("zapproc", "customicon", dir / "big.ico");
  Start();
  RECT r;
  GetClientRect(main, &r);
  EXPECT_EQ(r.right, 50);

  DebugLog log;
  // Pointing at a file that does not exist and recycling logs a level-2 line, and the window
  // survives.
  SetRawSetting("zapproc", "customicon", dir / "missing.ico");
  lib.Recycle();
  EXPECT_TRUE(log.Has("zapproc", "Problem Loading Colors.", 2));
  EXPECT_TRUE(IsWindow(main));
}

// ---- closing while a refresh runs ----------------------------------------------------------------

// A top-level window of this process on its own thread whose text request, once armed, holds
// the asking thread (the refresh worker) until released.
class SlowTextWindow {
 public:
  // All three events are manual-reset. Arm sets armed_, entered_ reports a held text request, and
  // release_ lets it go. instance_ lets the static window procedure reach this object, so one
  // instance exists at a time. The constructor returns once the window exists.
  SlowTextWindow() {
    armed_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    entered_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    release_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    instance_ = this;
    thread_ = std::thread([this] { Run(); });
    PumpUntil([&] { return hwnd_.load() != nullptr; });
  }
  ~SlowTextWindow() {
    // release_ is set first, so a held request returns and the thread can get back to its loop for
    // WM_CLOSE. DefWindowProcA destroys the window on WM_CLOSE, WM_DESTROY ends the loop, and the
    // join then returns.
    SetEvent(release_);
    PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
    for (HANDLE h : {armed_, entered_, release_}) CloseHandle(h);
  }
  void Arm() { SetEvent(armed_); }
  bool Entered() const { return WaitForSingleObject(entered_, 0) == WAIT_OBJECT_0; }
  void Release() { SetEvent(release_); }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    // Only the first text request after Arm is held, because ResetEvent disarms it. The requesting
    // thread then waits until release, or twenty seconds at most.
    if (msg == WM_GETTEXT && WaitForSingleObject(instance_->armed_, 0) == WAIT_OBJECT_0) {
      ResetEvent(instance_->armed_);
      SetEvent(instance_->entered_);
      WaitForSingleObject(instance_->release_, 20000);
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(w, msg, wp, lp);
  }
  // Creates a visible top-level window with no owner and no tool-window style, which fits the
  // task-window rule in the refresh header, on this thread, and serves its messages.
  void Run() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ZapSlowText";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "zap slow", WS_OVERLAPPED | WS_VISIBLE, 300, 300, 100, 60, nullptr,
                             nullptr, wc.hInstance, nullptr);
    // hwnd_ is published after creation; the constructor polls for it.
    hwnd_ = w;
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  }
  static inline SlowTextWindow* instance_ = nullptr;
  HANDLE armed_, entered_, release_;
  std::atomic<HWND> hwnd_{nullptr};
  std::thread thread_;
};

TEST(ZapprocClosing, CloseModuleWhileAWorkerRefreshesIsSafe) {
  SlowTextWindow slow;
  FakeSlot slot;
  // A plain LoadLibraryA is used, so the test controls the FreeLibrary that drops its own
  // reference.
  HMODULE dll = LoadLibraryA(BinPath("zapproc.dll").c_str());
  ASSERT_NE(dll, nullptr);
  // The exports are called with the plug-in's register calling convention.
  auto start = quarnel::win::GetProc<HWND(QUARNEL_REGCALL*)(HWND)>(dll, "StartModuleEx");
  auto close = quarnel::win::GetProc<void(QUARNEL_REGCALL*)()>(dll, "CloseModule");
  HWND main = start(slot.hwnd());
  ASSERT_NE(main, nullptr);
  HWND combo = FindWindowExA(main, nullptr, "ComboBox", nullptr);
  // Waits for the first refresh to fill the list, so the armed request belongs to the next
  // refresh.
  ASSERT_TRUE(PumpUntil([&] { return SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0; }));

  slow.Arm();
  SetFocus(slot.hwnd());
  SetFocus(combo);  // entering the list starts a worker refresh
  // Entered means a worker is now blocked inside the text request sent to the slow window.
  ASSERT_TRUE(PumpUntil([&] { return slow.Entered(); }, 10000)) << "a worker is inside the window walk";

  // The module is closed while that worker is still blocked.
  close();
  EXPECT_FALSE(IsWindow(main));
  // This drops the test's own reference; the module must stay loaded while the worker runs.
  FreeLibrary(dll);
  EXPECT_NE(GetModuleHandleA("zapproc.dll"), nullptr) << "the running worker keeps the library loaded";

  slow.Release();
  // After release, the worker returns and the library must unload within ten seconds.
  EXPECT_TRUE(PumpUntil([] { return GetModuleHandleA("zapproc.dll") == nullptr; }, 10000))
      << "the worker finished without touching the freed window and let the library go";
  PumpFor(50);
  // The slot window outlives everything the module did.
  EXPECT_TRUE(IsWindow(slot.hwnd()));
}

}  // namespace
