// The clock through its real DLL in a real slot, and the time split as a table.
#include <windows.h>

#include <gtest/gtest.h>

#include "clock_text.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::testing;
using tickface::ClockDigits;

// In the "PM 2:05:09" row, 'P' ends the empty hours and 'M' ends the empty minutes, so every later
// digit lands in the seconds as "20509". The empty hours then pad to "0 ".
TEST(ClockSplit, TimeFormatsTable) {
  const struct {
    const char* formatted;
    ClockDigits expected;
  } cases[] = {
      {"09:05:07", {"09 ", "05", "07"}},      // hours padded by the format
      {"9:05:07", {"9 ", "05", "07"}},        // one-digit hour: digit and space, no zero
      {"14:05:09", {"14 ", "05", "09"}},
      {"2:05:09 PM", {"2 ", "05", "09"}},     // designator after the seconds is dropped
      {"02:05:09 a.m.", {"02 ", "05", "09"}},
      {"23.59.58", {"23 ", "59", "58"}},      // any separator switches groups
      {"9:5:7", {"9 ", "05", "07"}},          // one-digit minutes and seconds get a zero
      {"PM 2:05:09", {"0 ", "", "20509"}},    // a designator in front moves the scan on early
      {"", {"0 ", "", ""}},
  };
  // ClockDigits' defaulted == compares all three groups, and the formatted text is streamed into
  // the failure message so that it names the row.
  for (const auto& c : cases) EXPECT_EQ(tickface::SplitTime(c.formatted), c.expected) << c.formatted;
}

// A new Blink starts in phase 1, so the first tick shows the colon and the phases alternate from
// there.
TEST(ClockSplit, BlinkShowsOnFirstAndThirdTick) {
  tickface::Blink b;
  EXPECT_TRUE(b.Tick());
  EXPECT_FALSE(b.Tick());
  EXPECT_TRUE(b.Tick());
  EXPECT_FALSE(b.Tick());
}

TEST(ClockSplit, TimeDatePanelCommand) {
  EXPECT_EQ(tickface::WithTrailingBackslash("C:\\WINDOWS"), "C:\\WINDOWS\\");
  EXPECT_EQ(tickface::WithTrailingBackslash("C:\\WINDOWS\\"), "C:\\WINDOWS\\");
  EXPECT_EQ(tickface::WithTrailingBackslash(""), "\\");
  auto cmd = tickface::TimeDatePanel("C:\\WINDOWS\\");
  EXPECT_EQ(cmd.file, "C:\\WINDOWS\\CONTROL.EXE");
  EXPECT_EQ(cmd.parameters, "C:\\WINDOWS\\SYSTEM\\timedate.cpl");
}

// These are the colours that SetUp stores as "$00800000" and clFuchsia.
constexpr COLORREF kBack = RGB(0, 0, 128);
constexpr COLORREF kDigits = RGB(255, 0, 255);

class Clock : public ::testing::Test {
 protected:
  // Clearing first keeps scheme values left by earlier runs from changing the colours the DLL
  // reads at start.
  void SetUp() override {
    ClearSettingsModule("ColorScheme");
    SaveSettingA("ColorScheme", "WorkareaBack", "$00800000");
    SaveSettingA("ColorScheme", "ThrobberBack", "clFuchsia");
  }
  // The module is closed even when a test stopped early, so no window or timer outlives the test.
  void TearDown() override {
    clock.CloseModule();
    ClearSettingsModule("ColorScheme");
  }
  std::string Text(HWND w) {
    char buf[64] = "";
    GetWindowTextA(w, buf, sizeof buf);
    return buf;
  }
  // Front-colour pixels where the colon stands (between hours and minutes).
  int ColonPixels(HWND w, COLORREF front) { return WindowPixels(w).Count(front, RECT{36, 0, 43, 29}); }

  PluginLibrary clock{"tickface.dll"};
};

TEST_F(Clock, ModuleContract) {
  EXPECT_EQ(clock.Call("StartModule"), 0);
  EXPECT_EQ(clock.Call("StartSettingsEx"), 0);
  EXPECT_FALSE(clock.Exports("StartSettings"));

  // The contract check expects a 104 by 29 client area and log lines under "Plugin". It also calls
  // StartModule and StartSettingsEx again just before Recycle, and both must still return 0 while
  // the clock runs.
  FakeSlot first(0, 0), second(0, 100);
  ContractChecks checks;
  checks.client = {104, 29};
  checks.log_module = "Plugin";
  checks.before_recycle = [&](HWND) {
    EXPECT_EQ(clock.Call("StartModule"), 0);
    EXPECT_EQ(clock.Call("StartSettingsEx"), 0);
  };
  ExpectModuleContract(clock, first.hwnd(), second.hwnd(), checks);
}

TEST_F(Clock, CloseBeforeStartStillLogsPluginClosed) {
  DebugLog log;
  // The module is closed without any window having been started, and the close line must still be
  // logged.
  clock.CloseModule();
  EXPECT_TRUE(log.Has("Plugin", "Plugin closed", 1));
}

TEST_F(Clock, FirstTickComesSoonAfterShowAndShowsTheTime) {
  FakeSlot slot;
  // The start time is taken before StartModuleEx, so the 700 ms bound covers window creation as
  // well as the first tick.
  DWORD start = GetTickCount();
  HWND w = clock.StartModuleEx(slot.hwnd());
  // The window text stays empty until the first tick, so non-empty text means that tick has run.
  ASSERT_TRUE(PumpUntil([&] { return !Text(w).empty(); }, 3000));
  // About 50 ms, certainly not the full second of the later ticks.
  EXPECT_LT(GetTickCount() - start, 700u);

  char formatted[64];
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, formatted, sizeof formatted);
  ClockDigits now = tickface::SplitTime(formatted);
  std::string shown = Text(w);
  // Only the hours and the colon are compared, so a tick between the two reads matters only at an
  // hour change. With hours "14 " the text must begin "14 :" and be 9 characters long.
  EXPECT_EQ(shown.substr(0, now.hours.size() + 1), now.hours + ":");
  EXPECT_EQ(shown.size(), now.hours.size() + 6);

  PumpFor(50);
  WindowPixels px(w);
  // The point (102, 2) lies right of the digits, so it shows the WorkareaBack background.
  EXPECT_EQ(px.At(102, 2), kBack);
  EXPECT_GT(px.Count(kDigits), 50) << "digits are drawn in ThrobberBack";
  EXPECT_GT(px.Count(RGB(0, 0, 0)), 20) << "shadows stay black";
}

TEST_F(Clock, ColonBlinksVisibleHiddenVisible) {
  FakeSlot slot;
  HWND w = clock.StartModuleEx(slot.hwnd());
  ASSERT_TRUE(PumpUntil([&] { return !Text(w).empty(); }, 3000));
  PumpFor(30);
  int shown = ColonPixels(w, kDigits);
  EXPECT_GT(shown, 0) << "colon visible on the first tick";
  // Ticks come one second apart, so the 2.5 s waits each leave room for one phase change.
  EXPECT_TRUE(PumpUntil([&] { return ColonPixels(w, kDigits) < shown; }, 2500)) << "hidden on the second";
  EXPECT_TRUE(PumpUntil([&] { return ColonPixels(w, kDigits) == shown; }, 2500)) << "visible on the third";
}

TEST_F(Clock, RecycleRecoloursWithoutResettingTheBlink) {
  FakeSlot slot;
  HWND w = clock.StartModuleEx(slot.hwnd());
  ASSERT_TRUE(PumpUntil([&] { return !Text(w).empty(); }, 3000));
  PumpFor(30);
  const int shown = ColonPixels(w, kDigits);
  ASSERT_GT(shown, 0);

  // The colon is visible, so the phase now says "hide on the next tick".
  const COLORREF back2 = RGB(0, 128, 0), digits2 = RGB(255, 255, 0);
  SaveSettingA("ColorScheme", "WorkareaBack", "clGreen");
  SaveSettingA("ColorScheme", "ThrobberBack", "clYellow");
  // The pixels are read straight after Recycle, with no pumping, so the new colours must already
  // be painted when the call returns.
  clock.Recycle();
  WindowPixels px(w);
  EXPECT_EQ(px.At(102, 2), back2);
  EXPECT_GT(px.Count(digits2), 50);
  // Not one pixel in the old digit colour may remain, not even in the shadows or the colon.
  EXPECT_EQ(px.Count(kDigits), 0);
  const int shown2 = ColonPixels(w, digits2);
  EXPECT_GT(shown2, 0);
  // If Recycle had reset the phase to 1, the next tick would show the colon again and the count
  // would never drop.
  EXPECT_TRUE(PumpUntil([&] { return ColonPixels(w, digits2) < shown2; }, 2500))
      << "the tick after Recycle hides the colon: the phase was kept";
}

}  // namespace
