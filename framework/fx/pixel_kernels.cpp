#include "fx/pixel_kernels.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// The weather and drop-zone plug-ins run these on every update, so each has a plain path and,
// where the processor has SSE2 (every 64-bit build), one that works on four pixels at a time.
// Both paths give the same bytes; the tests compare them with the formulas on random pictures.

namespace quarnel::fx {
namespace {

constexpr std::uint8_t Red(Rgb c) { return std::uint8_t(c); }
constexpr std::uint8_t Green(Rgb c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t Blue(Rgb c) { return std::uint8_t(c >> 16); }

// A pixel as it lies in memory, read as a little-endian word: blue low, fourth byte high.
constexpr std::uint32_t Word(Rgb c) {
  return std::uint32_t(Blue(c)) | std::uint32_t(Green(c)) << 8 | std::uint32_t(Red(c)) << 16;
}
inline std::uint32_t Load(const std::uint8_t* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}
inline void Store(std::uint8_t* p, std::uint32_t w) { std::memcpy(p, &w, 4); }

// Every mix here is m / 255 rounded, m = a * k + b * (255 - k) <= 65025. The numerator never
// ends in an exact half (255 is odd), so rounding to nearest is also rounding halves to even;
// and for these m, (m + 128 + ((m + 128) >> 8)) >> 8 is exactly that, in 16 bits.
constexpr unsigned RoundDivide255(unsigned m) {
  const unsigned t = m + 128;
  return (t + (t >> 8)) >> 8;
}

// s / 2 rounded, halves to the even neighbour.
constexpr int HalfToEven(int s) {
  const int half = s >> 1;
  return half + (s & half & 1);
}

#ifdef __SSE2__
// Two pixels' channels as eight 16-bit lanes each: ((a * ka + b * kb + 128) * 257) >> 16,
// which equals RoundDivide255 of the sum; lanes with both factors 0 give 0 (the fourth byte).
inline __m128i MixLanes(__m128i a, __m128i ka, __m128i b, __m128i kb) {
  const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, ka), _mm_mullo_epi16(b, kb)), _mm_set1_epi16(128));
  return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}
#endif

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
  const unsigned k = unsigned(ClampAmount(amount)), rest = 255u - k;
  const int width = std::min(target.width, other.width);
  const int height = std::min(target.height, other.height);
#ifdef __SSE2__
  const __m128i kt = _mm_setr_epi16(short(k), short(k), short(k), 0, short(k), short(k), short(k), 0);
  const __m128i ko = _mm_setr_epi16(short(rest), short(rest), short(rest), 0, short(rest), short(rest), short(rest), 0);
  const __m128i zero = _mm_setzero_si128();
#endif
  for (int y = 0; y < height; ++y) {
    std::uint8_t* t = target.Row(y);
    const std::uint8_t* o = other.Row(y);
    int x = 0;
#ifdef __SSE2__
    for (; x + 4 <= width; x += 4) {
      const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * x));
      const __m128i ov = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + 4 * x));
      const __m128i low = MixLanes(_mm_unpacklo_epi8(tv, zero), kt, _mm_unpacklo_epi8(ov, zero), ko);
      const __m128i high = MixLanes(_mm_unpackhi_epi8(tv, zero), kt, _mm_unpackhi_epi8(ov, zero), ko);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(t + 4 * x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < width; ++x) {
      std::uint8_t* p = t + 4 * x;
      const std::uint8_t* q = o + 4 * x;
      for (int c = 0; c < 3; ++c) p[c] = std::uint8_t(RoundDivide255(p[c] * k + q[c] * rest));
      p[3] = 0;
    }
  }
}

void TintBitmap(PixelView pixels, Rgb color, int amount) {
  if (pixels.empty()) return;
  const unsigned k = unsigned(ClampAmount(amount)), rest = 255u - k;
  const std::uint8_t channel[3] = {Blue(color), Green(color), Red(color)};
  // The colour's side of the mix is the same for every pixel: one table per channel.
  std::array<std::array<std::uint8_t, 256>, 3> table{};
  for (int c = 0; c < 3; ++c)
    for (unsigned v = 0; v < 256; ++v) table[c][v] = std::uint8_t(RoundDivide255(v * k + channel[c] * rest));
#ifdef __SSE2__
  const __m128i kp = _mm_setr_epi16(short(k), short(k), short(k), 0, short(k), short(k), short(k), 0);
  const __m128i colour = _mm_setr_epi16(channel[0], channel[1], channel[2], 0, channel[0], channel[1], channel[2], 0);
  const __m128i kc = _mm_setr_epi16(short(rest), short(rest), short(rest), 0, short(rest), short(rest), short(rest), 0);
  const __m128i zero = _mm_setzero_si128();
#endif
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = pixels.Row(y);
    int x = 0;
#ifdef __SSE2__
    for (; x + 4 <= pixels.width; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x));
      const __m128i low = MixLanes(_mm_unpacklo_epi8(v, zero), kp, colour, kc);
      const __m128i high = MixLanes(_mm_unpackhi_epi8(v, zero), kp, colour, kc);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), _mm_packus_epi16(low, high));
    }
#endif
    for (; x < pixels.width; ++x) {
      std::uint8_t* p = row + 4 * x;
      p[0] = table[0][p[0]], p[1] = table[1][p[1]], p[2] = table[2][p[2]], p[3] = 0;
    }
  }
}

void ReplaceColors(PixelView pixels, Rgb find1, Rgb replace1, Rgb find2, Rgb replace2, Rgb find3, Rgb replace3) {
  if (pixels.empty()) return;
  const std::uint32_t f1 = Word(find1), f2 = Word(find2), f3 = Word(find3);
  const std::uint32_t r1 = Word(replace1), r2 = Word(replace2), r3 = Word(replace3);
#ifdef __SSE2__
  const __m128i colour_bits = _mm_set1_epi32(0x00FFFFFF);
  const __m128i vf1 = _mm_set1_epi32(int(f1)), vf2 = _mm_set1_epi32(int(f2)), vf3 = _mm_set1_epi32(int(f3));
  const __m128i vr1 = _mm_set1_epi32(int(r1)), vr2 = _mm_set1_epi32(int(r2)), vr3 = _mm_set1_epi32(int(r3));
  auto choose = [](__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
  };
#endif
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = pixels.Row(y);
    int x = 0;
#ifdef __SSE2__
    for (; x + 4 <= pixels.width; x += 4) {
      const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x)), colour_bits);
      // The first pair that matches decides: apply them last to first.
      __m128i out = choose(_mm_cmpeq_epi32(c, vf3), vr3, c);
      out = choose(_mm_cmpeq_epi32(c, vf2), vr2, out);
      out = choose(_mm_cmpeq_epi32(c, vf1), vr1, out);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), out);
    }
#endif
    for (; x < pixels.width; ++x) {
      const std::uint32_t c = Load(row + 4 * x) & 0x00FFFFFFu;
      Store(row + 4 * x, c == f1 ? r1 : c == f2 ? r2 : c == f3 ? r3 : c);
    }
  }
}

void ReplaceColorPairs(PixelView pixels, const ColorPair* pairs, std::size_t count) {
  if (pixels.empty() || (!pairs && count)) return;
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = pixels.Row(y);
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint32_t c = Load(row + 4 * x) & 0x00FFFFFFu;
      std::uint32_t out = c;
      for (std::size_t i = 0; i < count; ++i) {
        if (Word(pairs[i].find) == c) {
          out = Word(pairs[i].replace);
          break;
        }
      }
      Store(row + 4 * x, out);
    }
  }
}

void DropShadow(PixelView pixels, Rgb background, int x_limit, int y_limit) {
  if (pixels.empty()) return;
  constexpr int kDrawn = 140, kFade = 15, kMax = 139;
  const std::uint32_t back = Word(background);
  // A darkened pixel is always a background pixel, so its new colour depends on S alone. No
  // channel may end above the background's own.
  std::array<std::uint32_t, kMax + 1> dark{};
  for (int s = 0; s <= kMax; ++s) {
    std::uint32_t w = 0;
    for (int c = 0; c < 3; ++c) {
      const int v = int(back >> (8 * c)) & 0xFF;
      w |= std::uint32_t(std::min(v > s ? v - s : v, v)) << (8 * c);
    }
    dark[std::size_t(s)] = w;
  }
  // S never exceeds 140, and only the row above and the pixel to the left are read back: two
  // rows of bytes stand in for the whole table.
  const std::size_t width = std::size_t(pixels.width);
  std::vector<std::uint8_t> above(width + 4, 0), current(width + 4, 0);
#ifdef __SSE2__
  const __m128i colour_bits = _mm_set1_epi32(0x00FFFFFF), vback = _mm_set1_epi32(int(back));
#endif
  for (int y = 0; y < pixels.height; ++y) {
    std::uint8_t* row = pixels.Row(y);
    const bool row_in_limit = y < y_limit;
    int left = 0;  // S of the pixel to the left
    std::size_t x = 0;
    while (x < width) {
#ifdef __SSE2__
      // Four pixels at once where the answer is plain: all drawn (S 140), or all background
      // with no shadow coming from the left or from above (S 0, nothing darkened).
      if (x + 4 <= width) {
        const __m128i c = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * x)), colour_bits);
        const int same = _mm_movemask_epi8(_mm_cmpeq_epi32(c, vback));
        std::uint32_t shadow_above;
        std::memcpy(&shadow_above, &above[x], 4);
        if (same == 0) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), c);
          std::memset(&current[x], kDrawn, 4);
          left = kDrawn;
          x += 4;
          continue;
        }
        if (same == 0xFFFF && left == 0 && shadow_above == 0) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), c);
          std::memset(&current[x], 0, 4);
          x += 4;
          continue;
        }
        // All background inside the shadowed area: only the S chain is left to follow.
        if (same == 0xFFFF && y > 2 && x > 2 && !(row_in_limit && int(x) < x_limit)) {
          for (std::size_t end = x + 4; x < end; ++x) {
            const int s = std::clamp(HalfToEven(left + above[x]) - kFade, 0, kMax);
            Store(row + 4 * x, dark[std::size_t(s)]);
            current[x] = std::uint8_t(s);
            left = s;
          }
          continue;
        }
      }
#endif
      std::uint8_t* p = row + 4 * x;
      const std::uint32_t c = Load(p) & 0x00FFFFFFu;
      int s;
      if (c != back) {
        s = kDrawn;
        Store(p, c);
      } else if ((row_in_limit && int(x) < x_limit) || x == 0 || y == 0) {
        s = 0;
        Store(p, c);
      } else {
        s = std::clamp(HalfToEven(left + above[x]) - kFade, 0, kMax);
        Store(p, x > 2 && y > 2 && s > 0 ? dark[std::size_t(s)] : c);
      }
      current[x] = std::uint8_t(s);
      left = s;
      ++x;
    }
    above.swap(current);
  }
}

}  // namespace quarnel::fx
