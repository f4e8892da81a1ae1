// The song scroller: its motions as tables, and the real DLL in a slot following the fake
// player (a real window of another process) and seeking in it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/gdi_handles.h"
#include "plugin/quarnapi.h"
#include "scroll_motion.h"
#include "testing/fake_slot.h"
#include "testing/fake_winamp.h"
#include "testing/module_contract.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "testing/hidden_window.h"
#include "testing/stall_probe.h"

namespace {

using namespace quarnel::testing;
using namespace songscroll;

// ---- motions --------------------------------------------------------------------------------

ScrollState Shown(int style, int W, const std::string& title, int width) {
  ScrollState s;
  s.window_width = W;
  s.style = style;
  s.prev_style = style;
  s.NewTitle(title, width);
  return s;
}

TEST(ScrollMotion, BounceSwingsBetweenBothEnds) {
  // A text 100 pixels wider than the window, bounce style just chosen.
  ScrollState s = Shown(kBounce, 150, "long", 250);
  s.label1.left = 2;
  int lowest = 2, steps = 0;
  while (s.moving_left || steps == 0) {
    const int before = s.label1.left;
    s.Step();
    ASSERT_EQ(std::abs(s.label1.left - before), 1) << "one pixel per step";
    lowest = std::min(lowest, s.label1.left);
    ASSERT_LT(++steps, 1000);
  }
  EXPECT_EQ(lowest, -106) << "turns once below -105";
  int highest = s.label1.left;
  while (!s.moving_left) {
    s.Step();
    highest = std::max(highest, s.label1.left);
    ASSERT_LT(++steps, 2000);
  }
  EXPECT_EQ(highest, 2) << "turns back once above 1";
}

TEST(ScrollMotion, TickerBringsANewTitleInAndRunsItRound) {
  ScrollState s = Shown(kTicker, 100, "old", 60);
  for (int i = 0; i < 200; ++i) s.Step();
  ASSERT_EQ(s.label1.left, 2);
  s.NewTitle("a long new title", 300);
  EXPECT_EQ(s.label1.left, 100) << "enters just right of the window";
  EXPECT_EQ(s.label2.left, 2) << "the old title, which fits, stays at the left";
  EXPECT_FALSE(s.moving_left);
  int steps = 0;
  while (!s.moving_left && ++steps < 1000) s.Step();
  EXPECT_EQ(s.label2.text, "a long new title") << "the second copy follows the first";
  EXPECT_EQ(s.label2.left, s.label1.left + 300 + 15);
  // Running round: once the first copy has gone out at the left it comes back behind the second.
  for (int i = 0; i < 700; ++i) {
    s.Step();
    ASSERT_GE(s.label1.left, -300 - 1);
    ASSERT_GE(s.label2.left, -300 - 1);
  }
  EXPECT_FALSE(s.Settled());
}

TEST(ScrollMotion, FittingTitleSlidesInAndRests) {
  ScrollState s = Shown(kTicker, 150, "first", 41);  // odd width: the slide must still end at 2
  EXPECT_EQ(s.label1.left, -41);
  EXPECT_FALSE(s.label2.visible) << "no old title to slide out";
  int steps = 0;
  while (!s.Settled() && ++steps < 100) s.Step();
  EXPECT_EQ(s.label1.left, 2);

  s.NewTitle("second", 50);
  EXPECT_EQ(s.label2.text, "first");
  EXPECT_EQ(s.label2.left, 15);
  while (!s.Settled() && ++steps < 200) s.Step();
  EXPECT_EQ(s.label1.left, 2);
  EXPECT_FALSE(s.label2.visible) << "the old title slid out at the right";

  // Exactly as wide as the window: no motion at all.
  for (int style : {kTicker, kBounce}) {
    ScrollState exact = Shown(style, 120, "exact", 120);
    EXPECT_TRUE(exact.Settled());
    const int left = exact.label1.left;
    exact.Step();
    EXPECT_EQ(exact.label1.left, left);
  }
}

TEST(ScrollMotion, SettingsComeBackToTheirRanges) {
  const struct {
    int in, width, size, period;
  } cases[] = {{-5, 10, 4, 20}, {0, 10, 4, 0}, {7, 10, 7, 7}, {99, 99, 10, 99},
               {100, 100, 10, 20}, {601, 600, 10, 20}, {150, 150, 10, 20}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClampWidth(c.in), c.width) << c.in;
    EXPECT_EQ(ClampFontSize(c.in), c.size) << c.in;
    EXPECT_EQ(ScrollPeriod(c.in), c.period) << c.in;
  }
  EXPECT_EQ(FontName(""), "Small Fonts");
  EXPECT_EQ(FontName("Tahoma"), "Tahoma");
}

// ---- the plug-in in a slot ------------------------------------------------------------------

int ClientWidth(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r.right;
}

std::string Caption(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

class Scroller : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettingsModule("songscroll"); }
  void TearDown() override { lib.CloseModule(); }
  HWND Start() {
    main = lib.StartModuleEx(slot.hwnd());
    return main;
  }
  PluginLibrary lib{"songscroll.dll"};
  FakeSlot slot{0, 0, 700, 29};
  HWND main = nullptr;
};

TEST_F(Scroller, ModuleContract) {
  FakeSlot second(0, 40);
  ContractChecks checks;
  checks.log_module = "Plugin";
  checks.after_first_start = [&](HWND) {
    EXPECT_EQ(lib.Call("StartModule"), 0);
    EXPECT_EQ(lib.Call("StartSettingsEx"), 0);
    const auto settings = lib.Call("StartSettings");
    EXPECT_NE(settings, 0);
    EXPECT_EQ(lib.Call("StartSettings"), settings);
  };
  ExpectModuleContract(lib, slot.hwnd(), second.hwnd(), checks);
}

TEST_F(Scroller, FollowsThePlayerAndCollapsesWhenItCloses) {
  FakeWinamp fake({"4. Band - Tune - Winamp", 0, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  EXPECT_TRUE(PumpUntil([&] { return ClientWidth(main) == 150 && Caption(main) == "Band - Tune"; }, 2000))
      << ClientWidth(main) << " " << Caption(main);

  fake.SetCaption("5. Other - Song - Winamp");
  EXPECT_TRUE(PumpUntil([&] { return Caption(main) == "Other - Song"; }, 1000));

  ASSERT_TRUE(fake.Close());
  EXPECT_TRUE(PumpUntil([&] { return ClientWidth(main) == 0; }, 600)) << "collapses on the next look";
  ASSERT_TRUE(fake.Restart({"6. Back - Again - Winamp", 0, 200, 0, false}));
  EXPECT_TRUE(PumpUntil([&] { return ClientWidth(main) == 150 && Caption(main) == "Back - Again"; }, 2000));
}

// The title strip as the title alone looks in the scroller's font and colours, at rest.
std::vector<COLORREF> RestingTitle(const std::string& title, int width) {
  ColorScheme scheme{};
  LoadColorScheme(&scheme);
  using namespace quarnel::win;
  const ScreenDC screen;
  const MemoryDC dc(screen);
  const Bitmap bitmap(CreateCompatibleBitmap(screen, width, 18));
  const Selected keep_bitmap(dc, bitmap);
  LOGFONTA lf{};
  lf.lfHeight = -MulDiv(7, 96, 72);
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, "Small Fonts", LF_FACESIZE);
  const GdiObject<HFONT> font(CreateFontIndirectA(&lf));
  const Selected keep_font(dc, font);
  RECT all{0, 0, width, 18};
  FillRect(dc, &all, Brush(CreateSolidBrush(scheme.WorkareaBack)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, scheme.ThrobberDark);
  TextOutA(dc, 2, 2, title.c_str(), int(title.size()));
  std::vector<COLORREF> pixels;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  return pixels;
}

std::vector<COLORREF> TitleStrip(HWND w) {
  const WindowPixels shown(w);
  return shown.Area(RECT{0, 0, shown.width(), 18});
}

// Wherever the moving title rests, what is on screen must be exactly its text as drawn in
// place, and a new title must replace the old drawing.
TEST_F(Scroller, ShowsEachTitleAsItsTextDrawnInPlace) {
  FakeWinamp fake({"1. A - B - Winamp", 0, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PumpUntil([&] { return ClientWidth(main) == 150; }, 2000));
  const auto first = RestingTitle("A - B", 150);
  EXPECT_TRUE(PumpUntil([&] { return TitleStrip(main) == first; }, 3000)) << "the first title at rest";
  fake.SetCaption("2. Other Words - Winamp");
  const auto second = RestingTitle("Other Words", 150);
  ASSERT_NE(first, second);
  EXPECT_TRUE(PumpUntil([&] { return TitleStrip(main) == second; }, 3000)) << "the new title, drawn anew";
}

// Each step of the motion is drawn straight onto the window: at every place a long title
// reaches, running round or bouncing, what is shown must be what a full paint of that moment shows.
TEST_F(Scroller, MovingTitleShowsWhatAPaintShows) {
  FakeWinamp fake({"1. A Title Far Too Long To Stand In The Scroller's Window - Winamp", 0, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PumpUntil([&] { return ClientWidth(main) == 150; }, 2000));
  const RECT strip{0, 0, 150, 18};
  for (const char* style : {"running round", "bouncing"}) {
    if (std::string(style) == "bouncing") SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    for (int i = 0; i < 3; ++i) {
      const auto before = TitleStrip(main);
      ASSERT_TRUE(PumpUntil([&] { return TitleStrip(main) != before; }, 2000)) << style << ": the title moves";
      // No message is pumped between the two looks, so the title cannot move in between.
      const auto shown = TitleStrip(main);
      RedrawWindow(main, &strip, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      EXPECT_EQ(shown, TitleStrip(main)) << style << ", step " << i;
    }
  }
}

TEST_F(Scroller, StoppedMotionStillWatchesThePlayer) {
  SetRawSetting("songscroll", "ScrollSpeed", "0");
  FakeWinamp fake({"1. A - B - Winamp", 0, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  EXPECT_TRUE(PumpUntil([&] { return Caption(main) == "A - B"; }, 2000));
  fake.SetCaption("2. C - D - Winamp");
  EXPECT_TRUE(PumpUntil([&] { return Caption(main) == "C - D"; }, 2000)) << "the title still follows";
  ASSERT_TRUE(fake.Close());
  EXPECT_TRUE(PumpUntil([&] { return ClientWidth(main) == 0; }, 2000)) << "and the window still collapses";
}

TEST_F(Scroller, ClickAtAQuarterOfTheBarSeeksAQuarter) {
  SetRawSetting("songscroll", "Width", "403");  // bevel 400 pixels wide
  FakeWinamp fake({"1. A - B - Winamp", 10000, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PumpUntil([&] { return ClientWidth(main) == 403; }, 2000));
  // Bevel left 1, top 18: a quarter in and halfway down.
  SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1 + 100, 18 + 4));
  SendMessageA(main, WM_LBUTTONUP, 0, MAKELPARAM(1 + 100, 18 + 4));
  EXPECT_TRUE(fake.WaitForLine("WM_USER 50000 106", 2000));

  // A stream has no length: a click sends no jump.
  fake.SetLength(-1);
  fake.ClearLog();
  SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1 + 100, 18 + 4));
  PumpFor(300);
  for (const auto& line : fake.Lines()) EXPECT_EQ(line.find(" 106"), std::string::npos) << line;

  // A left press on the title switches the style and stores it.
  SendMessageA(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
  EXPECT_EQ(RawSetting("songscroll", "ScrollStyle"), "0");
}

TEST_F(Scroller, FullSpeedSliderStopsTheText) {
  FakeWinamp fake({"1. A - B - Winamp", 0, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  ASSERT_TRUE(settings);
  HWND track = GetDlgItem(settings, 12), value = GetDlgItem(settings, 13);
  EXPECT_EQ(Caption(value), "80");
  SendMessageA(track, TBM_SETPOS, TRUE, 100);
  SendMessageA(settings, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(track));
  EXPECT_EQ(Caption(value), "0");
  EXPECT_EQ(RawSetting("songscroll", "ScrollSpeed"), "0");
  SendMessageA(track, TBM_SETPOS, TRUE, 30);
  SendMessageA(settings, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(track));
  EXPECT_EQ(Caption(value), "70");
  EXPECT_EQ(RawSetting("songscroll", "ScrollSpeed"), "30");
}

// A hung player never holds the bar: a message posted to the test's own window is handled
// promptly all the while, and the window keeps its width and title.
TEST_F(Scroller, HungPlayerDoesNotFreezeTheBar) {
  FakeWinamp fake({"1. Stuck - Song - Winamp", 5000, 200, 0, false});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PumpUntil([&] { return Caption(main) == "Stuck - Song"; }, 2000));
  StallProbe probe;
  const DWORD calm = probe.LongestWait(1500);
  ASSERT_TRUE(fake.Hang());
  // The player's clock is asked on a thread of the scroller's own: the bar never waits on it.
  EXPECT_LE(probe.LongestWait(3000), StallBudget(calm));
  EXPECT_EQ(ClientWidth(main), 150);
  EXPECT_EQ(Caption(main), "Stuck - Song");
  fake.Release();
}

// Nobody sees a hidden scroller: whichever way it is hidden, it runs no timer (neither the
// motion nor the watch) and asks the player nothing; shown again, it moves and follows at once.
TEST_F(Scroller, HiddenWindowRunsNoTimerAndAsksThePlayerNothing) {
  FakeWinamp fake({"1. A Title Far Too Long To Stand In The Scroller's Window - Winamp", 0, 200, 0, true});
  ASSERT_TRUE(fake.started());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(PumpUntil([&] { return ClientWidth(main) == 150; }, 2000));
  ExpectRestsWhileHidden(slot.hwnd(), main, fake, 20);
}

}  // namespace
