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
    int y0 = top + int(std::int64_t(oy) * height / out_h), y1 = top + int(std::int64_t(oy + 1) * height / out_h);
    if (y1 <= y0) y1 = y0 + 1;
    std::uint32_t* dst = out.px.data() + std::size_t(oy) * out_w;
    const int ya = std::max(y0, 0), yb = std::min(y1, pic.height);
    for (int ox = 0; ox < out_w; ++ox) {
      int xa = x0[std::size_t(ox)], xb = x0[std::size_t(ox) + 1];
      if (xb <= xa) xb = xa + 1;
      const int cells = (xb - xa) * (y1 - y0);
      xa = std::max(xa, 0), xb = std::min(xb, pic.width);
      std::uint64_t r = 0, g = 0, b = 0;
      for (int y = ya; y < yb; ++y) {
        const std::uint32_t* row = pic.px.data() + std::size_t(y) * pic.width;
        for (int x = xa; x < xb; ++x) {
          const std::uint32_t c = row[x];
          r += c >> 16 & 255, g += c >> 8 & 255, b += c & 255;
        }
      }
      // Cells outside the picture count as black.
      const std::uint64_t n = std::uint64_t(cells);
      dst[ox] = 0xFF000000u | std::uint32_t((r + n / 2) / n) << 16 | std::uint32_t((g + n / 2) / n) << 8 | std::uint32_t((b + n / 2) / n);
    }
  }
  return out;
}

}  // namespace tolva::imaging
