// The ping monitor through its real DLL: a bar slot, the list window, the add window, real echoes
// to 127.0.0.x and the fake echo for hosts that do not answer. Nothing here leaves the machine.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control_ids.h"
#include "fake_echo.h"
#include "ip_list.h"
#include "entry_texts.h"
#include "list_file.h"
#include "plugin/quarnapi.h"
#include "table_layout.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/resolver_stall.h"
#include "testing/settings.h"
#include "testing/stall_probe.h"

namespace {

using namespace quarnel::testing;
using pinger::TIP;
using pinger::TIPList;
namespace ids = pinger::ids;

// Names the settings section these tests clear, seed and read back. The same text is the title the
// list window is found by and the caption every message box below is expected to carry.
constexpr const char* kModule = "Echo Watch";
// The fake's hosts: none of them is ever sent to.
constexpr const char* kRules =
    "10.9.0.1=timeout;10.9.0.2=unreachable;10.9.0.3=from:127.0.0.1;gone.test=noname;printer.test=name:127.0.0.2";

// The state pictures' fill colours, as the rows show them.
constexpr COLORREF kGreen = RGB(0, 176, 0), kRed = RGB(208, 0, 0), kGrey = RGB(160, 160, 160),
                   kYellow = RGB(232, 184, 0);

// The plug-in's data folder beside the test binaries. SetUp and TearDown delete it, so each test
// finds no clear.dat until the plug-in makes one.
std::string DataFolder() { return BinDir() + "\\Plugins\\Echo Watch"; }

// Reads a window's caption into a 512-byte buffer, so longer text comes back cut. The buffer
// starts empty, so a failed read gives "".
std::string Text(HWND h) {
  char buf[512] = "";
  GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// Builds one list entry. An entry given by name passes an empty address and the name as hostname,
// and the timeout defaults to 500 ms, which is the figure the echo record shows.
TIP Host(const std::string& name, const std::string& ip, int timeout = 500, const std::string& hostname = "") {
  TIP t;
  t.Name = name;
  t.IP = ip;
  t.Hostname = hostname;
  t.Timeout = timeout;
  return t;
}

// Expected file text is made through the same FormatList as the list files, keeping the entries in
// the order given. Comparing with ReadFile therefore checks content and order without hand-written
// file text.
std::string ListText(std::initializer_list<TIP> hosts) {
  TIPList l;
  for (const auto& h : hosts) l.Add(h);
  return pinger::FormatList(l);
}

// The pop-up menu a window shows, read and closed by a second thread (menus are modal).
HMENU GrabPopupMenu(HWND window, HWND from) {
  // Atomic because the grabbing thread writes it while PumpUntil on this thread keeps reading it.
  std::atomic<HMENU> menu{nullptr};
  std::atomic<bool> stop{false};
  const DWORD pid = GetCurrentProcessId();
  // Walks the top-level windows of the menu class "#32768". It keeps only a visible one owned by
  // this process, so a menu open in another program is never grabbed.
  auto find_menu = [pid]() -> HWND {
    HWND m = nullptr;
    while ((m = FindWindowExA(nullptr, m, "#32768", nullptr))) {
      DWORD owner = 0;
      GetWindowThreadProcessId(m, &owner);
      if (owner == pid && IsWindowVisible(m)) return m;
    }
    return nullptr;
  };
  // Polls every 5 ms until a menu shows or stop is set. It takes the menu's handle and then posts
  // Escape, so the menu closes through its own loop on the window thread.
  std::thread grab([&] {
    while (!stop) {
      if (HWND m = find_menu()) {
        // SendMessageA blocks this thread until the menu's thread answers with its HMENU. The
        // answer comes while that thread waits for input in the menu loop.
        menu = reinterpret_cast<HMENU>(SendMessageA(m, 0x01E1 /* MN_GETHMENU */, 0, 0));
        PostMessageA(m, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
      }
      Sleep(5);
    }
  });
  RECT r;
  GetWindowRect(from, &r);
  // Posted as if the list were right-clicked 4 pixels inside its top-left corner, in screen
  // coordinates. Because it is posted, the menu opens inside PumpUntil's pumping rather than
  // inside this call.
  PostMessageA(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(from), MAKELPARAM(r.left + 4, r.top + 4));
  // Ends only when the handle has arrived and no menu window is visible any more, so the caller
  // acts after the menu has closed. It gives up after 5 s.
  PumpUntil([&] { return menu.load() != nullptr && !find_menu(); }, 5000);
  // Stops the polling when no menu ever appeared, so join returns and the function gives nullptr.
  stop = true;
  grab.join();
  return menu;
}

// Captions by position; a separator reads as "", as the expected menu of the delete test shows. A
// null menu gives an empty vector.
std::vector<std::string> MenuCaptions(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    char buf[256] = "";
    GetMenuStringA(menu, UINT(i), buf, sizeof buf, MF_BYPOSITION);
    out.emplace_back(buf);
  }
  return out;
}

// Gives the id of the first item whose caption matches exactly, or 0 when none does or the menu is
// null. Callers treat 0 as not found.
UINT ItemId(HMENU menu, const std::string& caption) {
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    char buf[256] = "";
    GetMenuStringA(menu, UINT(i), buf, sizeof buf, MF_BYPOSITION);
    if (caption == buf) return GetMenuItemID(menu, i);
  }
  return 0;
}

// WM_TIMER messages for the plug-in's windows, seen as the thread takes them from its queue.
std::atomic<int> g_timer_messages;
// A WH_GETMESSAGE hook that counts only WM_TIMER messages whose window class begins with
// "TEchoWatch" (rfind at position 0 is a prefix test). The test's own window-less timers fail
// GetClassNameA and are not counted, and every message goes on to the next hook.
LRESULT CALLBACK CountPluginTimers(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  char cls[64] = "";
  if (code == HC_ACTION && m->message == WM_TIMER && GetClassNameA(m->hwnd, cls, sizeof cls) &&
      std::string(cls).rfind("TEchoWatch", 0) == 0)
    ++g_timer_messages;
  return CallNextHookEx(nullptr, code, wp, lp);
}

// The heights the list window takes, as it is told of each change.
std::vector<int> g_heights;
// Runs after the list window has handled each WM_WINDOWPOSCHANGED. It records the new height only
// when the change was not flagged SWP_NOSIZE, so plain moves add nothing, though one height can
// still be recorded more than once.
LRESULT CALLBACK RecordTableHeights(int code, WPARAM wp, LPARAM lp) {
  const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lp);
  char cls[64] = "";
  if (code == HC_ACTION && m->message == WM_WINDOWPOSCHANGED && GetClassNameA(m->hwnd, cls, sizeof cls) &&
      std::string(cls) == "TEchoWatchTableWnd") {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(m->lParam);
    if (!(pos->flags & SWP_NOSIZE)) g_heights.push_back(pos->cy);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Ticks of a test timer.
std::atomic<int> g_ticks;
// Counts ticks of a thread timer with no window; the ticks only arrive while this thread is taking
// messages from its queue.
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// Each test gets a fresh temporary folder, cleared settings, the fake echo rules, an echo record
// file and a newly loaded library.
class Pinger : public ::testing::Test {
 protected:
  // Settings, data folder and environment are all set before the library is loaded, so the plug-in
  // finds the fake rules and the record path whenever it reads them.
  void SetUp() override {
    ClearSettingsModule(kModule);
    std::error_code ec;
    std::filesystem::remove_all(DataFolder(), ec);
    SetEnvironmentVariableA(pinger::kFakeVariable, kRules);
    // The plug-in appends one "address timeout" line for each echo it sends to this file, and
    // Echoes() reads it back.
    SetEnvironmentVariableA(pinger::kRecordVariable, (dir / "echoes.txt").c_str());
    lib = std::make_unique<PluginLibrary>("pinger.dll");
  }
  // Tests that already reset lib skip the close. Passing nullptr removes the variables; clearing
  // the settings and data folder leaves the next test an empty start.
  void TearDown() override {
    if (lib) lib->CloseModule();
    lib.reset();
    SetEnvironmentVariableA(pinger::kFakeVariable, nullptr);
    SetEnvironmentVariableA(pinger::kRecordVariable, nullptr);
    ClearSettingsModule(kModule);
    std::error_code ec;
    std::filesystem::remove_all(DataFolder(), ec);
  }

  // A list file in the test's folder, made the list in use.
  std::string UseList(const std::string& text, const std::string& name = "hosts.ipl") {
    const std::string path = dir / name;
    WriteFile(path, text);
    SetRawSetting(kModule, "Current List", path);
    return path;
  }
  // Stored as the raw text "-1" for on and "0" for off, the same text the mode test reads back
  // after clicking the mode button.
  void OnlineMode(bool on) { SetRawSetting(kModule, "Online Mode", on ? "-1" : "0"); }

  // Opens the list window, keeps its list box, and waits up to 3 s for any opening animation to
  // reach the height the layout gives.
  HWND OpenTable() {
    table = reinterpret_cast<HWND>(lib->Call("Starttable"));
    EXPECT_NE(table, nullptr);
    list = GetDlgItem(table, ids::kList);
    PumpUntil([&] { return !Animating(); }, 3000);
    return table;
  }
  // True while the outer height differs from LayoutFor's height for the current row count and
  // panel state. The Save button's visibility stands for the panel; for example, 3 rows with the
  // panel hidden are compared with LayoutFor(3, false).window_height.
  bool Animating() const { return table && Height(table) != ExpectedHeight(); }
  int ExpectedHeight() const {
    return pinger::LayoutFor(int(SendMessageA(list, LB_GETCOUNT, 0, 0)), IsWindowVisible(GetDlgItem(table, ids::kSave)))
        .window_height;
  }
  static int Height(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r.bottom - r.top;
  }
  void Click(HWND parent, int id) { SendMessageA(GetDlgItem(parent, id), BM_CLICK, 0, 0); }
  // A run is told only by the Ping button's caption, which reads "Ping..." while hosts are being
  // pinged.
  bool PingRunning() const { return Text(GetDlgItem(table, ids::kPing)) == "Ping..."; }
  // Presses "Ping" and pumps until the run is over.
  void Run(int timeout_ms = 10000) {
    Click(table, ids::kPing);
    EXPECT_TRUE(PumpUntil([&] { return !PingRunning(); }, timeout_ms)) << "the run did not end";
  }
  // Each string is sized from LB_GETTEXTLEN before LB_GETTEXT fills it, so the rows hold their
  // text with no trailing padding.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      std::string s(size_t(SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0)), '\0');
      SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
      out.push_back(s);
    }
    return out;
  }
  // The fill colour of a row's state picture, as painted.
  COLORREF Picture(int row) {
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return WindowPixels(list).At(8, row * pinger::kRowHeight + 8);
  }
  // Only sets the selection; the menu commands that follow act on whichever row is selected.
  void SelectRow(int row) {
    SendMessageA(list, LB_SETCURSEL, WPARAM(row), 0);
  }
  // Opens the list's menu, finds the item by caption, and sends its id to the list window as
  // WM_COMMAND, as if the item were chosen. A failed ASSERT here returns only from this helper.
  void MenuCommand(const std::string& caption) {
    HMENU menu = GrabPopupMenu(table, list);
    ASSERT_NE(menu, nullptr);
    const UINT id = ItemId(menu, caption);
    ASSERT_NE(id, 0u) << caption;
    SendMessageA(table, WM_COMMAND, id, 0);
  }
  // Gives the echo record as text, or "" while nothing has been sent.
  std::string Echoes() const { return ReadFile(dir / "echoes.txt"); }

  TempDir dir;
  std::unique_ptr<PluginLibrary> lib;
  HWND table = nullptr, list = nullptr;
};

// ---- the module contract, the bar window, the data folder -----------------------------------------

TEST_F(Pinger, ModuleContractBarWindowAndDataFolder) {
  // Each of these entry points answers 0 when called on its own with no bar.
  EXPECT_EQ(lib->Call("StartModule"), 0);
  EXPECT_EQ(lib->Call("StarttableEx"), 0);
  EXPECT_EQ(lib->Call("StartaddEx"), 0);
  // Two fake slots, one at the top and one 100 pixels lower, for the shared contract checks.
  FakeSlot first(0, 0), second(0, 100);
  ContractChecks checks;
  checks.client = SIZE{20, 29};  // the 18-pixel icon and 2
  checks.log_module = kModule;
  ExpectModuleContract(*lib, first.hwnd(), second.hwnd(), checks);
  // An empty read alone cannot tell an empty file from a missing one, hence the attribute check
  // that follows.
  EXPECT_EQ(ReadFile(DataFolder() + "\\clear.dat"), "");
  EXPECT_NE(GetFileAttributesA((DataFolder() + "\\clear.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Pinger, BarButtonOpensTheListBelowAndClosesItWithTheAddWindow) {
  SetRawSetting(kModule, "Button Style", "Button");
  FakeSlot slot(300, 0);
  // The bar window is created as a child of the fake slot.
  HWND main = lib->StartModuleEx(slot.hwnd());
  ASSERT_NE(main, nullptr);
  RECT r;
  GetClientRect(main, &r);
  EXPECT_EQ(r.right, 33) << "the 31-pixel button and 2";

  POINT bar{0, 0};
  ClientToScreen(main, &bar);
  HWND button = GetWindow(main, GW_CHILD);
  ASSERT_NE(button, nullptr);
  // A press and release sent straight to the bar's button at (5, 5) toggles the list window.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // Found by its title, since the bar click returns no handle.
  table = FindWindowA(nullptr, "Echo Watch");
  ASSERT_NE(table, nullptr);
  list = GetDlgItem(table, ids::kList);
  // Waits for the opening animation, if any, to reach the layout height.
  ASSERT_TRUE(PumpUntil([&] { return !Animating(); }, 3000));
  EXPECT_TRUE(IsWindowVisible(table));
  GetWindowRect(table, &r);
  EXPECT_EQ(r.top, bar.y + 32) << "below a bar near the top";
  EXPECT_EQ(r.left, bar.x + 16 - 64) << "centred under the button (33/2 and 129/2 to the even neighbour)";
  EXPECT_EQ(r.right - r.left, 129);
  EXPECT_TRUE(GetWindowLongPtrA(table, GWL_EXSTYLE) & WS_EX_TOPMOST);

  HWND add = reinterpret_cast<HWND>(lib->Call("Startadd"));
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(IsWindowVisible(add));
  // A second click on the bar button hides the list window again.
  SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_FALSE(IsWindowVisible(table));
  EXPECT_FALSE(IsWindowVisible(add)) << "closing the list closes the add window";
}

TEST_F(Pinger, ListWindowLayoutFollowsTheRowsAndThePanel) {
  OnlineMode(false);
  UseList(ListText({Host("a", "127.0.0.1"), Host("b", "127.0.0.2"), Host("c", "127.0.0.1")}));
  OpenTable();
  ASSERT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c"}));
  // The expected positions for three rows with the list panel hidden.
  const auto l = pinger::LayoutFor(3, false);
  EXPECT_EQ(Height(table), l.window_height);
  EXPECT_EQ(RectIn(table, list).bottom - RectIn(table, list).top, l.list_height);
  EXPECT_EQ(RectIn(table, GetDlgItem(table, ids::kAdd)).top, l.buttons_top);
  EXPECT_EQ(RectIn(table, GetDlgItem(table, ids::kPing)).top, l.buttons_top);
  EXPECT_EQ(RectIn(table, GetDlgItem(table, ids::kStrip)).top, l.strip_top);
  EXPECT_EQ(RectIn(table, GetDlgItem(table, ids::kMode)).top, 8);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(table, ids::kSave))) << "the list panel starts hidden";

  // Each strip click toggles the panel: the first grows the window by kListPanelHeight, the second
  // gives the height back.
  Click(table, ids::kStrip);
  EXPECT_EQ(Height(table), l.window_height + pinger::kListPanelHeight);
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(table, ids::kSave)));
  EXPECT_GE(RectIn(table, GetDlgItem(table, ids::kSave)).top, l.panel_top);
  Click(table, ids::kStrip);
  EXPECT_EQ(Height(table), l.window_height);

  // Each row shows its state picture: nothing pinged yet.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Picture(row), kGrey) << row;
}

TEST_F(Pinger, AboveABarAtTheBottomAndGrowingWhenAnimated) {
  SetRawSetting(kModule, "Animate Window", "-1");
  UseList(ListText({Host("a", "127.0.0.1")}));
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // A 30 by 29 slot in the bottom-right corner of the work area, so the window must open above it
  // and right-aligned.
  FakeSlot slot(work.right - 30, work.bottom - 29, 30, 29);
  HWND main = lib->StartModuleEx(slot.hwnd());
  g_heights.clear();
  // Hooks only this thread, and is set before Starttable so the very first size change is
  // recorded.
  HHOOK sizes = SetWindowsHookExA(WH_CALLWNDPROCRET, RecordTableHeights, nullptr, GetCurrentThreadId());
  table = reinterpret_cast<HWND>(lib->Call("Starttable"));
  list = GetDlgItem(table, ids::kList);
  const bool grown = PumpUntil([&] { return !Animating(); }, 3000);
  UnhookWindowsHookEx(sizes);
  ASSERT_TRUE(grown);
  std::vector<int> heights;
  // Consecutive equal heights are merged, leaving one entry per step of the animation.
  for (int h : g_heights)
    if (heights.empty() || heights.back() != h) heights.push_back(h);
  // An animated window opens one pixel high and grows by 25 pixels a tick to its height.
  auto opened = std::find(heights.begin(), heights.end(), 1);
  // The animation's start must be among the recorded heights; otherwise the whole list is printed.
  ASSERT_NE(opened, heights.end()) << ::testing::PrintToString(heights);
  // Each tick adds 25 pixels: 1, 26, 51, then 76 would pass the one-row height, so the last step
  // stops at 69.
  EXPECT_EQ(std::vector<int>(opened, heights.end()), (std::vector<int>{1, 26, 51, 69}));
  RECT r, b;
  GetWindowRect(table, &r);
  GetWindowRect(main, &b);
  // The top edge sits exactly one window height above the bar.
  EXPECT_EQ(r.top, b.top - Height(table)) << "above a bar at the bottom";
  EXPECT_EQ(r.left, b.right - 129) << "right-aligned with a bar at the right edge";

  // Once grown, nothing ticks: no timer of the plug-in runs while idle.
  g_timer_messages = 0;
  // Any WM_TIMER message for the plug-in's windows during 300 ms of idle pumping fails the test.
  HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, CountPluginTimers, nullptr, GetCurrentThreadId());
  PumpFor(300);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(g_timer_messages.load(), 0);
}

// ---- real runs ------------------------------------------------------------------------------------------

TEST_F(Pinger, LoopbackHostsAndLocalhostAnswerAndTheNameFillsTheAddress) {
  OnlineMode(false);
  const std::string path =
      UseList(ListText({Host("one", "127.0.0.1"), Host("two", "127.0.0.2"), Host("local", "", 500, "localhost")}));
  OpenTable();
  // All three hosts answer, so every picture turns green.
  Run();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"one", "two", "local"}));
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Picture(row), kGreen) << row;
  EXPECT_EQ(Echoes(), "127.0.0.1 500\r\n127.0.0.2 500\r\n127.0.0.1 500\r\n");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(table, ids::kPing)));

  // Adding a host saves the list: the host entered by name now carries its address too.
  HWND add = reinterpret_cast<HWND>(lib->Call("Startadd"));
  // Fills the add window's fields as a user would type them.
  SetWindowTextA(GetDlgItem(add, ids::kName), "three");
  SetWindowTextA(GetDlgItem(add, ids::kIP), "127.0.0.2");
  SetWindowTextA(GetDlgItem(add, ids::kTimeout), "250");
  Click(add, ids::kAddHost);
  // A successful add hides the add window and empties its fields.
  EXPECT_FALSE(IsWindowVisible(add));
  EXPECT_EQ(Text(GetDlgItem(add, ids::kName)), "");
  EXPECT_EQ(ReadFile(path), ListText({Host("one", "127.0.0.1"), Host("two", "127.0.0.2"),
                                      Host("local", "127.0.0.1", 500, "localhost"), Host("three", "127.0.0.2", 250)}));
  EXPECT_EQ(Rows().size(), 4u);
  // The new fourth row keeps the grey of a host not pinged yet.
  EXPECT_EQ(Picture(3), kGrey) << "a new host is not pinged yet";
}

TEST_F(Pinger, HostsThatDoNotAnswerVanishInOnlineMode) {
  UseList(ListText({Host("up", "127.0.0.1"), Host("silent", "10.9.0.1", 100), Host("unreachable", "10.9.0.2")}));
  OpenTable();
  ASSERT_EQ(Rows().size(), 3u) << "not pinged yet: all shown";
  Run();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"up"}));
  // The window shrinks to the layout for the one row left.
  EXPECT_EQ(Height(table), pinger::LayoutFor(1, false).window_height);

  Click(table, ids::kMode);  // online mode off: every host with its state
  // Clicking the mode button also stores the new mode.
  EXPECT_EQ(RawSetting(kModule, "Online Mode"), "0");
  // Leaving online mode shows every host again, in list order.
  ASSERT_EQ(Rows(), (std::vector<std::string>{"up", "silent", "unreachable"}));
  EXPECT_EQ(Picture(0), kGreen);
  // A timeout and an unreachable answer both paint red.
  EXPECT_EQ(Picture(1), kRed);
  EXPECT_EQ(Picture(2), kRed);
}

TEST_F(Pinger, UnresolvedNameIsMarkedAndNotPinged) {
  OnlineMode(false);
  UseList(ListText({Host("gone", "10.1.2.3", 500, "gone.test"), Host("printer", "", 500, "printer.test")}));
  OpenTable();
  Run();
  // Yellow marks the name that did not resolve.
  EXPECT_EQ(Picture(0), kYellow);
  EXPECT_EQ(Picture(1), kGreen);
  EXPECT_EQ(Echoes(), "127.0.0.2 500\r\n") << "only the name that resolved was pinged";
}

TEST_F(Pinger, EveryEntryIsMarkedByItsOwnEcho) {
  OnlineMode(false);
  // Two entries of one name and address; a host that answers from another entry's address; a
  // silent host at the address that answer came from.
  UseList(ListText({Host("dup", "127.0.0.1"), Host("dup", "127.0.0.1"), Host("nat", "10.9.0.3"),
                    Host("silent", "10.9.0.1", 100)}));
  OpenTable();
  Run();
  // Each of the two equal entries is marked green by its own echo.
  EXPECT_EQ(Picture(0), kGreen);
  EXPECT_EQ(Picture(1), kGreen);
  EXPECT_EQ(Picture(2), kGreen);
  // The silent host stays red.
  EXPECT_EQ(Picture(3), kRed);
}

TEST_F(Pinger, OnlineViewWithNoAnswersEndsEmpty) {
  // Neither host answers: one times out after 50 ms, the other answers unreachable.
  UseList(ListText({Host("a", "10.9.0.1", 50), Host("b", "10.9.0.2")}));
  OpenTable();
  Run();
  EXPECT_TRUE(Rows().empty());
  // With no rows left the window takes the zero-row layout.
  EXPECT_EQ(Height(table), pinger::LayoutFor(0, false).window_height);
  // A second run, started from an empty view, must also start and finish.
  Run();  // again, from an empty view
  EXPECT_TRUE(Rows().empty());
}

TEST_F(Pinger, TheBarStaysLiveDuringARun) {
  OnlineMode(false);
  // Three silent hosts at 2000 ms each make about 6 s of waiting.
  UseList(ListText({Host("a", "10.9.0.1", 2000), Host("b", "10.9.0.1", 2000), Host("c", "10.9.0.1", 2000)}));
  OpenTable();
  HWND progress_owner = table;
  // The list's rectangle in the window's coordinates, used to place the progress probe just right
  // of the list.
  const RECT list_box = RectIn(table, list);
  g_ticks = 0;
  // A 50 ms thread timer whose ticks show whether this thread kept taking messages during the run.
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, CountTick);
  std::vector<int> ticks_at_host;
  Click(table, ids::kPing);
  // Right after the click the run is already marked as going.
  EXPECT_TRUE(PingRunning());
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(table, ids::kPing))) << "no second run while one is going";
  // After each host the progress bar rises beside the list, painted while the run goes on.
  bool saw_progress = false;
  // Compares a pixel 4 pixels right of the list near its bottom with one near its top; when they
  // differ, part of the bar is filled. The tick count at that moment is kept. Polling stops when
  // the run ends, after at most 15 s.
  ASSERT_TRUE(PumpUntil([&] {
    if (!saw_progress && PingRunning()) {
      WindowPixels px(progress_owner);
      saw_progress = px.At(list_box.right + 4, list_box.bottom - 2) != px.At(list_box.right + 4, list_box.top + 2);
      if (saw_progress) ticks_at_host.push_back(g_ticks);
    }
    return !PingRunning();
  }, 15000));
  KillTimer(nullptr, timer);
  EXPECT_TRUE(saw_progress) << "the window repainted between hosts";
  // 40 ticks of 50 ms is 2 s, well within the 6 s the run waits.
  EXPECT_GE(g_ticks.load(), 40) << "a 50 ms timer kept firing through 6 s of waiting";
  ASSERT_FALSE(ticks_at_host.empty());
  // 10 ticks is 500 ms, reached before the first 2000 ms host had finished.
  EXPECT_GE(ticks_at_host.front(), 10) << "the timer fired while the first host was waited for";
}

// ---- editing the list ------------------------------------------------------------------------------------

TEST_F(Pinger, DeleteAndMoveActOnTheSelectedRowAmongDuplicates) {
  OnlineMode(false);
  const std::string path =
      UseList(ListText({Host("dup", "127.0.0.1"), Host("dup", "127.0.0.2"), Host("other", "127.0.0.3")}));
  OpenTable();

  SelectRow(1);
  HMENU menu = GrabPopupMenu(table, list);
  // The name line, three detail lines, a separator read as "", then the three edit commands.
  EXPECT_EQ(MenuCaptions(menu), (std::vector<std::string>{"<- dup ->", "IP : 127.0.0.2", "Hostname : ", "Timeout : 500 ms",
                                                          "", "Delete", "Move Up", "Move Down"}));
  MenuCommand("Delete");
  // Only the selected duplicate leaves the file; the edit is saved at once.
  EXPECT_EQ(ReadFile(path), ListText({Host("dup", "127.0.0.1"), Host("other", "127.0.0.3")}));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"dup", "other"}));

  SelectRow(1);
  // "other" moves above "dup", and the file follows.
  MenuCommand("Move Up");
  EXPECT_EQ(ReadFile(path), ListText({Host("other", "127.0.0.3"), Host("dup", "127.0.0.1")}));
  // The moved row keeps the selection.
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0) << "the moved host stays selected";
  MenuCommand("Move Up");  // already first: nothing
  EXPECT_EQ(ReadFile(path), ListText({Host("other", "127.0.0.3"), Host("dup", "127.0.0.1")}));
  // "Move Down" swaps the two back.
  MenuCommand("Move Down");
  EXPECT_EQ(ReadFile(path), ListText({Host("dup", "127.0.0.1"), Host("other", "127.0.0.3")}));

  SelectRow(0);
  // Row 0 is selected before each delete because every delete acts on the current selection.
  MenuCommand("Delete");
  SelectRow(0);
  MenuCommand("Delete");
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(ReadFile(path), "") << "deleting the last host leaves an empty list, not the old one";
  // The emptied file is still present on disk.
  EXPECT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

// No mode is set, so the cleared setting's online mode applies.
TEST_F(Pinger, EditItemsAreOffInOnlineMode) {
  UseList(ListText({Host("a", "127.0.0.1"), Host("b", "127.0.0.2")}));
  OpenTable();
  SelectRow(0);
  HMENU menu = GrabPopupMenu(table, list);
  ASSERT_NE(menu, nullptr);
  for (const char* item : {"Delete", "Move Up", "Move Down"})
    EXPECT_TRUE(GetMenuState(menu, ItemId(menu, item), MF_BYCOMMAND) & MF_GRAYED) << item;
}

TEST_F(Pinger, NewListAndClearDatAreNeverSavedAutomatically) {
  OnlineMode(false);
  OpenTable();  // no list named: the data folder's "clear.dat", shown as "New List"
  HWND add = reinterpret_cast<HWND>(lib->Call("Startadd"));
  SetWindowTextA(GetDlgItem(add, ids::kName), "a");
  SetWindowTextA(GetDlgItem(add, ids::kIP), "127.0.0.1");
  // Adds a host to a list that was never named.
  Click(add, ids::kAddHost);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
  // The host exists only in the window; neither clear.dat nor a temp.ipl is written.
  EXPECT_EQ(ReadFile(DataFolder() + "\\clear.dat"), "");
  EXPECT_EQ(GetFileAttributesA((DataFolder() + "\\temp.ipl").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Pinger, AddWindowFieldsClearEachOther) {
  HWND add = reinterpret_cast<HWND>(lib->Call("Startadd"));
  ASSERT_NE(add, nullptr);
  HWND ip = GetDlgItem(add, ids::kIP), host = GetDlgItem(add, ids::kHostname);
  // The timeout box starts at "100" and offers 11 choices.
  EXPECT_EQ(Text(GetDlgItem(add, ids::kTimeout)), "100");
  EXPECT_EQ(SendMessageA(GetDlgItem(add, ids::kTimeout), CB_GETCOUNT, 0, 0), 11);
  SetWindowTextA(ip, "127.0.0.1");
  // Setting the host name clears the address, and the next lines check the reverse.
  SetWindowTextA(host, "localhost");
  EXPECT_EQ(Text(ip), "") << "typing a host name clears the address";
  SetWindowTextA(ip, "127.0.0.2");
  EXPECT_EQ(Text(host), "");
  EXPECT_EQ(Text(ip), "127.0.0.2");
  // Closing the add window also empties its fields.
  Click(add, ids::kClose);
  EXPECT_FALSE(IsWindowVisible(add));
  EXPECT_EQ(Text(ip), "");
}

// ---- the list panel's dialogs and the messages ---------------------------------------------------------------

TEST_F(Pinger, SaveOpenAndClearThroughTheDialogs) {
  OnlineMode(false);
  UseList(ListText({Host("a", "127.0.0.1"), Host("b", "127.0.0.2")}));
  OpenTable();
  Click(table, ids::kStrip);
  {
    // Answers the save dialog with the name "saved". The plug-in adds the .ipl extension and makes
    // the saved file the current list.
    DialogAnswerer answerer({Expect("Save Ping List").FileName(dir / "saved").Press(IDOK)});
    Click(table, ids::kSave);
    EXPECT_TRUE(answerer.WaitAll());
  }
  EXPECT_EQ(ReadFile(dir / "saved.ipl"), ListText({Host("a", "127.0.0.1"), Host("b", "127.0.0.2")}));
  EXPECT_EQ(RawSetting(kModule, "Current List"), dir / "saved.ipl");

  WriteFile(dir / "other.ipl", ListText({Host("c", "127.0.0.1", 750)}));
  {
    // Opening another list replaces the rows and the current-list setting.
    DialogAnswerer answerer({Expect("Open Ping List").FileName(dir / "other.ipl").Press(IDOK)});
    Click(table, ids::kOpen);
    EXPECT_TRUE(answerer.WaitAll());
  }
  EXPECT_EQ(Rows(), (std::vector<std::string>{"c"}));
  EXPECT_EQ(RawSetting(kModule, "Current List"), dir / "other.ipl");

  // Clear empties the rows and points the current list at clear.dat in the data folder.
  Click(table, ids::kClear);
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(RawSetting(kModule, "Current List"), DataFolder() + "\\clear.dat");
  HWND add = reinterpret_cast<HWND>(lib->Call("Startadd"));
  SetWindowTextA(GetDlgItem(add, ids::kName), "d");
  SetWindowTextA(GetDlgItem(add, ids::kIP), "127.0.0.1");
  Click(add, ids::kAddHost);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"d"}));
  // The host added after Clear is not written to clear.dat.
  EXPECT_EQ(ReadFile(DataFolder() + "\\clear.dat"), "") << "a new list is not saved by itself";
  // The list opened earlier is left unchanged.
  EXPECT_EQ(ReadFile(dir / "other.ipl"), ListText({Host("c", "127.0.0.1", 750)}));
}

TEST_F(Pinger, BadListsAndFieldsAreReportedAndChangeNothing) {
  // A folder named like a list file, so reading it fails.
  CreateDirectoryA((dir / "folder.ipl").c_str(), nullptr);
  SetRawSetting(kModule, "Current List", dir / "folder.ipl");  // a folder
  {
    // The answerer is set up before Starttable because the message box appears during that call.
    DialogAnswerer answerer({Expect("Echo Watch").Press(IDOK)});
    table = reinterpret_cast<HWND>(lib->Call("Starttable"));
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(0).Text(), "File access denied");
  }
  ASSERT_NE(table, nullptr) << "the window opens all the same";
  list = GetDlgItem(table, ids::kList);
  EXPECT_TRUE(Rows().empty());

  HWND add = reinterpret_cast<HWND>(lib->Call("Startadd"));
  // Each bad field set must bring up its own message and add no row. The timeout must be a whole
  // number from 1 to 60000.
  const struct { const char *name, *ip, *timeout, *message; } cases[] = {
      {"a", "127.0.0.1", "abc", "'abc' is not a valid integer value"},
      {"a", "127.0.0.1", "", "'' is not a valid integer value"},
      {"a", "127.0.0.1", "1234567890", "Error : the timeout must be 1 to 60000 ms"},
      {"", "127.0.0.1", "100", "Error : name field is empty"},
      {"a", "", "100", "Error : please enter IP or Hostname"},
  };
  for (const auto& c : cases) {
    SetWindowTextA(GetDlgItem(add, ids::kName), c.name);
    SetWindowTextA(GetDlgItem(add, ids::kIP), c.ip);
    SetWindowTextA(GetDlgItem(add, ids::kTimeout), c.timeout);
    DialogAnswerer answerer({Expect("Echo Watch").Press(IDOK)});
    Click(add, ids::kAddHost);
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(0).Text(), c.message);
    EXPECT_TRUE(Rows().empty()) << c.timeout;
  }

  // A list of 129 hosts: 128 read and a message; the 129th add refused.
  TIPList many;
  // kMaxHosts entries plus one more, 129 in all.
  for (int i = 0; i < pinger::kMaxHosts; ++i) many.Add(Host("h", "127.0.0.1"));
  WriteFile(dir / "many.ipl", pinger::FormatList(many) + ListText({Host("extra", "127.0.0.1")}));
  Click(table, ids::kStrip);
  {
    DialogAnswerer answerer({Expect("Open Ping List").FileName(dir / "many.ipl").Press(IDOK),
                             Expect("Echo Watch").Press(IDOK)});
    // Opening the list reads the first 128 hosts and then shows the cut message.
    Click(table, ids::kOpen);
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(1).Text(), pinger::kListCutText);
  }
  EXPECT_EQ(Rows().size(), 128u);
  // A file over a megabyte is no host list: refused with the input/output message, the list kept.
  WriteFile(dir / "huge.ipl", std::string(pinger::kMaxListFileBytes + 1, '\n'));
  {
    // One byte over kMaxListFileBytes, made only of newlines.
    DialogAnswerer answerer({Expect("Open Ping List").FileName(dir / "huge.ipl").Press(IDOK),
                             Expect("Echo Watch").Press(IDOK)});
    Click(table, ids::kOpen);
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(1).Text(), "I/O error 223");
  }
  EXPECT_EQ(Rows().size(), 128u);
  // The failed open leaves the 128 rows and the current list unchanged.
  EXPECT_EQ(RawSetting(kModule, "Current List"), dir / "many.ipl");
  SetWindowTextA(GetDlgItem(add, ids::kName), "one more");
  SetWindowTextA(GetDlgItem(add, ids::kIP), "127.0.0.1");
  SetWindowTextA(GetDlgItem(add, ids::kTimeout), "100");
  {
    // With 128 hosts loaded, one more add is refused with the full-list message.
    DialogAnswerer answerer({Expect("Echo Watch").Press(IDOK)});
    Click(add, ids::kAddHost);
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(0).Text(), pinger::kListFullText);
  }
  EXPECT_EQ(Rows().size(), 128u);
}

// ---- closing ------------------------------------------------------------------------------------------------

TEST_F(Pinger, CloseModuleDuringARunUnloadsCleanly) {
  FakeSlot slot;
  lib->StartModuleEx(slot.hwnd());
  // The first host stays silent for 2000 ms; the second would answer at once.
  UseList(ListText({Host("a", "10.9.0.1", 2000), Host("b", "127.0.0.1")}));
  OpenTable();
  Click(table, ids::kPing);
  ASSERT_TRUE(PingRunning());
  // 100 ms into the run, the first host is still being waited for.
  PumpFor(100);
  // Closing during the run destroys the list window.
  lib->CloseModule();
  EXPECT_FALSE(IsWindow(table));
  lib.reset();
  // Once the test drops its handle, the library is no longer loaded.
  EXPECT_EQ(GetModuleHandleA("pinger.dll"), nullptr) << "the library unloaded";
  PumpFor(2500);  // past the fake echo's time: nothing of the plug-in may run now
  // Only the first echo was recorded; the second host was never pinged.
  EXPECT_EQ(Echoes(), "10.9.0.1 2000\r\n");
}

// A name whose look-up does not come back: the run waits for it off the bar's thread, CloseModule
// does not wait for it, and the library stays until the look-up has returned; nothing of the run
// goes on after that.
TEST_F(Pinger, AStalledResolverHoldsNeitherTheBarNorCloseModule) {
  OnlineMode(false);
  // A host given by name, whose look-up will hang, followed by one given by address.
  UseList(ListText({Host("local", "", 500, "localhost"), Host("after", "127.0.0.1")}));
  FakeSlot slot;
  lib->StartModuleEx(slot.hwnd());
  OpenTable();
  StallProbe probe;
  // The figure taken before the stall is the baseline passed to StallBudget.
  const DWORD calm = probe.LongestWait(500);
  // Look-ups are held from here until Release is called.
  ResolverStall stall;
  // Posted, so this call returns at once and the probe measures the bar while the run starts.
  PostMessageA(GetDlgItem(table, ids::kPing), BM_CLICK, 0, 0);
  const DWORD longest = probe.LongestWait(1000);
  EXPECT_LE(longest, StallBudget(calm)) << "the bar's longest wait while the resolver hangs";
  std::printf("[ figure ] longest gap while the resolver hangs: %lu ms\n", longest);
  EXPECT_TRUE(PingRunning());
  EXPECT_EQ(Echoes(), "") << "the run waits for the name before its echo";
  // CloseModule must return within a second although the look-up is still held.
  EXPECT_LT(lib->TimedCloseModule(), 1000u);
  EXPECT_FALSE(IsWindow(table));
  lib.reset();
  // The held look-up keeps the library loaded after the test's handle is gone.
  EXPECT_NE(GetModuleHandleA("pinger.dll"), nullptr) << "the look-up holds the library";
  stall.Release();
  // Waits for the library to leave once the look-up is released.
  EXPECT_TRUE(PumpUntilUnloaded(L"pinger.dll")) << "the library goes once the look-up has returned";
  PumpFor(100);
  // After the release, the host behind the name was never pinged.
  EXPECT_EQ(Echoes(), "") << "no echo went out after the close";
}

}  // namespace
