/*
 * Reads and writes PCX pictures. DecodePcx checks the 128-byte header and picks a palette: the
 * trailing block, greys, black and white, or the header's sixteen entries. It then run-length
 * decodes one scan line of all planes at a time into a reusable buffer and converts that line into
 * 0xAARRGGBB pixels of a Raster. EncodePcx writes an Indexed picture either as four 1-bit planes
 * with the palette in the header, or as one 8-bit plane followed by a 0x0C palette block.
 * EncodePcx24 writes three 8-bit planes, and all three writers share Header and PutRuns.
 */
#include "imaging/pcx.h"

#include <algorithm>
#include <cstring>

namespace tolva::imaging {
namespace {

constexpr std::size_t kHeader = 128;

// Little-endian 16-bit read. Every header offset passed to it lies inside the 128 bytes that
// DecodePcx checks for first.
int U16(const std::uint8_t* p) { return p[0] | p[1] << 8; }
void PutU16(std::uint8_t* p, int v) {
  p[0] = std::uint8_t(v & 255);
  p[1] = std::uint8_t(v >> 8 & 255);
}

// The sixteen colours a 1-bit, four-plane file means when its header palette is all black
// (older painters left it empty).
const std::uint32_t kEgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

}  // namespace

PcxResult DecodePcx(const std::uint8_t* data, std::size_t size) {
  PcxResult out;
  // Byte 0 must be 0x0A and byte 2 at most 1. The size check keeps every header read below inside
  // the buffer.
  if (size < kHeader || data[0] != 0x0A || data[2] > 1) {
    out.error = "not a PCX picture";
    return out;
  }
  const int bits = data[3], planes = data[65], bpl = U16(data + 66);
  // The header holds inclusive bounds (xmin, ymin) and (xmax, ymax), so 0..639 gives a width of
  // 640. If a maximum is below its minimum, the result is zero or negative and SizeAllowed refuses
  // it.
  const int width = U16(data + 8) - U16(data + 4) + 1, height = U16(data + 10) - U16(data + 6) + 1;
  if (!SizeAllowed(width, height)) {
    out.error = "picture size out of range";
    return out;
  }
  const bool mono = bits == 1 && planes == 1, ega = bits == 1 && planes == 4, packed4 = bits == 4 && planes == 1,
             indexed8 = bits == 8 && planes == 1, rgb = bits == 8 && (planes == 3 || planes == 4);
  if (!(mono || ega || packed4 || indexed8 || rgb)) {
    out.error = "unsupported PCX colour layout";
    return out;
  }
  // A line shorter than the picture's width would leave pixels with nothing behind them.
  if (std::int64_t(bpl) * 8 < std::int64_t(width) * bits) {
    out.error = "PCX line shorter than the picture";
    return out;
  }

  // Bytes in one decoded line across all planes, e.g. 24-bit with bpl 640 gives 1920. The bpl
  // check above keeps every pixel read below inside this line.
  const std::size_t line = std::size_t(bpl) * std::size_t(planes);
  const std::uint8_t* p = data + kHeader;
  const std::uint8_t* end = data + size;
  // An 8-bit file keeps its palette in the last 769 bytes; the pixel data stops before it.
  const bool has_palette = indexed8 && size >= kHeader + 769 && data[size - 769] == 0x0C;
  if (has_palette) end = data + size - 769;

  std::uint32_t palette[256];
  if (indexed8) {
    for (int i = 0; i < 256; ++i) {
      if (has_palette) {
        const std::uint8_t* c = data + size - 768 + 3 * i;
        palette[i] = Argb(c[0], c[1], c[2]);
      } else {
        palette[i] = Argb(i, i, i);  // no palette block: shown in greys
      }
    }
  } else if (mono) {
    palette[0] = Argb(0, 0, 0);
    palette[1] = Argb(255, 255, 255);
  } else {
    // Sixteen three-byte entries sit at header offsets 16..63. If all 48 bytes are zero, the fixed
    // table is used instead. Both the four-plane and the packed 4-bit layouts come here, so every
    // 4-bit index has an entry.
    bool empty = true;
    for (int i = 0; i < 48; ++i) empty = empty && data[16 + i] == 0;
    for (int i = 0; i < 16; ++i) {
      const std::uint8_t* c = data + 16 + 3 * i;
      palette[i] = empty ? 0xFF000000u | kEgaColours[i] : Argb(c[0], c[1], c[2]);
    }
  }

  Raster pic;
  pic.width = width, pic.height = height;
  pic.px.resize(std::size_t(width) * std::size_t(height));
  // One line (all its planes) at a time. A run may go on into the next line, as some writers
  // let it: what is left of it carries over. Data cut short leaves the rest black.
  std::vector<std::uint8_t> row(line);
  int carry = 0;
  std::uint8_t carry_value = 0;
  // Every row is written in full even after the data runs out; what is missing is filled with zero
  // bytes, i.e. palette index 0.
  for (int y = 0; y < height; ++y) {
    std::size_t at = 0;
    while (at < line) {
      // A pending run fills as much of this line as fits and keeps the rest in carry. Example: a
      // run of 10 with 4 bytes left writes 4 and carries 6 into the next line.
      if (carry > 0) {
        const std::size_t n = std::min<std::size_t>(std::size_t(carry), line - at);
        std::memset(row.data() + at, carry_value, n);
        at += n;
        carry -= int(n);
        continue;
      }
      if (p >= end) {
        std::memset(row.data() + at, 0, line - at);
        break;
      }
      const std::uint8_t b = *p++;
      // Bytes below 0xC0 are literal. Higher bytes give a count in their low six bits (0..63),
      // followed by the value byte to repeat.
      if (b < 0xC0) {
        row[at++] = b;
      } else if (p < end) {
        carry = b & 0x3F;
        carry_value = *p++;
      } else {
        std::memset(row.data() + at, 0, line - at);
        break;
      }
    }
    std::uint32_t* dst = pic.px.data() + std::size_t(y) * std::size_t(width);
    const std::uint8_t* src = row.data();
    if (indexed8) {
      for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
    } else if (rgb) {
      // The planes follow one another in the line, bpl bytes each: red, then green, then blue. A
      // fourth plane is skipped.
      const std::uint8_t *r = src, *g = src + bpl, *b = src + 2 * bpl;
      for (int x = 0; x < width; ++x) dst[x] = 0xFF000000u | std::uint32_t(r[x]) << 16 | std::uint32_t(g[x]) << 8 | b[x];
    } else if (packed4) {
      // Two pixels per byte, high nibble first: x = 0 uses bits 7..4 and x = 1 uses bits 3..0.
      for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 1] >> (x & 1 ? 0 : 4)) & 15];
    } else {
      for (int x = 0; x < width; ++x) {
        // Bit 7 of each byte is the leftmost pixel. Plane k supplies bit k of the palette index,
        // so four planes give 0..15 and one plane gives 0 or 1.
        const int bit = 7 - (x & 7);
        int v = 0;
        for (int k = 0; k < planes; ++k) v |= (src[std::size_t(k) * bpl + (x >> 3)] >> bit & 1) << k;
        dst[x] = palette[v];
      }
    }
  }
  out.picture = std::move(pic);
  return out;
}

namespace {

// The origin is left at zero, so the stored maxima are width - 1 and height - 1. Byte 2 is 1,
// which DecodePcx accepts.
std::vector<std::uint8_t> Header(int width, int height, int bits, int planes, int bpl) {
  std::vector<std::uint8_t> h(kHeader, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = std::uint8_t(bits);
  PutU16(&h[8], width - 1);
  PutU16(&h[10], height - 1);
  PutU16(&h[12], 96);
  PutU16(&h[14], 96);
  h[65] = std::uint8_t(planes);
  PutU16(&h[66], bpl);
  PutU16(&h[68], 1);
  return h;
}

// One plane of one line; runs stop at the line's end, as readers expect.
void PutRuns(std::vector<std::uint8_t>& out, const std::uint8_t* line, int n) {
  for (int i = 0; i < n;) {
    int run = 1;
    while (i + run < n && run < 63 && line[i + run] == line[i]) ++run;
    // A lone byte is written bare unless it is 0xC0 or above, where it would read as a count; such
    // a byte gets a run of one (0xC1). Runs stop at 63 because the count has six bits.
    if (run > 1 || line[i] >= 0xC0) out.push_back(std::uint8_t(0xC0 | run));
    out.push_back(line[i]);
    i += run;
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePcx(const Indexed& pic) {
  // Up to 16 palette entries selects the four-plane layout. Otherwise indices are written one byte
  // each, with at most 256 colours stored.
  const bool sixteen = pic.palette.size() <= 16;
  const int w = pic.width, h = pic.height;
  if (w <= 0 || h <= 0 || w > 65535 || h > 65535) return {};
  std::vector<std::uint8_t> out;
  if (sixteen) {
    // Bytes per plane, rounded up to an even count: w = 13 gives 2, and w = 17 gives 3, rounded to
    // 4.
    const int bpl = ((w + 7) / 8 + 1) & ~1;
    out = Header(w, h, 1, 4, bpl);
    for (std::size_t i = 0; i < pic.palette.size(); ++i) {
      out[16 + 3 * i] = std::uint8_t(RedOf(pic.palette[i]));
      out[17 + 3 * i] = std::uint8_t(GreenOf(pic.palette[i]));
      out[18 + 3 * i] = std::uint8_t(BlueOf(pic.palette[i]));
    }
    // The buffer is refilled with zeros before each plane, so padding bits past w stay clear.
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(bpl), 0);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* src = pic.index.data() + std::size_t(y) * w;
      for (int k = 0; k < 4; ++k) {
        std::fill(plane.begin(), plane.end(), 0);
        for (int x = 0; x < w; ++x)
          if (src[x] >> k & 1) plane[std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
        PutRuns(out, plane.data(), bpl);
      }
    }
  } else {
    // An even byte count, e.g. w = 5 gives 6. Only w bytes are copied each row, so the padding
    // byte stays zero.
    const int bpl = (w + 1) & ~1;
    out = Header(w, h, 8, 1, bpl);
    std::vector<std::uint8_t> line(std::size_t(bpl), 0);
    for (int y = 0; y < h; ++y) {
      std::memcpy(line.data(), pic.index.data() + std::size_t(y) * w, std::size_t(w));
      PutRuns(out, line.data(), bpl);
    }
    // The marker and 256 triples follow the last line, which is where DecodePcx looks. Entries
    // past the palette's size are written as 0, 0, 0.
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t c = i < int(pic.palette.size()) ? pic.palette[std::size_t(i)] : 0;
      out.push_back(std::uint8_t(RedOf(c)));
      out.push_back(std::uint8_t(GreenOf(c)));
      out.push_back(std::uint8_t(BlueOf(c)));
    }
  }
  return out;
}

std::vector<std::uint8_t> EncodePcx24(const Raster& pic) {
  const int w = pic.width, h = pic.height;
  // Refuses empty pictures and sizes that a 16-bit header field cannot hold.
  if (pic.empty() || w > 65535 || h > 65535) return {};
  const int bpl = (w + 1) & ~1;
  std::vector<std::uint8_t> out = Header(w, h, 8, 3, bpl);
  std::vector<std::uint8_t> plane(std::size_t(bpl), 0);
  for (int y = 0; y < h; ++y) {
    for (int k = 0; k < 3; ++k) {
      // k = 0, 1, 2 shift by 16, 8, 0, giving the red, green and blue planes; alpha is dropped.
      const int shift = 16 - 8 * k;
      for (int x = 0; x < w; ++x) plane[std::size_t(x)] = std::uint8_t(pic.At(x, y) >> shift & 255);
      PutRuns(out, plane.data(), bpl);
    }
  }
  return out;
}

}  // namespace tolva::imaging
