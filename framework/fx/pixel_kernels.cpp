#include "fx/pixel_kernels.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quarnel::fx {
namespace {

constexpr std::uint8_t Red(Rgb c) { return std::uint8_t(c); }
constexpr std::uint8_t Green(Rgb c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t Blue(Rgb c) { return std::uint8_t(c >> 16); }

// m / 255 for m up to 255 * 255 + 127 without a division. The numerators of a mix never end
// in an exact half (255 is odd), so adding 127 first rounds to the nearest integer, which is
// also the even neighbour the rounding rule asks for.
constexpr unsigned DivideBy255(unsigned m) { return (m * 32897u) >> 23; }

// (pixel * amount + other * (255 - amount)) / 255, rounded, for every pixel value: a mix with
// a fixed side is then one look-up per channel.
std::array<std::uint8_t, 256> MixTable(int amount, unsigned fixed) {
  std::array<std::uint8_t, 256> t{};
  for (unsigned v = 0; v < 256; ++v) t[v] = std::uint8_t(DivideBy255(v * unsigned(amount) + fixed * (255u - amount) + 127u));
  return t;
}

// s / 2 rounded, halves to the even neighbour.
constexpr int HalfToEven(int s) {
  int half = s >> 1;
  return half + (s & half & 1);
}

}  // namespace

Rgb PixelView::At(int x, int y) const {
  const std::uint8_t* p = Row(y) + 4 * x;
  return MakeRgb(p[2], p[1], p[0]);
}

void PixelView::Set(int x, int y, Rgb c, std::uint8_t fourth) const {
  std::uint8_t* p = Row(y) + 4 * x;
  p[0] = Blue(c), p[1] = Green(c), p[2] = Red(c), p[3] = fourth;
}

int ClampAmount(int amount) { return std::clamp(amount, 0, 255); }

void BlendBitmaps(PixelView target, PixelView other, int amount) {
  if (target.empty() || other.empty()) return;
  amount = ClampAmount(amount);
  const int width = std::min(target.width, other.width);
  const int height = std::min(target.height, other.height);
  // Both sides of the mix as tables; the rounding constant rides on the target's.
  std::array<std::uint16_t, 256> mine{}, theirs{};
  for (unsigned v = 0; v < 256; ++v) {
    mine[v] = std::uint16_t(v * unsigned(amount) + 127u);
    theirs[v] = std::uint16_t(v * (255u - unsigned(amount)));
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* t = target.Row(y);
    const std::uint8_t* o = other.Row(y);
    for (int x = 0; x < width; ++x, t += 4, o += 4) {
      t[0] = std::uint8_t(DivideBy255(unsigned(mine[t[0]]) + theirs[o[0]]));
      t[1] = std::uint8_t(DivideBy255(unsigned(mine[t[1]]) + theirs[o[1]]));
      t[2] = std::uint8_t(DivideBy255(unsigned(mine[t[2]]) + theirs[o[2]]));
      t[3] = 0;
    }
  }
}

void TintBitmap(PixelView pixels, Rgb color, int amount) {
  if (pixels.empty()) return;
  amount = ClampAmount(amount);
  const auto blue = MixTable(amount, Blue(color));
  const auto green = MixTable(amount, Green(color));
  const auto red = MixTable(amount, Red(color));
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* p = pixels.Row(y);
    for (int x = 0; x < pixels.width; ++x, p += 4) {
      p[0] = blue[p[0]];
      p[1] = green[p[1]];
      p[2] = red[p[2]];
      p[3] = 0;
    }
  }
}

void ReplaceColors(PixelView pixels, Rgb find1, Rgb replace1, Rgb find2, Rgb replace2, Rgb find3, Rgb replace3) {
  if (pixels.empty()) return;
  // Pixels as little-endian 32-bit words: blue in the low byte, the fourth byte on top.
  auto word = [](Rgb c) {
    c &= 0x00FFFFFFu; return std::uint32_t(Blue(c)) | std::uint32_t(Green(c)) << 8 | std::uint32_t(Red(c)) << 16; };
  const std::uint32_t f1 = word(find1), f2 = word(find2), f3 = word(find3);
  const std::uint32_t r1 = word(replace1), r2 = word(replace2), r3 = word(replace3);
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = pixels.Row(y);
    for (int x = 0; x < pixels.width; ++x) {
      std::uint8_t* p = row + 4 * x;
      std::uint32_t c = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
      c = c == f1 ? r1 : c == f2 ? r2 : c == f3 ? r3 : c;
      p[0] = std::uint8_t(c), p[1] = std::uint8_t(c >> 8), p[2] = std::uint8_t(c >> 16), p[3] = 0;
    }
  }
}

void ReplaceColorPairs(PixelView pixels, const ColorPair* pairs, std::size_t count) {
  if (pixels.empty() || (!pairs && count)) return;
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      const Rgb c = pixels.At(x, y);
      Rgb out = c;
      for (std::size_t i = 0; i < count; ++i) {
        if ((pairs[i].find & 0x00FFFFFFu) == c) {
          out = pairs[i].replace & 0x00FFFFFFu;
          break;
        }
      }
      pixels.Set(x, y, out);
    }
  }
}

void DropShadow(PixelView pixels, Rgb background, int x_limit, int y_limit) {
  if (pixels.empty()) return;
  constexpr int kDrawn = 140, kFade = 15, kMax = 139;
  const std::uint8_t bb = Blue(background), bg = Green(background), br = Red(background);
  // A darkened pixel is always a background pixel, so its colour depends on S alone.
  std::array<std::array<std::uint8_t, 3>, kMax + 1> dark{};
  for (int s = 0; s <= kMax; ++s) {
    auto darken = [s](std::uint8_t c) { return std::uint8_t(c > s ? c - s : c); };
    // A channel may never end above the background's own.
    dark[s] = {std::min(darken(bb), bb), std::min(darken(bg), bg), std::min(darken(br), br)};
  }
  // Only the row above and the pixel to the left are ever read back: two rows of S suffice.
  std::vector<int> above(std::size_t(pixels.width), 0), current(std::size_t(pixels.width), 0);
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* p = pixels.Row(y);
    const bool row_in_limit = y < y_limit;
    for (int x = 0; x < pixels.width; ++x, p += 4) {
      int s;
      if (p[0] != bb || p[1] != bg || p[2] != br) {
        s = kDrawn;
      } else if ((row_in_limit && x < x_limit) || x == 0 || y == 0) {
        s = 0;
      } else {
        s = std::clamp(HalfToEven(current[std::size_t(x) - 1] + above[std::size_t(x)]) - kFade, 0, kMax);
        if (x > 2 && y > 2 && s > 0) p[0] = dark[std::size_t(s)][0], p[1] = dark[std::size_t(s)][1], p[2] = dark[std::size_t(s)][2];
      }
      current[std::size_t(x)] = s;
      p[3] = 0;
    }
    above.swap(current);
  }
}

}  // namespace quarnel::fx
