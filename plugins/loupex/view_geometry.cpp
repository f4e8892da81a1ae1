/*
 * Implements the view arithmetic: source extents rounded up, an origin clamp that the arrow moves
 * and the lens reuse, client-to-source conversion, the measuring frame, and grid lines written
 * into 32-bit pixel rows.
 */
#include "view_geometry.h"

#include <algorithm>

namespace loupex {

Size SourceExtent(Size view, int zoom) {
  if (zoom < 1) zoom = 1;
  // Ceiling division: a 100-wide view at zoom 3 gives (100 + 2) / 3 = 34 source pixels; a negative
  // size counts as 0.
  return {(std::max(view.cx, 0) + zoom - 1) / zoom, (std::max(view.cy, 0) + zoom - 1) / zoom};
}

namespace {
// A colour as the 32-bit word of a pixel in memory: blue, green, red, fourth byte 0.
std::uint32_t PixelWord(fx::Rgb c) {
  // Swaps the lowest and third bytes and keeps the middle one, so the word lands in memory as
  // blue, green, red.
  return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
}
}  // namespace

void WriteGrid(fx::PixelView p, int zoom) {
  if (p.empty() || zoom < 1) return;
  const std::uint32_t light = PixelWord(kGridLight), dark = PixelWord(kGridDark);
  for (int y = 0; y < p.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(p.Row(y));
    // Every zoom-th row is a horizontal line, its colour alternating by column.
    if (y % zoom == 0)
      for (int x = 0; x < p.width; ++x) row[x] = (x & 1) ? dark : light;
    // Vertical lines come last, so their own parity wins where they cross a row.
    const std::uint32_t c = (y & 1) ? dark : light;
    // At zoom 8, columns 0, 8, 16 and so on take this row's parity colour, so the crossing at (8,
    // 8) is light.
    for (int x = 0; x < p.width; x += zoom) row[x] = c;
  }
}

std::uint16_t ZoomAfterWheel(std::uint16_t zoom, int wheel_delta) {
  const int z = NormalZoom(zoom);
  // Zoom 5 becomes 7 on a negative delta and 3 on a positive one.
  if (wheel_delta < 0) return std::uint16_t(std::min(z + 2, 0xFFFF));
  if (wheel_delta > 0) return std::uint16_t(std::max(z - 2, 1));
  return std::uint16_t(z);
}

Point ClampOrigin(Point origin, Size extent, Size screen) {
  // An extent larger than the screen makes the maximum 0, pinning the origin to the left or top
  // edge.
  const int max_x = std::max(screen.cx - extent.cx, 0);
  const int max_y = std::max(screen.cy - extent.cy, 0);
  return {std::clamp(origin.x, 0, max_x), std::clamp(origin.y, 0, max_y)};
}

Point MoveByArrow(Point origin, int dx, int dy, Size view, int zoom, Size screen) {
  return ClampOrigin({origin.x + 3 * dx, origin.y + 3 * dy}, SourceExtent(view, zoom), screen);
}

Size LensSize(Size view, int zoom) {
  if (zoom < 1) zoom = 1;
  return {view.cx / zoom + 4, view.cy / zoom + 4};
}

Rect LensRect(Point pointer, Size view, int zoom, Size screen) {
  const Size lens = LensSize(view, zoom);
  // A 14-wide lens with the pointer at x = 3 starts at -4, which the clamp moves to 0.
  const Point o = ClampOrigin({pointer.x - lens.cx / 2, pointer.y - lens.cy / 2}, lens, screen);
  return {o.x, o.y, o.x + lens.cx, o.y + lens.cy};
}

Point SourcePixel(Point client, Size view, int zoom) {
  if (zoom < 1) zoom = 1;
  const int x = std::clamp(client.x, 0, std::max(view.cx - 1, 0));
  const int y = std::clamp(client.y, 0, std::max(view.cy - 1, 0));
  // Client x 17 at zoom 8 is source pixel 2.
  return {x / zoom, y / zoom};
}

Rect MeasureFrame(Point a, Point b, int zoom) {
  // At zoom 8, source x values 1 and 3 give a left of 12 and a right of 29.
  const int half = zoom / 2;
  return {std::min(a.x, b.x) * zoom + half, std::min(a.y, b.y) * zoom + half,
          std::max(a.x, b.x) * zoom + half + 1, std::max(a.y, b.y) * zoom + half + 1};
}

}  // namespace loupex
