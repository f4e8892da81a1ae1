// The test support has to be trustworthy before anything is tested with it.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/gdi_handles.h"
#include "testing/debug_log.h"
#include "testing/fake_slot.h"
#include "testing/pixels.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace quarnel::testing {
namespace {

TEST(PumpUntil, DeliversMessagesAndTimesOut) {
  FakeSlot slot;
  // The timer callback is a plain function with no captures, so the flag it sets must be static;
  // it is reset here so a rerun starts false.
  static bool timer_seen;
  timer_seen = false;
  struct Tick {
    static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) { timer_seen = true; }
  };
  SetTimer(slot.hwnd(), 1, 30, &Tick::Proc);
  // A 30 ms timer fires within the 2000 ms only if PumpUntil dispatches the thread's messages.
  EXPECT_TRUE(PumpUntil([] { return timer_seen; }, 2000));
  KillTimer(slot.hwnd(), 1);
  DWORD start = GetTickCount();
  EXPECT_FALSE(PumpUntil([] { return false; }, 100));
  // 90 rather than 100 leaves room for the coarse steps of GetTickCount.
  EXPECT_GE(GetTickCount() - start, 90u);
}

TEST(WindowPixels, ReadsWhatTheSlotShows) {
  FakeSlot slot(10, 10, 60, 29);
  PumpFor(50);
  {
    const quarnel::win::ScreenDC dc(slot.hwnd());
    RECT r{0, 0, 20, 29};
    // The left 20 columns of the 29 rows are red, so Count expects 20 * 29 = 580 pixels.
    FillRect(dc, &r, quarnel::win::Brush(CreateSolidBrush(RGB(255, 0, 0))));
  }
  WindowPixels px(slot.hwnd());
  EXPECT_EQ(px.width(), 60);
  EXPECT_EQ(px.height(), 29);
  EXPECT_EQ(px.At(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(px.Count(RGB(255, 0, 0)), 20 * 29);
  // Column 60 is one past the right edge of a 60-pixel-wide window, so At answers CLR_INVALID.
  EXPECT_EQ(px.At(60, 0), CLR_INVALID);
}

TEST(DebugLog, ParsesTabSeparatedLinesAndSkipsBrokenOnes) {
  auto lines = DebugLog::Parse(
      "2026-01-02 03:04:05.006\tPlugin\t1\tWindow created.\r\n"
      "garbage without tabs\n"
      "2026-01-02 03:04:05.007\tOstrel\t2\tProblem <a>x</a>\twith tab\n");
  // The middle line has no tabs and is dropped; the last line's tab stays in its text because the
  // text takes everything after the third tab.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].module, "Plugin");
  EXPECT_EQ(lines[0].level, 1);
  EXPECT_EQ(lines[0].text, "Window created.");
  EXPECT_EQ(lines[1].text, "Problem <a>x</a>\twith tab");
}

TEST(Settings, ClearRemovesModuleWithSubModules) {
  SetRawSetting("TestModule", "Key", "value");
  // The sub-module is a key inside TestModule, so the checks below show that clearing reaches
  // nested keys too.
  SetRawSetting("TestModule\\Sub", "Key", "inner");
  EXPECT_EQ(RawSetting("TestModule", "Key"), "value");
  ClearSettingsModule("TestModule");
  EXPECT_EQ(RawSetting("TestModule", "Key"), "");
  EXPECT_EQ(RawSetting("TestModule\\Sub", "Key"), "");
}

}  // namespace
}  // namespace quarnel::testing
