// The skinned label on a real form: plain and embossed captions, pixel by pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "skin/color_label.h"
#include "skin_fixture.h"
#include "testing/pixels.h"
#include "testing/pump.h"

namespace {

using namespace quarnel::skin;
using namespace quarnel::skin::test;
using quarnel::testing::PumpFor;
using quarnel::testing::WindowPixels;

// The label's grey text is drawn on the host's dark green form; white serves as the top colour.
constexpr COLORREF kBack = RGB(0, 96, 0), kWhite = RGB(255, 255, 255), kGrey = RGB(128, 128, 128);
const RECT kBounds{10, 10, 110, 40};

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The label only paints once the host has it as a graphic child.
    host.AddGraphic(&label);
    host.Refresh();
  }
  // Scans the whole host window and collects the coordinates of every pixel of exactly colour c.
  std::set<std::pair<int, int>> PixelsOf(COLORREF c) const {
    WindowPixels px(host.hwnd());
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < px.height(); ++y)
      for (int x = 0; x < px.width(); ++x)
        if (px.At(x, y) == c) s.insert({x, y});
    return s;
  }

  HostForm host{200, 60, kBack};
  // A bitmap font: its pixels are exactly the text colour, with no smoothing to blur the check.
  TColorlabel label{kBounds, "Hg&W", quarnel::win::Font("MS Sans Serif", -11), kGrey};
};

TEST_F(LabelTest, DisabledCaptionIsEmbossedOnePixelDownRight) {
  label.SetTransparent(true);
  host.Refresh();
  // The enabled glyph, drawn in the font colour grey, is recorded before anything else changes.
  const auto glyph = PixelsOf(kGrey);
  ASSERT_GT(glyph.size(), 20u);
  {
    WindowPixels px(host.hwnd());
    for (int y = 0; y < px.height(); ++y)
      for (int x = 0; x < px.width(); ++x)
        ASSERT_TRUE(px.At(x, y) == kBack || px.At(x, y) == kGrey) << "unsmoothed text at " << x << "," << y;
  }

  label.SetEnabled(false);
  label.SetTopColor(kWhite);
  label.SetBottomColor(kGrey);  // repaints at once: no message loop before the check
  WindowPixels px(host.hwnd());
  for (int y = 0; y < px.height(); ++y)
    for (int x = 0; x < px.width(); ++x) {
      // A glyph pixel keeps the bottom colour, grey; a pixel whose up-left neighbour is a glyph
      // pixel shows the white top copy; every other pixel is background.
      COLORREF want = glyph.count({x, y}) ? kGrey : glyph.count({x - 1, y - 1}) ? kWhite : kBack;
      ASSERT_EQ(px.At(x, y), want) << x << "," << y;
    }
}

TEST_F(LabelTest, EmbossingWithBothColoursBlackGivesABoldShadow) {
  label.SetEnabled(false);
  host.Refresh();
  // Top and bottom colours are both black by default, so the disabled caption is all black.
  const auto black = PixelsOf(RGB(0, 0, 0));
  EXPECT_TRUE(PixelsOf(kGrey).empty()) << "the font colour is not used while disabled";
  label.SetEnabled(true);
  host.Refresh();
  const auto glyph = PixelsOf(kGrey);
  // Expected: the glyph's own pixels plus each shifted pixel that does not already fall on the
  // glyph.
  size_t expected = glyph.size();
  for (auto [x, y] : glyph)
    if (!glyph.count({x + 1, y + 1})) ++expected;
  EXPECT_EQ(black.size(), expected);
}

TEST_F(LabelTest, AmpersandsArePlainCharacters) {
  label.SetTransparent(true);
  label.SetCaption("W");
  host.Refresh();
  // InkBox gives the box of non-background pixels inside the rectangle it is given.
  const RECT w = InkBox(host.hwnd(), kBounds, kBack);
  label.SetCaption("&W");
  host.Refresh();
  const RECT amp_w = InkBox(host.hwnd(), kBounds, kBack);
  // Taken as a mnemonic mark, the ampersand would vanish and leave the W where it was.
  EXPECT_GT(amp_w.right, w.right + 3) << "the ampersand is drawn and pushes the W right";
  // Under the W itself (the rightmost columns) nothing is drawn below the letter.
  const RECT under_w{amp_w.right - (w.right - w.left), kBounds.top, amp_w.right, kBounds.bottom};
  EXPECT_EQ(InkBox(host.hwnd(), under_w, kBack).bottom, w.bottom) << "no mnemonic underline";
}

TEST_F(LabelTest, OpaqueLabelFillsWithItsColourTransparentShowsTheForm) {
  label.SetCaption("");
  host.Refresh();
  // kBounds is 100 x 30, so 3000 pixels; an empty caption leaves only the fill.
  EXPECT_EQ(WindowPixels(host.hwnd()).Count(kBack, kBounds), 100 * 30) << "the form's colour by default";
  label.SetColor(RGB(200, 0, 0));
  host.Refresh();
  EXPECT_EQ(WindowPixels(host.hwnd()).Count(RGB(200, 0, 0), kBounds), 100 * 30);
  label.SetTransparent(true);
  host.Refresh();
  // Transparent, the label draws no fill and the form's colour shows through.
  EXPECT_EQ(WindowPixels(host.hwnd()).Count(kBack, kBounds), 100 * 30);
}

TEST_F(LabelTest, LinesStackFromTheTopLeft) {
  label.SetTransparent(true);
  // Without a single-line flag, DrawTextA breaks the caption at the line feed.
  label.SetCaption("W\nW");
  host.Refresh();
  const RECT two = InkBox(host.hwnd(), kBounds, kBack);
  label.SetCaption("W");
  host.Refresh();
  const RECT one = InkBox(host.hwnd(), kBounds, kBack);
  // Both captions start at the same top, so lines stack from the top.
  EXPECT_EQ(two.top, one.top);
  EXPECT_GT(two.bottom, one.bottom + 5) << "second line below the first";
  PumpFor(1);
}

}  // namespace
