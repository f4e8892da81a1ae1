// The gauge on a real form, read back pixel by pixel.
#include "skin/gauge.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "skin_fixture.h"
#include "testing/pixels.h"

namespace {

using quarnel::skin::GaugeKind;
using quarnel::skin::TGauge;
using quarnel::skin::test::HostForm;
using quarnel::testing::WindowPixels;

// Four distinct colours, so a pixel's colour tells which of form, bar or gauge background painted
// it.
constexpr COLORREF kForm = RGB(0, 96, 0), kBar = RGB(200, 30, 30), kBack = RGB(30, 30, 200);

// SetUp gives the gauge its colours and then hands it to the host form, which paints it as a
// windowless control on every Refresh.
class GaugeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gauge.SetForeColor(kBar);
    gauge.SetBackColor(kBack);
    host.AddGraphic(&gauge);
  }
  // Bar pixels inside the border.
  int BarPixels() {
    // Refresh first so the pixels read back show the gauge's current values and not an earlier
    // paint.
    host.Refresh();
    // Counting only kBar inside the bounds leaves out the border, which keeps its default black.
    return WindowPixels(host.hwnd()).Count(kBar, gauge.bounds);
  }
  HostForm host{200, 100, kForm};
  TGauge gauge{RECT{10, 10, 112, 24}};  // 100 by 12 inside a one-pixel border
};

TEST_F(GaugeTest, TheBarCoversTheDoneShareOfTheInside) {
  // Each case expects 12 bar pixels per column. For example, 0..500 at 123 is 24.6 percent, which
  // rounds down to 24 columns. 100..200 at 150 is 50 columns. 150 and -5 fall outside the range
  // and are pulled back to 100 and 0.
  struct Case {
    long long min, max, progress;
    int bar_columns;
  } cases[] = {{0, 100, 0, 0}, {0, 100, 50, 50}, {0, 100, 100, 100}, {0, 500, 123, 24},
               {100, 200, 150, 50}, {0, 100, 150, 100} /* kept within the maximum */, {0, 100, -5, 0}};
  for (const auto& c : cases) {
    gauge.SetMinValue(c.min);
    gauge.SetMaxValue(c.max);
    gauge.SetProgress(c.progress);
    EXPECT_EQ(BarPixels(), c.bar_columns * 12) << c.min << ".." << c.max << " at " << c.progress;
  }
}

TEST_F(GaugeTest, AZeroRangeDrawsAnEmptyBar) {
  gauge.SetProgress(40);
  // With min 0, a maximum of 0 leaves an empty range. The progress of 40 is pulled down to 0 with
  // it.
  gauge.SetMaxValue(0);
  EXPECT_EQ(gauge.Progress(), 0);
  EXPECT_EQ(gauge.PercentDone(), 0);
  EXPECT_EQ(BarPixels(), 0);
  EXPECT_EQ(WindowPixels(host.hwnd()).Count(kBack, gauge.bounds), 100 * 12);
}

TEST_F(GaugeTest, AVerticalBarFillsFromTheBottomInsideABlackBorder) {
  // The bounds are 12 by 31 with a one-pixel border, which leaves inside rows 11..39. Half of 29
  // rows is 14.5, which becomes 14 rows filled from row 39 upward. Row 12 stays in the back
  // colour, and the corners (10,10) and (21,40) show the black border.
  gauge.bounds = RECT{10, 10, 22, 41};  // 10 by 29 inside the border
  gauge.SetKind(GaugeKind::VerticalBar);
  gauge.SetMaxValue(1000);
  gauge.SetProgress(500);
  host.Refresh();
  WindowPixels px(host.hwnd());
  EXPECT_EQ(px.At(15, 39), kBar);
  EXPECT_EQ(px.At(15, 12), kBack);
  EXPECT_EQ(px.Count(kBar, gauge.bounds), 10 * 14);
  EXPECT_EQ(px.At(10, 10), RGB(0, 0, 0));
  EXPECT_EQ(px.At(21, 40), RGB(0, 0, 0));
}

}  // namespace
