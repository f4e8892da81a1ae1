#include "imaging/scale.h"

#include <algorithm>

namespace tolva::imaging {

Raster ScaleRegion(const Raster& pic, int left, int top, int width, int height, int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0 || width <= 0 || height <= 0) return {};
  Raster out(out_w, out_h, 0xFF000000u);
  // The source span of each output column, computed once.
  std::vector<int> x0(std::size_t(out_w) + 1);
  for (int i = 0; i <= out_w; ++i) x0[std::size_t(i)] = left + int(std::int64_t(i) * width / out_w);
  for (int oy = 0; oy < out_h; ++oy) {
    const int y0 = top + int(std::int64_t(oy) * height / out_h);
    const int y1 = std::max(y0 + 1, top + int(std::int64_t(oy + 1) * height / out_h));
    // A large reduction averages an even grid of at most 8 x 8 of the pixels under each shown
    // pixel: as smooth to the eye, and a 24-megapixel picture is not read whole again.
    const int step_y = std::max(1, (y1 - y0) / 8);
    std::uint32_t* dst = out.px.data() + std::size_t(oy) * out_w;
    for (int ox = 0; ox < out_w; ++ox) {
      const int xa = x0[std::size_t(ox)];
      const int xb = std::max(xa + 1, x0[std::size_t(ox) + 1]);
      const int step_x = std::max(1, (xb - xa) / 8);
      std::uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int y = y0; y < y1; y += step_y) {
        const bool row_inside = y >= 0 && y < pic.height;
        const std::uint32_t* row = row_inside ? pic.px.data() + std::size_t(y) * pic.width : nullptr;
        for (int x = xa; x < xb; x += step_x) {
          ++n;
          // Positions outside the picture (a zoomed-out margin) count as black.
          if (!row_inside || x < 0 || x >= pic.width) continue;
          const std::uint32_t c = row[x];
          r += c >> 16 & 255, g += c >> 8 & 255, b += c & 255;
        }
      }
      dst[ox] = 0xFF000000u | (r + n / 2) / n << 16 | (g + n / 2) / n << 8 | (b + n / 2) / n;
    }
  }
  return out;
}

}  // namespace tolva::imaging
