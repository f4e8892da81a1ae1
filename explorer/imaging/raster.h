#pragma once
// A decoded picture as the image tools work on it: 32-bit pixels 0xAARRGGBB (blue in the low
// byte, as a Windows DIB holds them), top-down rows, no padding. Plain C++ so the codecs,
// the colour reduction and the geometry can be tested without a window.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolva::imaging {

struct Raster {
  int width = 0, height = 0;
  std::vector<std::uint32_t> px;

  Raster() = default;
  Raster(int w, int h, std::uint32_t fill = 0xFF000000u)
      : width(w), height(h), px(std::size_t(w) * std::size_t(h), fill) {}
  bool empty() const { return width <= 0 || height <= 0 || px.empty(); }
  std::uint32_t At(int x, int y) const { return px[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  std::uint32_t& At(int x, int y) { return px[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

inline std::uint32_t Argb(int r, int g, int b) {
  return 0xFF000000u | std::uint32_t(r & 255) << 16 | std::uint32_t(g & 255) << 8 | std::uint32_t(b & 255);
}
inline int RedOf(std::uint32_t c) { return int(c >> 16 & 255); }
inline int GreenOf(std::uint32_t c) { return int(c >> 8 & 255); }
inline int BlueOf(std::uint32_t c) { return int(c & 255); }
inline int GreyOf(std::uint32_t c) { return (299 * RedOf(c) + 587 * GreenOf(c) + 114 * BlueOf(c) + 500) / 1000; }

// Pictures above this many pixels are refused before anything is allocated for them: a file
// header can claim any size, and the preview must not run out of memory on a few bytes.
inline constexpr std::uint64_t kMaxPixels = 100ull * 1000 * 1000;
inline bool SizeAllowed(std::int64_t w, std::int64_t h) {
  return w > 0 && h > 0 && std::uint64_t(w) * std::uint64_t(h) <= kMaxPixels;
}

// A picture reduced to a palette: one index per pixel, top-down.
struct Indexed {
  int width = 0, height = 0;
  std::vector<std::uint8_t> index;
  std::vector<std::uint32_t> palette;  // 0xFFRRGGBB
};

}  // namespace tolva::imaging
