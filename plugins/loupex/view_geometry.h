#pragma once
// The arithmetic of the magnifier view: which screen area a view of a given size shows, how the
// wheel, the arrow keys, the roving lens and the measuring rectangle move it, and the pixel grid
// written straight into the composed bitmap. No window handles here.
#include <cstdint>

#include "fx/pixel_kernels.h"

namespace loupex {

namespace fx = quarnel::fx;

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};
struct Size {
  int cx = 0, cy = 0;
  bool operator==(const Size&) const = default;
};

// A stored zoom of 0 means 1.
constexpr std::uint16_t NormalZoom(std::uint16_t zoom) { return zoom == 0 ? 1 : zoom; }

// The screen area a w by h view shows at `zoom`: w/z by h/z, rounded up.
Size SourceExtent(Size view, int zoom);

// The grid appears above zoom 5.
constexpr bool GridShown(bool draw_grid, int zoom) { return draw_grid && zoom > 5; }

// Lines at 0, z, 2z... across and down, pixel by pixel (192,192,192) at even positions along the
// line and (128,128,128) at odd ones; vertical lines are written after horizontal ones.
inline constexpr fx::Rgb kGridLight = fx::MakeRgb(192, 192, 192);
inline constexpr fx::Rgb kGridDark = fx::MakeRgb(128, 128, 128);
void WriteGrid(fx::PixelView pixels, int zoom);

// A wheel turn towards the user (negative delta) raises the zoom by 2, away lowers it by 2, never
// below 1 (nor above the 16-bit range).
std::uint16_t ZoomAfterWheel(std::uint16_t zoom, int wheel_delta);

// Keeps the shown area on the screen: no negative coordinate, and the area of `extent` never
// beyond the right or bottom edge.
Point ClampOrigin(Point origin, Size extent, Size screen);

// The arrow keys move the shown area by 3 pixels, clamped as above. dx, dy are -1, 0 or 1.
Point MoveByArrow(Point origin, int dx, int dy, Size view, int zoom, Size screen);

// The roving lens: (w/z + 4) by (h/z + 4) screen pixels, centred on the pointer and clamped to the
// screen; the view shows the area from the lens's top-left corner.
Size LensSize(Size view, int zoom);
Rect LensRect(Point pointer, Size view, int zoom, Size screen);

// Measuring: a client point as a source pixel (integer division by the zoom), the pointer first
// clamped to the client area.
Point SourcePixel(Point client, Size view, int zoom);
// The rectangle drawn for a measurement from `a` to `b` (source pixels, either order): each corner
// at source * z + z/2, the right and bottom one more.
Rect MeasureFrame(Point a, Point b, int zoom);

}  // namespace loupex
