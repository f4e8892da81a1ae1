// The skinned push button on real windows: its face, frame and edges pixel by pixel, its caption
// colour from the scheme, the scheme broadcast, pressing and the modal result it hands its form.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "skin/quarn_button.h"
#include "skin_fixture.h"
#include "testing/pixels.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::skin;
using namespace quarnel::skin::test;
using quarnel::testing::PumpFor;
using quarnel::testing::PumpUntil;
using quarnel::testing::WindowPixels;

// Pure, distinct colours, so each pixel read back tells which part of the button painted it.
constexpr COLORREF kTop = RGB(255, 0, 0), kBottom = RGB(0, 0, 255), kFace = RGB(0, 255, 0);
constexpr COLORREF kFrame = RGB(255, 255, 0), kHostBack = RGB(64, 64, 64), kBlack = RGB(0, 0, 0);

// Greys make every channel of a gradient band equal, so one number checks the whole colour.
COLORREF Grey(int v) { return RGB(v, v, v); }

class ButtonTest : public ::testing::Test {
 protected:
  // The stored scheme is wiped before and after each test, so a scheme one test stores cannot
  // colour the next.
  void SetUp() override { quarnel::testing::ClearSettingsModule("ColorScheme"); }
  void TearDown() override { quarnel::testing::ClearSettingsModule("ColorScheme"); }
  // unique_ptr keeps each button at a fixed address as the vector grows, so the references Add
  // returns stay valid. The colours are set after creation, and each one triggers a repaint.
  TQuarnButton& Add(int x, int y, int w, int h) {
    buttons.push_back(std::make_unique<TQuarnButton>());
    buttons.back()->CreateIn(host.hwnd(), x, y, w, h);
    buttons.back()->SetTopColor(kTop);
    buttons.back()->SetBottomColor(kBottom);
    buttons.back()->SetColor(kFace);
    buttons.back()->SetBorderColor(kFrame);
    return *buttons.back();
  }
  // Pumps messages so the invalidations the setters caused are painted before pixels are read.
  static void Settle() { PumpFor(60); }
  HostForm host{300, 120, kHostBack};
  std::vector<std::unique_ptr<TQuarnButton>> buttons;
};

TEST(GradientBands, RoundLikeMulDivAndWrapEachChannel) {
  struct Case {
    COLORREF start, end;
    int band;
    COLORREF expected;
  } cases[] = {
      {Grey(0), Grey(255), 0, Grey(0)},
      {Grey(0), Grey(255), 255, Grey(255)},
      {Grey(0), Grey(100), 128, Grey(50)},    // 128 * 100 / 255 = 50.2
      {Grey(0), Grey(100), 130, Grey(51)},    // 50.98
      {Grey(100), Grey(0), 128, Grey(50)},    // 100 - 50.2, halves and all rounded away from zero
      {RGB(10, 200, 0), RGB(20, 100, 255), 255, RGB(20, 100, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(GradientBandColor(c.start, c.end, c.band), c.expected) << c.band;
  int first, last;
  // 4*22/256 = 0.34 and 5*22/256 = 0.43 both round to 0, so band 4 is empty.
  GradientBandSpan(22, 4, first, last);
  EXPECT_EQ(first, last);  // an empty band paints nothing
  GradientBandSpan(22, 5, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 1);  // 5 * 22 / 256 = 0.43 and 6 * 22 / 256 = 0.52, rounded
  GradientBandSpan(22, 6, first, last);
  // 6*22/256 = 0.52 rounds to 1, so band 6 starts where band 5 ended.
  EXPECT_EQ(first, 1);
}

TEST(ContrastText, BlackOnLightWhiteOnDark) {
  // 200 + 200 + 0 = 400, over 384.
  EXPECT_EQ(ContrastTextColor(RGB(200, 200, 0)), kBlack);      // 400
  EXPECT_EQ(ContrastTextColor(RGB(128, 128, 128)), RGB(255, 255, 255));  // 384 is not over
  EXPECT_EQ(ContrastTextColor(RGB(129, 128, 128)), kBlack);
}

// Black to white over 22 rows, no frame: each row takes the one band whose span holds it.
TEST_F(ButtonTest, VerticalGradientRowsWithoutFrame) {
  // With start 0 and end 255, band i has grey i, so each row's level is the index of the one
  // non-empty band holding it. Row 0 falls in band 5 (span 0..1), and row 21 in band 250
  // (MulDiv(250,22,256) = 21, MulDiv(251,22,256) = 22).
  const int levels[22] = {5, 17, 29, 40, 52, 63, 75, 87, 98, 110, 122, 133, 145, 157, 168, 180, 191, 203, 215, 226, 238, 250};
  TQuarnButton& b = Add(10, 10, 30, 22);
  b.SetDrawBorder(false);
  b.SetStartColor(Grey(0));
  b.SetEndColor(Grey(255));
  b.SetGradientStyle(GradientStyle::gsVertical);
  // The edges lie on the first and last rows; give them the rows' own greys.
  b.SetTopColor(Grey(5));
  b.SetBottomColor(Grey(250));
  Settle();
  WindowPixels px(b.hwnd());
  for (int y = 0; y < 22; ++y) EXPECT_EQ(px.At(15, y), Grey(levels[y])) << "row " << y;
}

TEST_F(ButtonTest, HorizontalGradientRunsAcrossTheColumns) {
  // At 256 wide, band x is exactly column x and its channel value is x, giving RGB(x,0,x). Columns
  // 0 and 255 are skipped because the edge covers them.
  TQuarnButton& b = Add(10, 10, 256, 20);
  b.SetDrawBorder(false);
  b.SetStartColor(RGB(0, 0, 0));
  b.SetEndColor(RGB(255, 0, 255));
  b.SetGradientStyle(GradientStyle::gsHorizontal);
  Settle();
  WindowPixels px(b.hwnd());
  for (int x : {1, 100, 200, 254}) EXPECT_EQ(px.At(x, 10), RGB(x, 0, x)) << x;
}

// Both buttons keep the default border. The flat one frames in border colour, the gradient one in
// black.
TEST_F(ButtonTest, FrameIsBorderColorFlatAndBlackOverAGradient) {
  TQuarnButton& flat = Add(10, 10, 30, 22);
  TQuarnButton& grad = Add(50, 10, 30, 22);
  grad.SetStartColor(Grey(0));
  grad.SetEndColor(Grey(255));
  grad.SetGradientStyle(GradientStyle::gsVertical);
  Settle();
  WindowPixels f(flat.hwnd()), g(grad.hwnd());
  // The four corners and two side midpoints cover the whole outer ring.
  for (POINT p : {POINT{0, 0}, POINT{29, 0}, POINT{0, 21}, POINT{29, 21}, POINT{15, 0}, POINT{0, 11}}) {
    EXPECT_EQ(f.At(p.x, p.y), kFrame) << p.x << "," << p.y;
    EXPECT_EQ(g.At(p.x, p.y), kBlack) << p.x << "," << p.y;
  }
  // Edges one pixel in; the flat face inside them.
  EXPECT_EQ(f.At(10, 1), kTop);
  // The top and left edge sides use the top colour, the right and bottom sides the bottom colour,
  // and the face starts two pixels in.
  EXPECT_EQ(f.At(1, 10), kTop);
  EXPECT_EQ(f.At(28, 10), kBottom);
  EXPECT_EQ(f.At(10, 20), kBottom);
  EXPECT_EQ(f.At(15, 11), kFace);
  EXPECT_EQ(g.At(10, 1), kTop);
  EXPECT_EQ(g.At(10, 20), kBottom);
}

// The inner rectangle keeps out the frame and edge rings, so InkBox measures only the caption's
// pixels against the face.
TEST_F(ButtonTest, PressedSwapsTheEdgesAndMovesTheCaption) {
  TQuarnButton& b = Add(10, 10, 60, 24);
  b.SetCaption("OK");
  b.SetFontColor(kBlack);
  Settle();
  RECT inner{3, 3, 57, 21};
  RECT up = InkBox(b.hwnd(), inner, kFace);
  // The button-down is sent straight to the window. The button takes capture and shows itself
  // pressed until the button-up.
  SendMessageA(b.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Settle();
  EXPECT_TRUE(b.Pressed());
  WindowPixels px(b.hwnd());
  // While pressed, the top and left sides take the bottom colour and the right and bottom sides
  // the top colour.
  EXPECT_EQ(px.At(20, 1), kBottom);
  EXPECT_EQ(px.At(1, 12), kBottom);
  EXPECT_EQ(px.At(58, 12), kTop);
  EXPECT_EQ(px.At(20, 22), kTop);
  RECT down = InkBox(b.hwnd(), inner, kFace);
  // The caption's ink moves one pixel right and one down.
  EXPECT_EQ(down.left, up.left + 1);
  EXPECT_EQ(down.top, up.top + 1);
  // The release at the same point inside the button ends the press and restores the raised edges.
  SendMessageA(b.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Settle();
  EXPECT_FALSE(b.Pressed());
  EXPECT_EQ(WindowPixels(b.hwnd()).At(20, 1), kTop);
}

TEST_F(ButtonTest, TinyButtonsPaintWithoutFault) {
  int x = 10;
  for (int size = 0; size <= 2; ++size) {
    for (GradientStyle g : {GradientStyle::gsNone, GradientStyle::gsVertical}) {
      // Sizes 0, 1 and 2 leave the face and edge empty or nearly so. The emptiness checks in Paint
      // must skip them without fault while the long caption finds no room.
      TQuarnButton& b = Add(x, 10, size, size);
      x += 10;
      b.SetGradientStyle(g);
      b.SetCaption("Cancel");
      Settle();
      // A 0 by 0 window has no pixel to read.
      if (size == 0) continue;
      // Whatever the size, the outer ring is the frame.
      EXPECT_EQ(WindowPixels(b.hwnd()).At(0, 0), g == GradientStyle::gsNone ? kFrame : kBlack);
    }
  }
}

TEST_F(ButtonTest, SchemeColoursAndCaptionContrastFollowTheBroadcast) {
  TQuarnButton& work = Add(10, 10, 40, 22);
  TQuarnButton& throb = Add(60, 10, 40, 22);
  throb.SetThrobber(true);
  // WorkareaBack sums to 660, which gives black text. ThrobberBack sums to 170, which gives white.
  ColorScheme light = SchemeA();
  light.WorkareaBack = RGB(230, 230, 200);  // light: black text
  light.ThrobberBack = RGB(40, 40, 90);     // dark: white text
  StoreScheme(light);
  // The first round applies the stored scheme by direct calls instead of the broadcast.
  work.StyleFromScheme();
  throb.StyleFromScheme();
  EXPECT_EQ(work.Color(), light.WorkareaBack);
  EXPECT_EQ(work.TopColor(), light.WorkareaLight);
  EXPECT_EQ(work.BottomColor(), light.WorkareaDark);
  EXPECT_EQ(work.StartColor(), light.WorkareaBack);
  EXPECT_EQ(work.EndColor(), light.WorkareaLight);
  EXPECT_EQ(work.FontColor(), kBlack);
  EXPECT_EQ(throb.Color(), light.ThrobberBack);
  EXPECT_EQ(throb.FontColor(), RGB(255, 255, 255));

  ColorScheme next = SchemeB();
  next.WorkareaBack = RGB(10, 10, 10);
  StoreScheme(next);
  // AutoFontColor on for work changes nothing, since it is on by default. Turning it off for throb
  // makes its own colour stick.
  work.SetAutoFontColor(true);
  throb.SetAutoFontColor(false);
  throb.SetFontColor(RGB(1, 2, 3));
  // The posted broadcast reaches each button's hidden utility window, which runs StyleFromScheme.
  // PumpUntil waits until both buttons show the new backs.
  AnnounceSchemeChange(Delivery::Post);
  ASSERT_TRUE(PumpUntil([&] { return work.Color() == next.WorkareaBack; }));
  ASSERT_TRUE(PumpUntil([&] { return throb.Color() == next.ThrobberBack; }));
  // 10 + 10 + 10 = 30 is dark, so the caption turns white.
  EXPECT_EQ(work.FontColor(), RGB(255, 255, 255));
  EXPECT_EQ(throb.FontColor(), RGB(1, 2, 3));  // AutoFontColor off: the caption keeps its colour
  Settle();
  // The default style has no gradient, so a face pixel shows WorkareaBack itself.
  EXPECT_EQ(WindowPixels(work.hwnd()).At(20, 11), next.WorkareaBack);
}

// A click hands the button's modal result to its top-level window, then runs OnClick; a press
// that leaves the button before the release is no click; the focus stays where it was.
TEST_F(ButtonTest, ClickGivesTheFormItsModalResultAndTakesNoFocus) {
  // The subclass procedure is a captureless static function, so it records into a static vector.
  // The vector is cleared first in case the test runs again.
  static std::vector<WPARAM> results;
  results.clear();
  struct Recorder {
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
      if (m == kSetModalResultMessage) results.push_back(w);
      return DefSubclassProc(h, m, w, l);
    }
  };
  // Subclassing the host records every modal result message the button sends it.
  SetWindowSubclass(host.hwnd(), Recorder::Proc, 1, 0);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 150, 10, 80, 20, host.hwnd(), nullptr, nullptr, nullptr);
  SetForegroundWindow(host.hwnd());
  // The edit holds the focus before the clicks, so the last check can show the button never took
  // it.
  SetFocus(edit);
  TQuarnButton& close = Add(10, 10, 22, 22);
  close.SetModalResult(mrCancel);
  int clicks = 0;
  close.OnClick = [&](TQuarnButton&) {
    // OnClick sees the one result already recorded, because Click sends the message synchronously
    // before calling it.
    EXPECT_EQ(results.size(), 1u);  // the form heard first
    ++clicks;
  };
  SendMessageA(close.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(close.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(clicks, 1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], WPARAM(mrCancel));
  SendMessageA(close.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The release at (50,50) lies outside the 22 by 22 button, so the press ends without a click.
  SendMessageA(close.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(GetFocus(), edit);
  // The subclass and the extra edit are removed so the host form is left as it was.
  RemoveWindowSubclass(host.hwnd(), Recorder::Proc, 1);
  DestroyWindow(edit);
}

}  // namespace
