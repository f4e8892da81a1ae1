/*
 * Reduces a Raster to an Indexed picture of 16 colours, 256 colours or 256 greys. Both colour
 * reductions first try OwnPalette, which succeeds when the picture has few enough distinct colours
 * (alpha ignored) and then needs no approximation. Otherwise ToSixteenColours maps pixels onto a
 * fixed 16-colour table with Floyd-Steinberg error diffusion. ToTwoHundredFiftySixColours instead
 * builds a palette by median cut over a 32 x 32 x 32 histogram and maps each pixel through its
 * histogram cell. ToGreys uses each pixel's luminance directly as its index.
 */
#include "imaging/quantize.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace tolva::imaging {
namespace {

const std::uint32_t kStandard16[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// The picture's own colours when there are at most `limit`; empty otherwise.
bool OwnPalette(const Raster& pic, std::size_t limit, Indexed& out) {
  // Maps each colour to its index in first-seen order. Alpha is forced to 0xFF, so colours
  // differing only in alpha count once; with a limit of at most 256, indices fit a byte.
  std::unordered_map<std::uint32_t, std::uint8_t> seen;
  out.index.resize(pic.px.size());
  for (std::size_t i = 0; i < pic.px.size(); ++i) {
    const std::uint32_t c = pic.px[i] | 0xFF000000u;
    auto it = seen.find(c);
    if (it == seen.end()) {
      // A new colour once the limit is reached means too many. The palette is cleared, and the
      // caller writes every index again afterwards.
      if (seen.size() == limit) {
        out.palette.clear();
        return false;
      }
      it = seen.emplace(c, std::uint8_t(seen.size())).first;
      out.palette.push_back(c);
    }
    out.index[i] = it->second;
  }
  return true;
}

int Nearest(const std::uint32_t* palette, int n, int r, int g, int b) {
  int best = 0, best_d = 1 << 30;
  for (int i = 0; i < n; ++i) {
    const int dr = RedOf(palette[i]) - r, dg = GreenOf(palette[i]) - g, db = BlueOf(palette[i]) - b;
    // Squared distance weighted 3:4:2 for red, green, blue: an error of 10 costs 300 in red, 400
    // in green and 200 in blue. On a tie the lower index is kept.
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < best_d) best_d = d, best = i;
  }
  return best;
}

// Floyd-Steinberg error diffusion onto a fixed palette.
void Diffuse(const Raster& pic, const std::uint32_t* palette, int n, Indexed& out) {
  const int w = pic.width;
  // Two rows of per-channel error, each w + 2 cells wide. Pixel x uses cell x + 1, so its left and
  // right neighbours never fall outside the row.
  std::vector<int> err(std::size_t(w + 2) * 3 * 2, 0);
  int* cur = err.data();
  int* next = err.data() + std::size_t(w + 2) * 3;
  // A cache of exact colours already looked up, since most pictures repeat colours a lot.
  std::unordered_map<std::uint32_t, std::uint8_t> cache;
  for (int y = 0; y < pic.height; ++y) {
    std::fill(next, next + std::size_t(w + 2) * 3, 0);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = pic.At(x, y);
      int* e = cur + std::size_t(x + 1) * 3;
      // Spread errors carry weights 7, 3, 5 and 1, which sum to 16, so dividing by 16 here applies
      // the fractions. Clamping keeps each channel of the cache key in 0..255.
      const int r = std::clamp(RedOf(c) + e[0] / 16, 0, 255), g = std::clamp(GreenOf(c) + e[1] / 16, 0, 255),
                b = std::clamp(BlueOf(c) + e[2] / 16, 0, 255);
      const std::uint32_t key = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
      auto it = cache.find(key);
      if (it == cache.end()) it = cache.emplace(key, std::uint8_t(Nearest(palette, n, r, g, b))).first;
      const int k = it->second;
      out.index[std::size_t(y) * w + x] = std::uint8_t(k);
      const int d[3] = {r - RedOf(palette[k]), g - GreenOf(palette[k]), b - BlueOf(palette[k])};
      for (int ch = 0; ch < 3; ++ch) {
        // The right neighbour in this row gets 7/16, below-left 3/16, below 5/16 and below-right
        // 1/16; every cell is offset by one.
        cur[std::size_t(x + 2) * 3 + ch] += d[ch] * 7;
        next[std::size_t(x) * 3 + ch] += d[ch] * 3;
        next[std::size_t(x + 1) * 3 + ch] += d[ch] * 5;
        next[std::size_t(x + 2) * 3 + ch] += d[ch];
      }
    }
    // The next row's errors become current. The old current row is cleared at the start of the
    // following row, before it is reused.
    std::swap(cur, next);
    // Keys can reach 2^24, so the cache is emptied once it passes 65536 entries to bound its
    // memory.
    if (cache.size() > 65536) cache.clear();
  }
}

// A box of 5-bit colour cells together with the number of pixels it holds.
struct Box {
  int lo[3], hi[3];  // inclusive bounds on the 5-bit channels
  std::uint64_t count;
};

}  // namespace

Indexed ToSixteenColours(const Raster& pic) {
  Indexed out;
  out.width = pic.width, out.height = pic.height;
  if (OwnPalette(pic, 16, out)) return out;
  out.palette.assign(std::begin(kStandard16), std::end(kStandard16));
  out.index.assign(pic.px.size(), 0);
  Diffuse(pic, kStandard16, 16, out);
  return out;
}

Indexed ToTwoHundredFiftySixColours(const Raster& pic) {
  Indexed out;
  out.width = pic.width, out.height = pic.height;
  if (OwnPalette(pic, 256, out)) return out;
  // Median cut over a 5-bit-per-channel histogram.
  std::vector<std::uint32_t> hist(32768, 0);
  // The histogram index is the top 5 bits of each channel, red in bits 14..10. Example: 0xFFFF8000
  // gives r 31, g 16, b 0, which is 31744 + 512 = 32256.
  for (std::uint32_t c : pic.px) ++hist[(c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F)];
  auto at = [&](int r, int g, int b) { return hist[std::size_t(r << 10 | g << 5 | b)]; };
  // Sums the box's pixels and tightens lo/hi to its occupied cells. An empty box keeps its bounds
  // with a count of 0.
  auto shrink = [&](Box& box) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    box.count = 0;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
      for (int g = box.lo[1]; g <= box.hi[1]; ++g)
        for (int b = box.lo[2]; b <= box.hi[2]; ++b)
          if (std::uint32_t n = at(r, g, b)) {
            box.count += n;
            const int v[3] = {r, g, b};
            for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
          }
    if (box.count)
      for (int k = 0; k < 3; ++k) box.lo[k] = lo[k], box.hi[k] = hi[k];
  };
  // Starts from the whole cube, shrunk to the colours that actually occur.
  std::vector<Box> boxes{{{0, 0, 0}, {31, 31, 31}, 0}};
  shrink(boxes[0]);
  while (boxes.size() < 256) {
    // Split the box with the most pixels that can still be split, along its longest side.
    int pick = -1;
    for (int i = 0; i < int(boxes.size()); ++i) {
      const Box& b = boxes[std::size_t(i)];
      const bool splittable = b.hi[0] > b.lo[0] || b.hi[1] > b.lo[1] || b.hi[2] > b.lo[2];
      if (splittable && (pick < 0 || b.count > boxes[std::size_t(pick)].count)) pick = i;
    }
    // Every box is a single cell, so the palette ends with fewer than 256 entries.
    if (pick < 0) break;
    Box b = boxes[std::size_t(pick)];
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (b.hi[k] - b.lo[k] > b.hi[axis] - b.lo[axis]) axis = k;
    std::vector<std::uint64_t> slice(32, 0);
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) slice[std::size_t(axis == 0 ? r : axis == 1 ? g : bl)] += at(r, g, bl);
    std::uint64_t sum = 0;
    int cut = b.lo[axis];
    // Cuts at the first slice where the running count reaches half, and never at hi. Example:
    // slice counts 5, 1, 4 out of 10 cut after the first slice.
    for (int v = b.lo[axis]; v < b.hi[axis]; ++v) {
      sum += slice[std::size_t(v)];
      cut = v;
      if (sum * 2 >= b.count) break;
    }
    Box a = b, c = b;
    a.hi[axis] = cut;
    c.lo[axis] = cut + 1;
    shrink(a);
    shrink(c);
    boxes[std::size_t(pick)] = a;
    // The first half replaces the box; the second is added only if it holds pixels.
    if (c.count) boxes.push_back(c);
  }
  // Each box's colour is the pixel-weighted mean of what it holds.
  std::vector<std::uint8_t> lookup(32768, 0);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    std::uint64_t s[3] = {0, 0, 0}, n = 0;
    for (int r = b.lo[0]; r <= b.hi[0]; ++r)
      for (int g = b.lo[1]; g <= b.hi[1]; ++g)
        for (int bl = b.lo[2]; bl <= b.hi[2]; ++bl) {
          const std::uint64_t k = at(r, g, bl);
          s[0] += k * std::uint64_t(r), s[1] += k * std::uint64_t(g), s[2] += k * std::uint64_t(bl), n += k;
          // Every cell of box i, occupied or not, looks up index i. Boxes only ever shrink or
          // split, so they never overlap.
          lookup[std::size_t(r << 10 | g << 5 | bl)] = std::uint8_t(i);
        }
    if (!n) n = 1;
    // Mean 5-bit level scaled to 0..255 with rounding: level 31 gives 255, and level 16 gives
    // (4080 + 15) / 31 = 132.
    auto channel = [&](int k) { return int((s[k] * 255 + n * 31 / 2) / (n * 31)); };
    out.palette.push_back(Argb(channel(0), channel(1), channel(2)));
  }
  out.index.resize(pic.px.size());
  for (std::size_t i = 0; i < pic.px.size(); ++i) {
    const std::uint32_t c = pic.px[i];
    out.index[i] = lookup[(c >> 9 & 0x7C00) | (c >> 6 & 0x3E0) | (c >> 3 & 0x1F)];
  }
  return out;
}

Indexed ToGreys(const Raster& pic) {
  Indexed out;
  out.width = pic.width, out.height = pic.height;
  for (int i = 0; i < 256; ++i) out.palette.push_back(Argb(i, i, i));
  out.index.resize(pic.px.size());
  // GreyOf weights the channels 299:587:114 out of 1000 and rounds, so the level is 0..255 and
  // serves as the index.
  for (std::size_t i = 0; i < pic.px.size(); ++i) out.index[i] = std::uint8_t(GreyOf(pic.px[i]));
  return out;
}

}  // namespace tolva::imaging
