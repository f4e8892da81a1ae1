// The player remote: its rules as tables, and the real DLL in a slot driving the fake player (a
// real window of another process) with its buttons, sliders, hot keys and playlist window.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "deck_logic.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/fake_winamp.h"
#include "testing/keyboard.h"
#include "testing/module_contract.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pointer.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "testing/stall_probe.h"
#include "testing/hidden_window.h"

namespace {

using namespace quarnel::testing;
using namespace ampdeck;

// ---- rules ----------------------------------------------------------------------------------

TEST(DeckRules, SettingsComeBackToTheirRanges) {
  const struct {
    int in, width, speed;
  } cases[] = {{-1, 20, 1}, {0, 20, 1}, {3, 20, 3}, {20, 20, 6}, {102, 102, 6}, {200, 200, 6}, {201, 200, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClampWidth(c.in), c.width) << c.in;
    EXPECT_EQ(ClampScrollSpeed(c.in), c.speed) << c.in;
  }
  EXPECT_TRUE(UiStyleOne("1"));
  for (const char* other : {"0", "", "2", "yes", " 1"}) EXPECT_FALSE(UiStyleOne(other)) << other;
  EXPECT_EQ(WinampFile("\"C:\\Program Files\\Winamp\\winamp.exe\""), "C:\\Program Files\\Winamp\\winamp.exe");
}

TEST(DeckRules, LayoutForTheTitleBudget) {
  const DeckLayout l = LayoutFor(102);
  EXPECT_EQ(l.window_width, 205);
  EXPECT_EQ(l.title_panel.left, 73);
  EXPECT_EQ(l.title_panel.right - l.title_panel.left, 82);
  EXPECT_EQ(l.time_panel.left, 73 + 82 + 4);
  EXPECT_EQ(l.time_panel.right, 200);
  EXPECT_EQ(l.progress_panel.top, 21);
  EXPECT_EQ(l.progress_panel.right - l.progress_panel.left, 127);
  EXPECT_EQ(l.marquee.right - l.marquee.left, 75);
  EXPECT_EQ(l.buttons[3].left, 52);
  EXPECT_EQ(LayoutFor(20).window_width, 123);
}

TEST(DeckRules, SliderValueAndRecordedHotKeys) {
  EXPECT_EQ(SliderValueAt(32, 128, 0, 200), 50);
  EXPECT_EQ(SliderValueAt(0, 65, 1, 255), 1);
  EXPECT_EQ(SliderValueAt(65, 65, 1, 255), 255);
  EXPECT_EQ(SliderValueAt(-10, 65, 1, 255), 1);
  EXPECT_EQ(SliderValueAt(500, 65, 1, 255), 255);
  EXPECT_EQ(SliderValueAt(10, 128, 0, 0), 0) << "a stream: nothing to seek";

  EXPECT_EQ(RecordHotKeyText(true, true, false, false, 'P'), "Ctrl + Alt + P");
  EXPECT_EQ(RecordHotKeyText(false, false, true, true, VK_F5), std::string("Shift + Win + ") + char(VK_F5));
  EXPECT_EQ(RecordHotKeyText(false, false, false, false, 'P'), "") << "a key without modifier";
  EXPECT_EQ(RecordHotKeyText(true, false, false, false, VK_CONTROL), "") << "a modifier alone";
  EXPECT_EQ(RecordHotKeyText(true, false, true, false, VK_SHIFT), "");

  EXPECT_STREQ(kHotKeys.front().setting, "HKPREVTRACK");
  EXPECT_STREQ(kHotKeys.back().setting, "HKTOGGLEPL");
  EXPECT_EQ(kHotKeys[5].command, 40029);
  EXPECT_TRUE(kHotKeys[5].restore_first);
}

// ---- the plug-in in a slot ------------------------------------------------------------------

int ClientWidth(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r.right;
}

std::string Caption(HWND w) {
  std::string buf(std::size_t(GetWindowTextLengthA(w)) + 1, '\0');
  GetWindowTextA(w, buf.data(), int(buf.size()));
  return buf.c_str();
}

void Click(HWND w, int x, int y, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP) {
  SendMessageA(w, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_MBUTTON, MAKELPARAM(x, y));
  SendMessageA(w, up, 0, MAKELPARAM(x, y));
}

// Keys typed for real, so the system's hot-key registrations see them.
void PressHotKey(WORD key, std::initializer_list<WORD> mods) { quarnel::testing::PressKey(key, mods); }

// A process started by the remote's launch picture, ended by its id.
void EndPlayerProcess() {
  HWND w = FindWindowA("Winamp v1.x", nullptr);
  if (!w) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
    TerminateProcess(p, 1);
    WaitForSingleObject(p, 5000);
    CloseHandle(p);
  }
}

std::vector<COLORREF> AreaShown(HWND w, const RECT& r) { return WindowPixels(w).Area(r); }

class Deck : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsModule("ampdeck");
    SetRawSetting("ampdeck", "MinWAOnStart", "0");
  }
  void TearDown() override { lib.CloseModule(); }
  HWND Start() {
    main = lib.StartModuleEx(slot.hwnd());
    return main;
  }
  bool WaitPlayer(int width = 205) {
    return PumpUntil([&] { return ClientWidth(main) == width; }, 2000);
  }
  PluginLibrary lib{"ampdeck.dll"};
  FakeSlot slot{0, 0, 500, 29};
  HWND main = nullptr;
};

TEST_F(Deck, ModuleContract) {
  FakeSlot second(0, 40);
  DebugLog log;
  ContractChecks checks;
  checks.after_first_start = [&](HWND w) {
    EXPECT_EQ(ClientWidth(w), kLauncherWidth) << "no player: the launcher";
    EXPECT_EQ(lib.Call("StartModule"), 0);
    EXPECT_EQ(lib.Call("StartSettingsEx"), 0);
    const auto settings = lib.Call("StartSettings");
    EXPECT_NE(settings, 0);
    EXPECT_EQ(lib.Call("StartSettings"), settings);
  };
  ExpectModuleContract(lib, slot.hwnd(), second.hwnd(), checks);
  // The routine lines at level 1; the remote's own lines ("update cols") go out at level 2.
  std::vector<std::string> routine;
  for (const LogLine& line : log.NewLines())
    if (line.level == 1) routine.push_back(line.module + ": " + line.text);
  EXPECT_EQ(routine, (std::vector<std::string>{"ampdeck: Window created.", "ampdeck: Window created.",
                                               "ampdeck: Plugin recycled", "ampdeck: Plugin closed"}));
  EXPECT_TRUE(log.Has("ampdeck", "update cols", 2));
}

TEST_F(Deck, ButtonsSlidersAndTitleDriveThePlayer) {
  SetRawSetting("ampdeck", "Width", "103");  // seek panel 128 pixels wide
  FakeWinamp fake({"12. Artist - Song - Winamp", 61500, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer(206)) << ClientWidth(main);
  EXPECT_EQ(Caption(main), "Artist - Song");

  const DeckLayout l = LayoutFor(103);
  // The player's clock comes back off the window thread: a new position shows once it has, and
  // the seek slider knows the length from then on.
  fake.SetPosition(70000);
  const auto time_before = AreaShown(main, l.time_panel);
  ASSERT_TRUE(PumpUntil([&] { return AreaShown(main, l.time_panel) != time_before; }, 2000));
  for (const RECT& b : l.buttons) Click(main, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
  // A press that leaves the button before release sends nothing.
  SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(l.buttons[0].left + 3, 20));
  SendMessageA(main, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 5));
  SendMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
  // A quarter into the seek slider: a quarter of 200 seconds.
  Click(main, l.progress_panel.left + 32, l.progress_panel.top + 2);
  // Near the volume slider's right end.
  Click(main, l.volume_panel.right - 1, l.volume_panel.top + 1);
  const std::string volume_line =
      "WM_USER " + std::to_string(SliderValueAt(64, 65, 1, 255)) + " 122";
  ASSERT_TRUE(fake.WaitForLine(volume_line));
  std::vector<std::string> sent;
  for (const auto& line : fake.Lines())
    if (line != "WM_USER 0 105" && line != "WM_USER 1 105") sent.push_back(line);
  EXPECT_EQ(sent, (std::vector<std::string>{"WM_COMMAND 40044", "WM_COMMAND 40045", "WM_COMMAND 40046",
                                            "WM_COMMAND 40048", "WM_USER 50000 106", volume_line}));

  // Title: a left press switches scrolling to bouncing, a middle press toggles the editor.
  Click(main, l.title_panel.left + 10, 8);
  EXPECT_EQ(RawSetting("ampdeck", "Scroll"), "0");
  Click(main, l.title_panel.left + 10, 8, WM_MBUTTONDOWN, WM_MBUTTONUP);
  EXPECT_TRUE(fake.WaitForLine("WM_COMMAND 40040"));
  // The time flips to the remaining time and remembers it.
  Click(main, l.time_panel.left + 10, 8);
  EXPECT_EQ(RawSetting("ampdeck", "ShowRev"), "-1");
}

TEST_F(Deck, StreamsCannotBeSeekedAndLongTitlesStayWhole) {
  const std::string long_title(300, 'x');
  FakeWinamp fake({"1. " + long_title + " - Winamp", 5000, -1, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  EXPECT_EQ(Caption(main), long_title);
  const DeckLayout l = LayoutFor(102);
  Click(main, l.progress_panel.left + 60, l.progress_panel.top + 2);
  Click(main, l.buttons[1].left + 5, l.buttons[1].top + 5);
  ASSERT_TRUE(fake.WaitForLine("WM_COMMAND 40045"));
  for (const auto& line : fake.Lines()) EXPECT_EQ(line.find(" 106"), std::string::npos) << line;
}

// What the window shows of one area.

// Each step of a long title is drawn straight onto the window: at every place it reaches, what
// is shown must be what a full paint of that moment shows, scrolling round and bouncing alike.
TEST_F(Deck, MovingTitleShowsWhatAPaintShows) {
  FakeWinamp fake({"1. A Title Far Too Long To Stand In The Narrow Remote - Winamp", 0, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  const RECT title = LayoutFor(102).marquee;
  for (const char* style : {"scrolling", "bouncing"}) {
    if (std::string(style) == "bouncing") Click(main, title.left + 10, 8);
    for (int i = 0; i < 3; ++i) {
      const auto before = AreaShown(main, title);
      ASSERT_TRUE(PumpUntil([&] { return AreaShown(main, title) != before; }, 2000)) << style << ": the title moves";
      // No message is pumped between the two looks, so the title cannot move in between.
      const auto shown = AreaShown(main, title);
      RedrawWindow(main, &title, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      EXPECT_EQ(shown, AreaShown(main, title)) << style << ", step " << i;
    }
  }
}

TEST_F(Deck, ClosedPlayerGivesTheLauncherWhichStartsItAgain) {
  FakeWinamp fake;
  ASSERT_TRUE(fake.started());
  SetRawSetting("ampdeck", "winampfile", "\"" + fake.ExePath() + "\"");  // quotes are dropped
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  DebugLog log;
  ASSERT_TRUE(fake.Close());
  EXPECT_TRUE(PumpUntil([&] { return ClientWidth(main) == kLauncherWidth; }, 600)) << "within a tick";

  Click(main, 10, 10);  // the launch picture
  EXPECT_TRUE(PumpUntil([&] { return FindWindowA("Winamp v1.x", nullptr) != nullptr; }, 10000));
  EXPECT_TRUE(WaitPlayer());
  EndPlayerProcess();
  EXPECT_TRUE(PumpUntil([&] { return ClientWidth(main) == kLauncherWidth; }, 2000));

  // A path to nothing: the user is told, nothing starts.
  SetRawSetting("ampdeck", "winampfile", fake.Folder() + "\\missing.exe");
  lib.Recycle();
  DialogAnswerer answerer({Expect().Press(IDOK)});
  Click(main, 10, 10);
  ASSERT_TRUE(answerer.WaitAll());
  EXPECT_EQ(answerer.Seen(0).Text(), "Please edit winamp path in config");
  PumpFor(300);
  EXPECT_EQ(FindWindowA("Winamp v1.x", nullptr), nullptr);
}

TEST_F(Deck, HotKeysSendCommandsAndAreFreedOnClose) {
  SetRawSetting("ampdeck", "HKNEXTTRACK", "Ctrl + Alt + N");
  SetRawSetting("ampdeck", "HKOPENFILE", "Ctrl + Alt + O");
  SetRawSetting("ampdeck", "HKVOLUP", "Ctrl + Alt + N");  // the same combination, loaded later: it fails
  SetRawSetting("ampdeck", "HKPLAY", "");
  FakeWinamp fake;
  ASSERT_TRUE(fake.started());
  DebugLog log;
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  PressHotKey('N', {VK_CONTROL, VK_MENU});
  PressHotKey('O', {VK_CONTROL, VK_MENU});
  EXPECT_TRUE(fake.WaitForLine("WM_COMMAND 40029"));
  EXPECT_EQ(fake.Count("WM_COMMAND 40048"), 1);
  EXPECT_EQ(fake.Count("WM_COMMAND 40058"), 0);
  EXPECT_FALSE(IsIconic(fake.hwnd())) << "restored before the open-file command";

  lib.CloseModule();
  HWND probe = slot.hwnd();
  EXPECT_TRUE(RegisterHotKey(probe, 1, MOD_CONTROL | MOD_ALT, 'N')) << "freed by CloseModule";
  EXPECT_TRUE(RegisterHotKey(probe, 2, MOD_CONTROL | MOD_ALT, 'O')) << "freed by CloseModule";
  UnregisterHotKey(probe, 1);
  UnregisterHotKey(probe, 2);
}

HWND PlaylistWindow() { return FindWindowA("TfrmPl", nullptr); }
HWND PlaylistList() { return GetDlgItem(PlaylistWindow(), 100); }

TEST_F(Deck, PlaylistTogglesReturnsTheForegroundAndPlaysTheChoice) {
  SetRawSetting("ampdeck", "HKTOGGLEPL", "Ctrl + Alt + L");
  FakeWinamp fake({"2. B - Winamp", 0, 200, 1, false});
  ASSERT_TRUE(fake.started());
  SetRawSetting("ampdeck", "winampfile", fake.ExePath());
  fake.SetPlaylist({"C:\\Music\\Alpha.mp3", "Beta.ogg", "sub\\Gamma.flac"});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());

  // A window of the test's own has the foreground before the list opens.
  HWND own = CreateWindowExA(0, "STATIC", "own", WS_POPUP | WS_VISIBLE, 600, 600, 80, 40, nullptr, nullptr, nullptr,
                             nullptr);
  SetForegroundWindow(own);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == own; }, 2000));

  PressHotKey('L', {VK_CONTROL, VK_MENU});
  ASSERT_TRUE(PumpUntil([] { return PlaylistWindow() && IsWindowVisible(PlaylistWindow()); }, 3000))
      << "the hot key opens the list";
  EXPECT_TRUE(PumpUntil([] { return GetForegroundWindow() == PlaylistWindow(); }, 2000));
  HWND list = PlaylistList();
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the player's current entry";
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(fake.Count("WM_USER 0 120"), 1);

  PressHotKey('L', {VK_CONTROL, VK_MENU});
  EXPECT_TRUE(PumpUntil([] { return !IsWindowVisible(PlaylistWindow()); }, 2000));
  EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == own; }, 2000)) << "the foreground comes back";

  // Refresh shows the list the player writes when asked, not the one written before.
  fake.SetPlaylist({"One.mp3", "Two.mp3", "Three.mp3", "Four.mp3"});
  fake.SetIndex(9);  // out of range: nothing selected
  PressHotKey('L', {VK_CONTROL, VK_MENU});
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(PlaylistWindow()); }, 3000));
  EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 3) << "loaded once; only a refresh reads it again";
  fake.SetIndex(2);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == list; }, 2000));
  PressHotKey(VK_F3, {});
  EXPECT_TRUE(PumpUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 4; }, 3000));
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);

  // Enter plays the chosen entry.
  fake.ClearLog();
  SendMessageA(list, LB_SETCURSEL, 3, 0);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == list; }, 2000));
  PressHotKey(VK_RETURN, {});
  ASSERT_TRUE(fake.WaitForLine("WM_COMMAND 40045"));
  std::vector<std::string> lines;
  for (const auto& line : fake.Lines())
    if (line.find(" 105") == std::string::npos) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"WM_USER 3 121", "WM_COMMAND 40045"}));
  DestroyWindow(own);
}

TEST_F(Deck, SettingsOkStoresTheTextsAndAppliesThem) {
  FakeWinamp fake;
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  ASSERT_TRUE(settings);
  EXPECT_EQ(Caption(settings), "ampdeck Settings");
  HWND disable = GetDlgItem(settings, 14);
  SendMessageA(disable, BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(settings, 12))) << "the size cannot change with the title off";
  SetWindowTextA(GetDlgItem(settings, 40 + 19), "Ctrl + Alt + L");
  SetWindowTextA(GetDlgItem(settings, 15), "C:\\Players\\winamp.exe");
  SendMessageA(settings, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(RawSetting("ampdeck", "Width"), "20");
  EXPECT_EQ(RawSetting("ampdeck", "ScrollSpeed"), "2");
  EXPECT_EQ(RawSetting("ampdeck", "MinWAOnStart"), "0");
  EXPECT_EQ(RawSetting("ampdeck", "winampfile"), "C:\\Players\\winamp.exe");
  EXPECT_EQ(RawSetting("ampdeck", "HKTOGGLEPL"), "Ctrl + Alt + L");
  EXPECT_EQ(RawSetting("ampdeck", "HKPLAY"), "");
  EXPECT_FALSE(IsWindowVisible(settings));
  EXPECT_EQ(ClientWidth(main), 123) << "applied at once";
  HWND probe = slot.hwnd();
  EXPECT_FALSE(RegisterHotKey(probe, 1, MOD_CONTROL | MOD_ALT, 'L')) << "the new hot key is held";
}

// A hung player or one showing a modal dialog never holds the bar, and the remote keeps what it
// last showed (no launcher, no second start).
TEST_F(Deck, HungPlayerDoesNotFreezeTheBar) {
  FakeWinamp fake({"1. Stuck - Song - Winamp", 5000, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  StallProbe probe;
  const DWORD calm = probe.LongestWait(1500);
  ASSERT_TRUE(fake.Hang());
  // The player's clock is asked on a thread of the remote's own: the bar never waits on it.
  EXPECT_LE(probe.LongestWait(3000), StallBudget(calm));
  EXPECT_EQ(ClientWidth(main), 205);
  EXPECT_EQ(Caption(main), "Stuck - Song");
  const DeckLayout l = LayoutFor(102);
  Click(main, l.buttons[3].left + 5, l.buttons[3].top + 5);  // posted: waits in the player's queue
  fake.Release();
  EXPECT_TRUE(fake.WaitForLine("WM_COMMAND 40048"));
}

TEST_F(Deck, ModalDialogInThePlayerDoesNotFreezeTheBar) {
  SetRawSetting("ampdeck", "HKTCONFIG", "Ctrl + Alt + K");
  FakeWinamp fake;
  ASSERT_TRUE(fake.started());
  fake.SetModal(true);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  StallProbe probe;
  const DWORD calm = probe.LongestWait(1500);
  PressHotKey('K', {VK_CONTROL, VK_MENU});
  ASSERT_TRUE(fake.WaitForLine("WM_COMMAND 40012"));
  EXPECT_LE(probe.LongestWait(2000), StallBudget(calm));
  // The player's dialog is open; its main window still answers and the remote still follows.
  fake.SetCaption("3. Modal - Time - Winamp");
  EXPECT_TRUE(PumpUntil([&] { return Caption(main) == "Modal - Time"; }, 2000));
}

// Opening the playlist asks a hung player to write its list, which waits out a second on the
// remote's own thread; closing the module meanwhile returns at once, and the library goes once
// that question has ended (code still running after FreeLibrary would end this process).
TEST(DeckClose, WhileAQuestionToAHungPlayerRunsReturnsAtOnceAndUnloadsLater) {
  ClearSettingsModule("ampdeck");
  SetRawSetting("ampdeck", "MinWAOnStart", "0");
  SetRawSetting("ampdeck", "HKTOGGLEPL", "Ctrl + Alt + L");
  FakeWinamp fake({"1. Stuck - Song - Winamp", 5000, 200, 0, false});
  ASSERT_TRUE(fake.started());
  SetRawSetting("ampdeck", "winampfile", fake.ExePath());
  FakeSlot slot(0, 0, 500, 29);
  auto lib = std::make_unique<PluginLibrary>("ampdeck.dll");
  HWND main = lib->StartModuleEx(slot.hwnd());
  ASSERT_TRUE(PumpUntil([&] { return ClientWidth(main) == 205; }, 2000));
  // Opened and closed once while the player answers, so the list's window already exists.
  PressHotKey('L', {VK_CONTROL, VK_MENU});
  ASSERT_TRUE(PumpUntil([] { return IsWindowVisible(FindWindowA("TfrmPl", nullptr)) != FALSE; }, 3000));
  PressHotKey('L', {VK_CONTROL, VK_MENU});
  ASSERT_TRUE(PumpUntil([] { return !IsWindowVisible(FindWindowA("TfrmPl", nullptr)); }, 3000));
  {
    StallProbe probe;
    const DWORD calm = probe.LongestWait(300);
    ASSERT_TRUE(fake.Hang());
    PressHotKey('L', {VK_CONTROL, VK_MENU});
    EXPECT_LE(probe.LongestWait(300), StallBudget(calm)) << "the list's question waits off the bar's thread";
  }
  EXPECT_FALSE(IsWindowVisible(FindWindowA("TfrmPl", nullptr))) << "no answer yet, no list";
  const ULONGLONG closing = GetTickCount64();
  lib->CloseModule();
  lib.reset();
  EXPECT_LT(GetTickCount64() - closing, 1000u);
  EXPECT_NE(GetModuleHandleA("ampdeck.dll"), nullptr) << "held by the question under way";
  EXPECT_TRUE(PumpUntil([] { return GetModuleHandleA("ampdeck.dll") == nullptr; }, 5000));
  fake.Release();
  EXPECT_EQ(FindWindowA("TfrmPl", nullptr), nullptr);
}

// The pictures' hints show under the pointer: the four buttons while the player runs, the launch
// picture once it has gone.
TEST_F(Deck, PicturesShowTheirHintsUnderThePointer) {
  FakeWinamp fake;
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  auto hint_at = [&](RECT area) {
    POINT p{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
    ClientToScreen(main, &p);
    SetCursorPos(p.x, p.y);
    HWND tip = nullptr;
    PumpUntil(
        [&] {
          tip = nullptr;
          while ((tip = FindWindowExA(nullptr, tip, "tooltips_class32", nullptr)))
            if (GetWindow(tip, GW_OWNER) == main && IsWindowVisible(tip)) return true;
          return false;
        },
        3000);
    if (!tip) return std::string("<no hint shown>");
    wchar_t text[256] = L"";
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    if (!SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, LPARAM(&tool))) return std::string("<no current tool>");
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 256, LPARAM(&tool));
    // Moved off, so the next picture's hint is a fresh one.
    ParkPointer();
    PumpUntil([&] { return !IsWindowVisible(tip); }, 3000);
    std::string narrow;
    for (const wchar_t* c = text; *c; ++c) narrow += char(*c);
    return narrow;
  };
  const DeckLayout l = LayoutFor(102);
  const char* const expected[4] = {"Previous Track", "Play Track", "Pause Track", "Next Track"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hint_at(l.buttons[i]), expected[i]);
  ASSERT_TRUE(fake.Close());
  ASSERT_TRUE(PumpUntil([&] { return ClientWidth(main) == kLauncherWidth; }, 2000));
  EXPECT_EQ(hint_at(RECT{3, 2, 26, 25}), "Click to launch WinAmp");
  EXPECT_EQ(hint_at(RECT{3, 2, 26, 25}), "Click to launch WinAmp") << "and again";
}

// Nobody sees a hidden remote: whichever way it is hidden, it runs no timer and asks the player
// nothing; shown again, it follows the player at once.
TEST_F(Deck, HiddenWindowRunsNoTimerAndAsksThePlayerNothing) {
  FakeWinamp fake({"1. A Title Far Too Long To Stand In The Narrow Remote - Winamp", 0, 200, 0, true});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(WaitPlayer());
  ExpectRestsWhileHidden(slot.hwnd(), main, fake, 5);
}

}  // namespace
