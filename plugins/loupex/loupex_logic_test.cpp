// The magnifier's arithmetic and texts as tables: view geometry and grid, the tile's layout,
// clamped settings, readouts, the hot-key rule and the history stamp.
#include <gtest/gtest.h>

#include <vector>

#include "loupex_logic.h"
#include "view_geometry.h"

namespace {

using namespace loupex;
using quarnel::fx::PixelView;
using quarnel::fx::Rgb;

// Top-down 32-bit pixels, 4 bytes each with a stride of width * 4, all set to fill.
struct Pixels {
  Pixels(int w, int h, Rgb fill) : width(w), height(h), data(std::size_t(w) * h * 4) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) view().Set(x, y, fill);
  }
  PixelView view() { return PixelView{data.data(), width, height, std::ptrdiff_t(width) * 4}; }
  int width, height;
  std::vector<std::uint8_t> data;
};

TEST(ViewGeometry, GridLinesAtMultiplesOfTheZoom) {
  const Rgb fill = quarnel::fx::MakeRgb(10, 20, 30);
  // Zoom 7 divides neither 40 nor 30, so lines also stop short of the edges.
  for (int z : {6, 12, 7}) {
    Pixels p(40, 30, fill);
    WriteGrid(p.view(), z);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        // At (0, 0) both rules apply; the column rule gives light, since y = 0 is even.
        const bool on_row = y % z == 0, on_col = x % z == 0;
        Rgb want = fill;
        // Vertical lines are written last: where they cross a row, their own parity wins.
        if (on_col)
          want = (y & 1) ? kGridDark : kGridLight;
        else if (on_row)
          want = (x & 1) ? kGridDark : kGridLight;
        ASSERT_EQ(p.view().At(x, y), want) << "zoom " << z << " at " << x << "," << y;
      }
    }
  }
  // The grid shows only with the option on and a zoom above 5.
  EXPECT_FALSE(GridShown(true, 5));
  EXPECT_TRUE(GridShown(true, 6));
  EXPECT_FALSE(GridShown(false, 12));
}

TEST(ViewGeometry, SourceExtentRoundsUp) {
  const struct {
    Size view;
    int zoom;
    Size extent;
  } cases[] = {
      {{100, 25}, 1, {100, 25}}, {{100, 25}, 5, {20, 5}}, {{100, 25}, 6, {17, 5}},
      {{400, 300}, 12, {34, 25}}, {{51, 76}, 6, {9, 13}}, {{0, 0}, 3, {0, 0}},
      {{10, 10}, 0, {10, 10}},  // a zoom of 0 counts as 1
  };
  for (const auto& c : cases) EXPECT_EQ(SourceExtent(c.view, c.zoom), c.extent) << c.view.cx << "x" << c.view.cy << " z" << c.zoom;
}

// A negative delta zooms in by 2 and a positive one out by 2, never below 1: 3 gives 1, and 0
// counts as 1, so zooming in from 0 gives 3. The wheel passes 20, where 20 gives 22, and 0xFFFF
// does not wrap.
TEST(ViewGeometry, WheelAndZoomEdges) {
  const struct {
    std::uint16_t zoom;
    int delta;
    std::uint16_t after;
  } cases[] = {
      {2, -120, 4}, {2, 120, 1}, {1, 120, 1}, {3, 120, 1}, {20, -120, 22}, {0, -120, 3}, {0xFFFF, -120, 0xFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoomAfterWheel(c.zoom, c.delta), c.after) << c.zoom << " " << c.delta;
  EXPECT_EQ(NormalZoom(0), 1);
}

// At zoom 2 one step moves 3 pixels. At zoom 1 a 100 x 25 view shows 100 x 25 screen pixels, so
// the origin is clamped to 1024 - 100 = 924 and 768 - 25 = 743.
TEST(ViewGeometry, ArrowsStayOnTheScreen) {
  const Size screen{1024, 768}, view{100, 25};
  const struct {
    Point from;
    int dx, dy, zoom;
    Point to;
  } cases[] = {
      {{10, 10}, 1, 0, 2, {13, 10}},    {{10, 10}, 0, -1, 2, {10, 7}},
      {{1, 2}, -1, -1, 2, {0, 0}},      // never negative
      {{972, 10}, 1, 0, 2, {974, 10}},  // 50 pixels shown: stops at 1024 - 50
      {{10, 754}, 0, 1, 2, {10, 755}},  // 13 rows shown (25 / 2 rounded up)
      {{1000, 760}, 1, 1, 1, {924, 743}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MoveByArrow(c.from, c.dx, c.dy, view, c.zoom, screen), c.to) << c.from.x << "," << c.from.y;
}

// The 24 x 9 lens is the 20 x 5 extent plus two pixels on each side; at (500, 400) its left is 500
// - 12 = 488.
TEST(ViewGeometry, LensAndMeasurement) {
  const Size screen{1024, 768};
  // 100x25 at zoom 5: the lens is 24x9, centred on the pointer, clamped at the edges.
  EXPECT_EQ(LensRect({500, 400}, {100, 25}, 5, screen), (Rect{488, 396, 512, 405}));
  EXPECT_EQ(LensRect({3, 2}, {100, 25}, 5, screen), (Rect{0, 0, 24, 9}));
  EXPECT_EQ(LensRect({1023, 767}, {100, 25}, 5, screen), (Rect{1000, 759, 1024, 768}));

  // Client (17, 5) at zoom 6 is source (2, 0). (-40, 300) is first clamped to (0, 24), which gives
  // (0, 4).
  EXPECT_EQ(SourcePixel({17, 5}, {100, 25}, 6), (Point{2, 0}));
  EXPECT_EQ(SourcePixel({-40, 300}, {100, 25}, 6), (Point{0, 4}));  // clamped to the client area
  // Corners ordered whichever way the drag went; z/2 in, right and bottom one more.
  EXPECT_EQ(MeasureFrame({4, 1}, {1, 3}, 6), (Rect{9, 9, 28, 22}));
  EXPECT_EQ(MeasureFrame({1, 3}, {4, 1}, 6), (Rect{9, 9, 28, 22}));
  EXPECT_EQ(MeasureFrame({0, 0}, {0, 0}, 1), (Rect{0, 0, 1, 1}));
}

// The s = 10 row: 14 + 85 - 4 + 5 = 100. The s = 200 caption-only row: 204 + 15 - 4 + 5 = 220.
TEST(TileLayout, WidthsForTheShowOptions) {
  const struct {
    int s;
    bool refs, cap;
    int col_left, col_width, tile;
  } cases[] = {
      {100, true, true, 104, 85, 190},
      {100, false, true, 104, 15, 120},
      {100, true, false, 91, 85, 177},
      {10, true, true, 14, 85, 100},
      {200, false, true, 204, 15, 220},
  };
  for (const auto& c : cases) {
    auto t = LayTile(c.s, c.refs, c.cap);
    ASSERT_TRUE(t) << c.s << c.refs << c.cap;
    EXPECT_EQ(t->zoom_width, c.s);
    EXPECT_EQ(t->detach_width, c.s - 1);
    EXPECT_EQ(t->colpanel_left, c.col_left) << c.s << c.refs << c.cap;
    EXPECT_EQ(t->colpanel_width, c.col_width) << c.s << c.refs << c.cap;
    EXPECT_EQ(t->tile_width, c.tile) << c.s << c.refs << c.cap;
  }
  EXPECT_FALSE(LayTile(100, false, false));  // both off: the widths stay
}

// "201" is a valid size, clamped to 200, and a valid opacity of 201. "100000" parses, so the size
// clamps to 200 and the opacity to 255.
TEST(StoredValues, ClampedAndDefaulted) {
  const struct {
    const char* text;
    int size, trans;
  } cases[] = {
      {"abc", 100, 255}, {"0", 10, 0},     {"5", 10, 5},         {"201", 200, 201},
      {"100000", 200, 255}, {"-1", 10, 0}, {"300", 200, 255},    {"", 100, 255},
      {"99999999999", 200, 255}, {"150", 150, 150},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZoomSizeFromText(c.text), c.size) << c.text;
    EXPECT_EQ(ZoomTransFromText(c.text), c.trans) << c.text;
  }
  const struct {
    const char* text;
    quarnel::Color color;
  } swatches[] = {
      {"", 0xFFFFFF}, {"$GGGGGG", 0xFFFFFF}, {"$FFFFFFFFFF", 0xFFFFFF}, {"clNoSuch", 0xFFFFFF},
      {"CLWHITE", 0xFFFFFF}, {"$1", 0x000001}, {"clRed", 0x0000FF}, {"$00563412", 0x563412},
  };
  for (const auto& s : swatches) EXPECT_EQ(SwatchColorFromText(s.text), s.color) << s.text;
}

// The big window's panel is clamped between 150 x 50 and the screen. Its place stays unless the
// window is wholly off screen, in which case it is clamped back: a window of 202 at y = 768 moves
// to 768 - 202 = 566.
TEST(StoredValues, BigWindowStaysUsable) {
  const Size screen{1024, 768};
  EXPECT_EQ(ClampPanelSize({0, 0}, screen), (Size{150, 50}));
  EXPECT_EQ(ClampPanelSize({100000, 100000}, screen), (Size{1024, 768}));
  EXPECT_EQ(ClampPanelSize({200, 200}, screen), (Size{200, 200}));
  const Size window{202, 202};
  EXPECT_EQ(BringOnScreen({400, 400}, window, screen), (Point{400, 400}));
  EXPECT_EQ(BringOnScreen({-201, 10}, window, screen), (Point{-201, 10}));  // one column still shows
  EXPECT_EQ(BringOnScreen({-202, 10}, window, screen), (Point{0, 10}));
  EXPECT_EQ(BringOnScreen({5000, -5000}, window, screen), (Point{822, 0}));
  EXPECT_EQ(BringOnScreen({10, 768}, window, screen), (Point{10, 566}));

  // The frame is 200 - 78 = 122 wide and 200 - 81 = 119 high; the history is 200 - 90 = 110 wide.
  const BigLayout l = LayBigWindow({200, 200});
  EXPECT_EQ(l.window, (Size{202, 202}));
  EXPECT_EQ(l.frame.Width(), 122);
  EXPECT_EQ(l.frame.Height(), 119);
  EXPECT_EQ(l.title.Width(), 200);
  EXPECT_EQ(l.title.Height(), 14);
  EXPECT_EQ(l.bar.left, -1);
  EXPECT_EQ(l.bar.Height(), 200);
  EXPECT_EQ(l.history.top, 132);
  EXPECT_EQ(l.history.Height(), 73);
  EXPECT_EQ(l.history.Width(), 110);
}

// 0x563412 has red 0x12 = 18, green 0x34 = 52 and blue 0x56 = 86, so hex is 123456. It has no
// colour name, so the literal keeps its $ form.
TEST(Readouts, ThreeNotations) {
  const struct {
    quarnel::Color c;
    const char *rgb, *hex, *col;
  } cases[] = {
      {0x0000FF, "255-0-0", "FF0000", "clRed"},
      {0x563412, "18-52-86", "123456", "$00563412"},
      {0x000000, "0-0-0", "000000", "clBlack"},
      {0xC0C0C0, "192-192-192", "C0C0C0", "clSilver"},
  };
  for (const auto& c : cases) {
    const Readouts r = ReadoutsOf(c.c);
    EXPECT_EQ(r.rgb, c.rgb);
    EXPECT_EQ(r.hex, c.hex);
    EXPECT_EQ(r.col, c.col);
  }
}

// A modifier order other than Ctrl, Alt, Shift, Win also registers nothing.
TEST(HotKeyRule, WhatRegisters) {
  const struct {
    const char* text;
    bool registers;
  } cases[] = {
      {"Ctrl + Alt + Z", true}, {"Shift + Win + ", false}, {"Win + p", true},
      {"none", false}, {"NONE", false}, {"None", false},  // a bare E or N is never taken
      {"Ctrl + ", false},                                 // never Ctrl+Space
      {"Ctrl +  ", false},                                // the blank of a separator last
      {"", false}, {"Z", false}, {"Alt + Ctrl + Z", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HotKeyFromSetting(c.text).has_value(), c.registers) << '"' << c.text << '"';
  auto hk = HotKeyFromSetting("Ctrl + Alt + Z");
  ASSERT_TRUE(hk);
  EXPECT_TRUE(hk->ctrl && hk->alt && !hk->shift && !hk->win);
  EXPECT_EQ(hk->key, 'Z');

  EXPECT_EQ(HotKeyToSetting(true, "Ctrl + Alt + Z"), "Ctrl + Alt + Z");
  EXPECT_EQ(HotKeyToSetting(false, "Ctrl + Alt + Z"), "none");
  EXPECT_EQ(HotKeyToSetting(true, "Ctrl + "), "none");
  EXPECT_EQ(HotKeyToSetting(true, ""), "none");
}

// The key code is written as its raw character, not as a name.
TEST(HotKeyRule, Recording) {
  const struct {
    bool ctrl, alt, shift, win;
    unsigned vk;
    const char* text;
  } cases[] = {
      {true, true, false, false, 'Z', "Ctrl + Alt + Z"},
      {true, false, false, false, 0x11, "Ctrl + "},  // the modifier itself adds no key
      {false, false, false, false, 'K', ""},         // a bare key is not recorded
      {false, false, true, true, 0x70, "Shift + Win + \x70"},
      {false, false, false, true, 0x5B, "Win + "},
      {true, true, true, true, 'Q', "Ctrl + Alt + Shift + Win + Q"},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordHotKey(c.ctrl, c.alt, c.shift, c.win, c.vk), c.text) << c.vk;
}

// 2026 prints as 26, and single digits get a leading zero.
TEST(History, Stamp) {
  EXPECT_EQ(HistoryStamp({13, 12, 2026, 15, 30, 2}, "/", ":"), "13/12/26 15:30:02->");
  EXPECT_EQ(HistoryStamp({1, 2, 2003, 4, 5, 6}, ".", "."), "01.02.03 04.05.06->");
}

}  // namespace
