// The magnifier through its real DLL in a real slot: known colours on the screen, the pointer
// set with SetCursorPos, drags, keys and hot keys sent with SendInput, and what the user or the
// shell sees read back (view pixels, clipboard, settings, window attributes, console.log).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/color_text.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/handles.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pointer.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "loupex_test_support.h"

namespace {

using namespace quarnel::testing;
using namespace loupex_test;

// Chooses item `index` of the next pop-up menu with the keyboard, from outside its loop.
std::thread ChooseMenuItem(int index) {
  // Waits up to about 3 s for the system pop-up menu class to show; then index + 1 Downs, so the
  // first Down highlights item 0, and Return picks the item.
  return std::thread([index] {
    for (int i = 0; i < 300 && !IsWindowVisible(FindWindowA("#32768", nullptr)); ++i) Sleep(10);
    std::vector<WORD> keys(std::size_t(index + 1), VK_DOWN);
    keys.push_back(VK_RETURN);
    for (WORD k : keys) Keys({k});
  });
}


// The client rect starts at 0, so its right edge is the width.
int ClientWidth(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return r.right;
}

// Big window parts, client coordinates, as the default 200 x 200 panel lays them out.
POINT ButtonCentre(int tag) { return {40, 25 + 17 * tag}; }
// Halfway down the 14-pixel title band.
constexpr POINT kTitlePoint{150, 7};

class Loupex : public ::testing::Test {
 protected:
  // Each test starts with no stored settings and no console.log. The pointer is parked at (1200,
  // 1000), away from the coloured windows at (700, 100), before the tile starts in the fake slot.
  void SetUp() override {
    ClearSettingsModule("loupex");
    DeleteFileA(BinPath("console.log").c_str());
    ClearClipboard();
    MoveTo(1200, 1000);
    tile = lib.StartModuleEx(slot.hwnd());
    ASSERT_NE(tile, nullptr);
  }
  void TearDown() override {
    lib.CloseModule();
    ClearSettingsModule("loupex");
    quarnel::testing::ParkPointer();
  }

  // The tile's own view sits inside its outer colour panel.
  HWND TileView() const { return Child(Child(tile, "TColorPanel"), "TImageView"); }
  HWND Big() const { return FindWindowA("TfrmZoom", nullptr); }
  HWND BigView() const { return Child(Big(), "TImageView"); }
  HWND Picker() const { return FindWindowA("TfrmColPick", nullptr); }

  // Opens the big window as the user does: the pointer over the tile's view, a click on the
  // black stand-in that takes its place.
  HWND OpenBig() {
    RECT v;
    GetWindowRect(TileView(), &v);
    MoveTo(v.left + 20, v.top + 10);
    HWND detach = nullptr;
    EXPECT_TRUE(PumpUntil([&] {
      for (HWND c = Child(Child(tile, "TColorPanel"), "TColorPanel"); c; c = FindWindowExA(GetParent(c), c, "TColorPanel", nullptr))
        if (IsWindowVisible(c)) detach = c;
      return detach != nullptr;
    })) << "the stand-in never replaced the view under the pointer";
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Mouse(MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return Big() && IsWindowVisible(Big()); })) << "big window not shown";
    return Big();
  }

  void Press(int tag, UINT msg = WM_LBUTTONDOWN) {
    const POINT p = ButtonCentre(tag);
    // The message goes straight to the big window at the button's centre, with no real mouse. Tag
    // 0 zooms in, 1 out and 4 opens the picker, as the tests use them.
    SendMessageA(Big(), msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(p.x, p.y));
  }

  void SetHotKeys(const char* rgb, const char* hex, const char* col) {
    SaveSettingA("loupex", "HK_ColCapRGB", rgb);
    SaveSettingA("loupex", "HK_ColCapHEX", hex);
    SaveSettingA("loupex", "HK_ColCapTtCOL", col);
    // Recycling restarts the plug-in so the tile rereads and registers the three hot keys.
    lib.Recycle();
  }

  FakeSlot slot{0, 0, 400, 29};
  PluginLibrary lib{"loupex.dll"};
  HWND tile = nullptr;
};

// How many view pixels differ from the pattern magnified by `zoom` from its top-left corner,
// with the grid above zoom 5; `first` describes the first difference.
int ViewMismatches(HWND view, const ColourWindow& pattern, int zoom, std::string& first) {
  // Returns -1 with a message when the view is under 100 x 100. Only the first 64 pattern pixels
  // per axis are compared.
  WindowPixels px(view);
  if (px.width() < 100 || px.height() < 100) {
    first = "view is only " + std::to_string(px.width()) + "x" + std::to_string(px.height());
    return -1;
  }
  int bad = 0;
  for (int y = 0; y < px.height() && y / zoom < 64; ++y)
    for (int x = 0; x < px.width() && x / zoom < 64; ++x) {
      COLORREF want = pattern.At(x / zoom, y / zoom);
      // The column rule is checked first, as in WriteGrid, so vertical lines win where lines
      // cross.
      if (zoom > 5 && x % zoom == 0) want = (y & 1) ? RGB(128, 128, 128) : RGB(192, 192, 192);
      else if (zoom > 5 && y % zoom == 0) want = (x & 1) ? RGB(128, 128, 128) : RGB(192, 192, 192);
      // bad++ == 0 records only the first difference.
      if (px.At(x, y) != want && bad++ == 0)
        first = "at " + std::to_string(x) + "," + std::to_string(y) + " got " + quarnel::ColorToHexText(px.At(x, y)) +
                " want " + quarnel::ColorToHexText(want);
    }
  return bad;
}

// ---- the view --------------------------------------------------------------------------------

TEST_F(Loupex, ViewMagnifiesFromThePointerWithAGridAboveFive) {
  ColourWindow pattern(700, 100, 64, 64, PatternAt);
  ASSERT_TRUE(OpenBig());
  MoveTo(700, 100);
  // The big view opens at zoom 2, so each step is reached by counting presses from there.
  int zoom = 2;
  for (int want : {1, 5, 6, 12}) {
    while (zoom < want) Press(0), ++zoom;
    while (zoom > want) Press(1), --zoom;
    std::string first;
    EXPECT_TRUE(PumpUntil([&] { return ViewMismatches(BigView(), pattern, want, first) == 0; }, 3000))
        << "zoom " << want << ": " << first;
  }
  EXPECT_NE(ConsoleLog().find("Zoom In: (12)"), std::string::npos);
}

TEST_F(Loupex, LensDragLeavesNoMark) {
  // The big window and the tile hide their views under the pointer; the picker's view is the one
  // a lens is dragged from.
  ColourWindow pattern(700, 100, 64, 64, PatternAt);
  ASSERT_TRUE(OpenBig());
  Press(4);
  ASSERT_TRUE(Picker());
  HWND view = Child(Picker(), "TImageView");
  RECT v;
  GetWindowRect(view, &v);
  MoveTo(v.left + 20, v.top + 30);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  MoveTo(730, 130);
  HWND lens = nullptr;
  EXPECT_TRUE(PumpUntil([&] {
    lens = FindWindowA("TLoupexLensMark", nullptr);
    return lens && IsWindowVisible(lens);
  })) << "no lens mark while dragging";
  RECT mark{};
  if (lens) GetWindowRect(lens, &mark);
  // Zoom 6 on a 51 x 76 view: a 12 x 16 lens centred on the pointer.
  EXPECT_EQ(mark.right - mark.left, 12);
  EXPECT_EQ(mark.bottom - mark.top, 16);
  EXPECT_EQ(mark.left, 724);
  EXPECT_EQ(mark.top, 122);
  // View pixel (3, 3) at zoom 6 is source (0, 0), clear of the grid at row and column 0. The
  // source starts two pixels inside the mark: 724 + 2 - 700 = 26 and 122 + 2 - 100 = 24.
  EXPECT_TRUE(PumpUntil([&] { return WindowPixels(view).At(3, 3) == pattern.At(26, 24); }))
      << "while the lens roves, the view shows from two pixels inside the mark";
  Mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(lens); })) << "the mark stayed after the release";
  // Every pattern pixel is on the screen again as it was.
  auto clean = [&] {
    // Every third pixel is sampled to keep each poll short.
    for (int y = 0; y < 64; y += 3)
      for (int x = 0; x < 64; x += 3)
        if (ScreenAt(700 + x, 100 + y) != pattern.At(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(PumpUntil(clean, 3000));
}

// ---- the tile --------------------------------------------------------------------------------

TEST_F(Loupex, UpdateWidthFollowsTheShowOptions) {
  // "5" with only the caption clamps to size 10: 14 + 15 - 4 + 5 = 30. "100000" clamps to 200: 204
  // + 85 - 4 + 5 = 290.
  const struct {
    const char *size, *refs, *cap;
    int width, view;
  } cases[] = {
      {"100", "-1", "-1", 190, 100}, {"100", "0", "-1", 120, 100}, {"100", "-1", "0", 177, 100},
      {"100000", "-1", "-1", 290, 200}, {"abc", "-1", "-1", 190, 100}, {"5", "0", "-1", 30, 10},
  };
  for (const auto& c : cases) {
    SaveSettingA("loupex", "Gen_ZoomSize", c.size);
    SaveSettingA("loupex", "Gen_ShowColRefs", c.refs);
    SaveSettingA("loupex", "Gen_ShowCapCol", c.cap);
    lib.Recycle();
    EXPECT_EQ(ClientWidth(tile), c.width) << c.size << " " << c.refs << " " << c.cap;
    EXPECT_EQ(ClientWidth(TileView()), c.view) << c.size;
  }
  // Both off: the width stays as it was.
  SaveSettingA("loupex", "Gen_ShowColRefs", "0");
  SaveSettingA("loupex", "Gen_ShowCapCol", "0");
  lib.Recycle();
  EXPECT_EQ(ClientWidth(tile), 30);
  EXPECT_EQ(GetWindowLongPtrA(tile, GWLP_USERDATA), 0x49474541);
}

TEST_F(Loupex, HotKeysCopyTheColourUnderThePointer) {
  // Red for x below 20, and 18-52-86 to the right, so pointer x 705 and 730 fall in different
  // halves.
  ColourWindow colours(700, 100, 40, 20, [](int x, int) { return x < 20 ? RGB(255, 0, 0) : RGB(18, 52, 86); });
  SetHotKeys("Ctrl + Alt + R", "Ctrl + Alt + H", "Ctrl + Alt + C");
  const struct {
    int x;
    WORD key;
    const char* text;
    const char* line;
  } cases[] = {
      {705, 'R', "255-0-0", "Captured (RGB):255-0-0"},   {705, 'H', "FF0000", "Captured (HEX):FF0000"},
      {705, 'C', "clRed", "Captured (TCOL):clRed"},      {730, 'C', "$00563412", "Captured (TCOL):$00563412"},
      {730, 'R', "18-52-86", "Captured (RGB):18-52-86"}, {730, 'H', "123456", "Captured (HEX):123456"},
  };
  for (const auto& c : cases) {
    MoveTo(c.x, 110);
    ClearClipboard();
    Keys({VK_CONTROL, VK_MENU, c.key});
    EXPECT_TRUE(PumpUntil([&] { return ClipboardText() == c.text; })) << c.text << " got " << ClipboardText();
    EXPECT_NE(ConsoleLog().find(c.line), std::string::npos) << c.line;
  }
  // The big window was made for the history, not shown.
  ASSERT_TRUE(Big());
  EXPECT_FALSE(IsWindowVisible(Big()));
}

TEST_F(Loupex, UnwritableConsoleLogNeverStopsTheCopy) {
  ColourWindow red(700, 100, 20, 20, [](int, int) { return RGB(255, 0, 0); });
  // A directory at console.log's path makes the log unwritable, but the copy must still reach the
  // clipboard.
  ASSERT_TRUE(CreateDirectoryA(BinPath("console.log").c_str(), nullptr));
  SetHotKeys("none", "none", "Ctrl + Alt + C");
  MoveTo(710, 110);
  Keys({VK_CONTROL, VK_MENU, 'C'});
  EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "clRed"; }));
  RemoveDirectoryA(BinPath("console.log").c_str());
}

TEST_F(Loupex, StrayHotKeyTextsRegisterNothing) {
  // Each stray text leaves its combination free for anyone else.
  SetHotKeys("NONE", "Ctrl + ", "Z");
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Each probe registration succeeds only if the tile left that combination free.
  EXPECT_TRUE(RegisterHotKey(probe, 1, 0, 'E')) << "a bare E was taken";
  EXPECT_TRUE(RegisterHotKey(probe, 2, MOD_CONTROL, VK_SPACE)) << "Ctrl+Space was taken";
  EXPECT_TRUE(RegisterHotKey(probe, 3, 0, 'Z')) << "a bare Z was taken";
  // A combination already held elsewhere stays inactive and the tile still loads.
  DebugLog log;
  SetHotKeys("Ctrl + Alt + R", "none", "Ctrl + Space");
  // Registration fails here because the tile holds Ctrl+Alt+R.
  EXPECT_TRUE(RegisterHotKey(probe, 4, MOD_CONTROL | MOD_ALT, 'R') == FALSE) << "the tile should hold Ctrl+Alt+R";
  UnregisterHotKey(probe, 4);
  DestroyWindow(probe);
  SetHotKeys("Ctrl + Alt + E", "none", "none");
  HWND holder = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The module is closed so the holder can take Ctrl+Alt+E before the tile starts and tries it.
  lib.CloseModule();
  ASSERT_TRUE(RegisterHotKey(holder, 5, MOD_CONTROL | MOD_ALT, 'E'));
  DebugLog after;
  tile = lib.StartModuleEx(slot.hwnd());
  // The refused key is reported through the debug channel at level 2 while the tile still loads.
  EXPECT_TRUE(after.Has("loupex: ", "Hot key \"Ctrl + Alt + E\" is held by another program", 2));
  UnregisterHotKey(holder, 5);
  DestroyWindow(holder);
}

TEST_F(Loupex, AboutFromTheTilesMenu) {
  DialogAnswerer answerer({Expect("About loupex").Press(IDOK)});
  std::thread chooser = ChooseMenuItem(1);  // "About"
  // WM_CONTEXTMENU is sent synchronously and the menu loop blocks here, so the chooser thread
  // presses the keys and the answerer dismisses the About box.
  SendMessageA(tile, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tile), MAKELPARAM(20, 20));
  chooser.join();
  EXPECT_TRUE(answerer.WaitAll());
  ASSERT_EQ(answerer.Answered(), 1u);
  EXPECT_NE(answerer.Seen(0).Text().find("3.0.0.0"), std::string::npos) << answerer.Seen(0).Text();
}

// ---- the big window --------------------------------------------------------------------------

TEST_F(Loupex, BigViewHidesOnlyWithThePointerStrictlyInside) {
  HWND big = OpenBig();
  ASSERT_TRUE(big);
  RECT r;
  GetWindowRect(big, &r);
  // GetWindowRect's left is on the window's edge, which counts as outside; only left + 1 is
  // strictly inside.
  MoveTo(r.left, r.top + 50);  // on the edge: outside
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(BigView()) != FALSE; }));
  PumpFor(100);
  EXPECT_TRUE(IsWindowVisible(BigView()));
  MoveTo(r.left + 1, r.top + 50);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(BigView()); }));
  MoveTo(r.left - 1, r.top + 50);
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(BigView()) != FALSE; }));
}

TEST_F(Loupex, BigWindowOpensWithItsStoredLook) {
  // Opacity 300 clamps to 255, width 0 to 150 (window 152), height 100000 to the screen height,
  // and Left -5000 is wholly off screen, so it comes back to 0.
  SaveSettingA("loupex", "Gen_ZoomTrans", "300");
  SaveSettingA("loupex", "Width", "0");
  SaveSettingA("loupex", "Height", "100000");
  SaveSettingA("loupex", "Left", "-5000");
  SaveSettingA("loupex", "Top", "20");
  HWND big = OpenBig();
  ASSERT_TRUE(big);
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(big, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 255);
  EXPECT_EQ(GetWindowLongPtrA(big, GWLP_USERDATA), 0x49474541);
  RECT r;
  GetWindowRect(big, &r);
  EXPECT_EQ(r.right - r.left, 152);
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYSCREEN) + 2);
  EXPECT_EQ(r.left, 0) << "a window wholly off the screen comes back";
  // The clamped sizes are written back to the store.
  EXPECT_EQ(RawSetting("loupex", "Width"), "150");
  EXPECT_EQ(RawSetting("loupex", "Height"), std::to_string(GetSystemMetrics(SM_CYSCREEN)));

  // Closing by a right press on the title, then opening again with another opacity.
  DebugLog log;
  SendMessageA(big, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(kTitlePoint.x, kTitlePoint.y));
  EXPECT_FALSE(IsWindowVisible(big));
  // With no picker open, the close still logs this line at level 2.
  EXPECT_TRUE(log.Has("loupex: ", "error closing colpicker", 2));
  SaveSettingA("loupex", "Gen_ZoomTrans", "128");
  SaveSettingA("loupex", "Height", "200");
  // The same window handle is reused, so `big` is queried again.
  OpenBig();
  ASSERT_TRUE(GetLayeredWindowAttributes(big, nullptr, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
}

TEST_F(Loupex, TitleDragMovesAndStoresThePlace) {
  HWND big = OpenBig();
  ASSERT_TRUE(big);
  RECT before;
  GetWindowRect(big, &before);
  MoveTo(before.left + kTitlePoint.x + 1, before.top + kTitlePoint.y + 1);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  std::atomic<bool> done{false};
  // The system's move loop runs inside the press; the rest of the drag comes from outside it.
  std::thread mover([&] {
    for (int i = 1; i <= 10; ++i) {
      Sleep(20);
      // Ten steps of (5, 3) add up to the expected offset of (50, 30).
      Mouse(MOUSEEVENTF_MOVE, before.left + kTitlePoint.x + 1 + 5 * i, before.top + kTitlePoint.y + 1 + 3 * i);
    }
    Sleep(50);
    Mouse(MOUSEEVENTF_LEFTUP);
    done = true;
  });
  // The release alone is not enough; the stored Left shows that the move finished.
  PumpUntil([&] { return done.load() && RawSetting("loupex", "Left") != "" ; }, 5000);
  mover.join();
  RECT after;
  GetWindowRect(big, &after);
  EXPECT_EQ(after.left - before.left, 50);
  EXPECT_EQ(after.top - before.top, 30);
  EXPECT_EQ(RawSetting("loupex", "Left"), std::to_string(after.left));
  EXPECT_EQ(RawSetting("loupex", "Top"), std::to_string(after.top));
}

TEST_F(Loupex, ZoomEdgesAndHistory) {
  HWND big = OpenBig();
  ASSERT_TRUE(big);
  Press(1);
  Press(1);  // at 1 already: stays, and still says so
  for (int i = 0; i < 21; ++i) Press(0);  // up to 20, then once more at 20
  // The wheel takes the zoom from 20 to 22, and the next Press(0) logs 23.
  SendMessageA(BigView(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);  // the wheel goes past 20
  Press(0);
  const std::string log = ConsoleLog();
  EXPECT_NE(log.find("Zoom Out: (1)\r\n"), std::string::npos);
  EXPECT_EQ(log.find("Zoom Out: (0)"), std::string::npos);
  EXPECT_NE(log.find("Zoom In: (20)\r\n"), std::string::npos);
  EXPECT_EQ(log.find("Zoom In: (21)"), std::string::npos);
  EXPECT_NE(log.find("Zoom In: (23)\r\n"), std::string::npos) << "a wheel zoom above 20 keeps rising";
  // Every line stamped "dd/mm/yy hh:mm:ss->" in the system's separators (these are Wine's).
  const std::regex line(R"(\d\d/\d\d/\d\d \d\d:\d\d:\d\d->Zoom (In|Out): \(\d+\))");
  int lines = 0;
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2, ++lines)
    EXPECT_TRUE(std::regex_match(log.substr(at, end - at), line)) << log.substr(at, end - at);
  // 24 is the number of Press calls: two out, twenty-one in, then one more in.
  EXPECT_EQ(lines, 24);
  // The history box holds the same lines.
  HWND hist = Child(big, "Edit");
  std::string shown(size_t(GetWindowTextLengthA(hist)) + 1, '\0');
  GetWindowTextA(hist, shown.data(), int(shown.size()));
  // The history box lacks the log's final line break.
  EXPECT_EQ(shown.c_str() + std::string("\r\n"), log);
}

// ---- settings --------------------------------------------------------------------------------

TEST_F(Loupex, HotKeyRecordedInSettingsIsUsedByTheTile) {
  ColourWindow red(700, 100, 20, 20, [](int, int) { return RGB(255, 0, 0); });
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  ASSERT_TRUE(settings);
  // A second StartSettings returns the same window.
  EXPECT_EQ(reinterpret_cast<HWND>(lib.Call("StartSettings")), settings);
  // Item 34 is the fifth hot key's check box and 44 its edit.
  HWND box = Item(settings, 34), edit = Item(settings, 44);  // the fifth: TCOL
  EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(edit));
  SendMessageA(box, BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(edit));
  SetForegroundWindow(settings);
  SetFocus(edit);
  Keys({'K'});  // a bare key is not recorded
  Keys({VK_CONTROL, VK_MENU, 'T'});
  char text[64] = "";
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowTextA(edit, text, sizeof text);
    return std::string(text) == "Ctrl + Alt + T";
  })) << text;
  // Ok writes the settings and hides the window; the tile then uses the new hot key without a
  // restart.
  SendMessageA(Item(settings, IDOK), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(settings));
  EXPECT_EQ(RawSetting("loupex", "HK_ColCapTtCOL"), "Ctrl + Alt + T");

  MoveTo(710, 110);
  Keys({VK_CONTROL, VK_MENU, 'T'});
  EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "clRed"; }));

  // Unchecked: written as "none", and the combination is free again.
  lib.Call("StartSettings");
  // Clicking again unchecks the box, so Ok writes "none" and the tile gives up Ctrl+Alt+T.
  SendMessageA(box, BM_CLICK, 0, 0);
  SendMessageA(Item(settings, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(RawSetting("loupex", "HK_ColCapTtCOL"), "none");
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(RegisterHotKey(probe, 1, MOD_CONTROL | MOD_ALT, 'T'));
  DestroyWindow(probe);
}

TEST_F(Loupex, SettingsWriteSizesAsTheirValueLabels) {
  SaveSettingA("loupex", "Gen_ZoomSize", "100000");
  SaveSettingA("loupex", "Gen_ZoomTrans", "-1");
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  ASSERT_TRUE(settings);
  // "100000" shows as the slider's maximum of 200, and the opacity "-1" is written back as 0.
  EXPECT_EQ(SendMessageA(Item(settings, 11), TBM_GETPOS, 0, 0), 200);
  SendMessageA(Item(settings, 11), TBM_SETPOS, TRUE, 150);
  SendMessageA(settings, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(Item(settings, 11)));
  SendMessageA(Item(settings, 16), BM_CLICK, 0, 0);  // Show Col Refs off
  SendMessageA(Item(settings, IDOK), BM_CLICK, 0, 0);
  EXPECT_EQ(RawSetting("loupex", "Gen_ZoomSize"), "150");
  EXPECT_EQ(RawSetting("loupex", "Gen_ZoomTrans"), "0");
  EXPECT_EQ(RawSetting("loupex", "Gen_ShowColRefs"), "0");
  EXPECT_EQ(RawSetting("loupex", "HK_TakeScreenshot"), "none");
  // Size 150 with the caption only: 154 + 15 - 4 + 5 = 170.
  EXPECT_EQ(ClientWidth(tile), 170) << "Ok lays the tile out again";
  // Cancel writes nothing.
  lib.Call("StartSettings");
  SendMessageA(Item(settings, 17), BM_CLICK, 0, 0);
  SendMessageA(Item(settings, IDCANCEL), BM_CLICK, 0, 0);
  // Item 17 was toggled, but Cancel leaves the value the earlier Ok wrote.
  EXPECT_EQ(RawSetting("loupex", "Gen_FlatControls"), "0");
}

// ---- colour picker ---------------------------------------------------------------------------

TEST_F(Loupex, PickerStoresDraggedSwatchAndCopiesReadouts) {
  ColourWindow red(700, 100, 20, 20, [](int, int) { return RGB(255, 0, 0); });
  // An unreadable col4 makes that swatch white.
  SaveSettingA("loupex", "col4", "$GGGGGG");
  OpenBig();
  Press(4);
  HWND picker = Picker();
  ASSERT_TRUE(picker && IsWindowVisible(picker));
  EXPECT_EQ(GetWindowLongPtrA(picker, GWLP_USERDATA), 0x49474541);

  // Before any swatch, the readouts say "0".
  RECT pr;
  GetWindowRect(picker, &pr);
  // A click on the readout opens its menu. With no swatch chosen yet, the TCOLOR item copies "0".
  MoveTo(pr.left + 151, pr.top + 88);
  std::thread chooser = ChooseMenuItem(2);  // "COPY TCOLOR"
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "0"; }));
  chooser.join();
  EXPECT_NE(ConsoleLog().find("Captured (TCOL):0"), std::string::npos);

  // Swatch 3 (x 52) dragged onto red and let go there.
  MoveTo(pr.left + 56, pr.top + 104);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  MoveTo(705, 105);
  MoveTo(710, 110);
  Mouse(MOUSEEVENTF_LEFTUP);
  // The colour under the release is stored as a literal under Col3.
  EXPECT_TRUE(PumpUntil([] { return RawSetting("loupex", "Col3") == "clRed"; }));
  EXPECT_TRUE(PumpUntil([&] { return WindowPixels(picker).At(58, 106) == RGB(255, 0, 0); }));
  EXPECT_EQ(WindowPixels(picker).At(74, 106), RGB(255, 255, 255)) << "an unreadable col4 shows white";

  MoveTo(pr.left + 151, pr.top + 88);
  chooser = ChooseMenuItem(1);  // "Copy HEX"
  Mouse(MOUSEEVENTF_RIGHTDOWN);
  Mouse(MOUSEEVENTF_RIGHTUP);
  EXPECT_TRUE(PumpUntil([] { return ClipboardText() == "FF0000"; }));
  chooser.join();

  // A right press on the big window's title closes the picker with it.
  SendMessageA(Big(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(kTitlePoint.x, kTitlePoint.y));
  EXPECT_FALSE(IsWindowVisible(picker));
}

// The picker and the settings window live until the plug-in closes: closing them only hides.
TEST_F(Loupex, ClosingThePickerAndTheSettingsOnlyHidesThem) {
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  ASSERT_TRUE(settings && IsWindowVisible(settings));
  SendMessageA(settings, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(settings));
  EXPECT_FALSE(IsWindowVisible(settings));
  EXPECT_EQ(reinterpret_cast<HWND>(lib.Call("StartSettings")), settings);
  EXPECT_TRUE(IsWindowVisible(settings));

  OpenBig();
  Press(4);
  HWND picker = Picker();
  ASSERT_TRUE(picker && IsWindowVisible(picker));
  SendMessageA(picker, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(picker));
  EXPECT_FALSE(IsWindowVisible(picker));
  Press(4);
  EXPECT_EQ(Picker(), picker);
  EXPECT_TRUE(IsWindowVisible(picker));
}

// The picker paints in the colours the tile loaded, and follows them when the tile reloads.
TEST_F(Loupex, PickerPaintsInTheTilesColours) {
  // The colour scheme settings are cleared on entry and again on every exit, so no other test sees
  // red.
  struct Scheme {
    Scheme() { ClearSettingsModule("ColorScheme"); }
    ~Scheme() { ClearSettingsModule("ColorScheme"); }
  } restore;
  SaveSettingA("ColorScheme", "WorkareaBack", "clRed");
  lib.Recycle();
  OpenBig();
  Press(4);
  HWND picker = Picker();
  ASSERT_TRUE(picker && IsWindowVisible(picker));
  const POINT back{2, 50};  // beside the view's frame
  EXPECT_TRUE(PumpUntil([&] { return WindowPixels(picker).At(back.x, back.y) == RGB(255, 0, 0); }));

  SaveSettingA("ColorScheme", "WorkareaBack", "clBlue");
  lib.Recycle();
  // The picker does not repaint by itself after the reload, so it is forced to.
  InvalidateRect(picker, nullptr, TRUE);
  EXPECT_TRUE(PumpUntil([&] { return WindowPixels(picker).At(back.x, back.y) == RGB(0, 0, 255); }));
}

// ---- closing ---------------------------------------------------------------------------------

int ThreadWindowCount() {
  // Counts the windows owned by the calling thread, the same thread the plug-in's windows run on.
  int n = 0;
  struct Visit {
    static BOOL CALLBACK Count(HWND, LPARAM p) { return ++*reinterpret_cast<int*>(p), TRUE; }
  };
  EnumThreadWindows(GetCurrentThreadId(), &Visit::Count, reinterpret_cast<LPARAM>(&n));
  return n;
}

TEST_F(Loupex, CloseModuleFreesEverythingEveryTime) {
  const char* keys[5] = {"HK_TakeScreenshot", "HK_TakeRegion", "HK_ColCapRGB", "HK_ColCapHEX", "HK_ColCapTtCOL"};
  const char* texts[5] = {"Ctrl + Alt + 1", "Ctrl + Alt + 2", "Ctrl + Alt + 3", "Ctrl + Alt + 4", "Ctrl + Alt + 5"};
  for (int i = 0; i < 5; ++i) SaveSettingA("loupex", keys[i], texts[i]);
  lib.CloseModule();
  const int windows_before = ThreadWindowCount();
  const int handles_before = quarnel::testing::OwnHandleCount();
  // Twenty start and close cycles with the big window, the picker and the settings window all
  // opened. After each close all five combinations must be free and no big window or picker may
  // remain.
  for (int cycle = 0; cycle < 20; ++cycle) {
    tile = lib.StartModuleEx(slot.hwnd());
    ASSERT_TRUE(tile);
    OpenBig();
    Press(4);
    lib.Call("StartSettings");
    ASSERT_TRUE(Picker());
    lib.CloseModule();
    EXPECT_FALSE(Big());
    EXPECT_FALSE(Picker());
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < 5; ++i) {
      EXPECT_TRUE(RegisterHotKey(probe, i + 1, MOD_CONTROL | MOD_ALT, '1' + i)) << "HK" << i + 1 << " still held";
      UnregisterHotKey(probe, i + 1);
    }
    DestroyWindow(probe);
  }
  PumpFor(50);
  const int handles_after = quarnel::testing::OwnHandleCount();
  EXPECT_EQ(ThreadWindowCount(), windows_before);
  // A growth of two handles is allowed over the twenty cycles.
  EXPECT_LE(handles_after, handles_before + 2);
  // TearDown calls CloseModule, so a module must be running.
  tile = lib.StartModuleEx(slot.hwnd());  // for TearDown
}

}  // namespace
