// The JPEG, PNG and bitmap writer, compiled once for everything that links this library, and
// the one-component JPEG built from its pieces.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include "core/jpeg_write.h"

namespace quarnel::core {
namespace {

// The writer's output callback: `context` is the vector WriteJpeg passes, and each chunk is
// appended in order, after whatever the vector already held.
void Collect(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* p = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}

// The baseline luminance tables every JPEG reader knows (ITU T.81, Annex K).
const unsigned char kDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const unsigned char kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const unsigned char kAcCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
const unsigned char kAcValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
    0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
    0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
    0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
    0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
    0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
    0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
const int kLuminanceQuant[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                 14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                 18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

// Canonical Huffman codes {code, length} from the counts per length and the symbols.
void BuildCodes(const unsigned char counts[16], const unsigned char* symbols, unsigned short table[256][2]) {
  // Codes are handed out in order of length, each one more than the last, and doubled when the
  // length grows. With kDcCounts there is no code of length 1; symbol 0 gets 00; symbols 1 to 5
  // get 010 to 110; then 111 doubles to 1110 for symbol 6. The table is indexed by symbol, so
  // symbols not listed keep the zeros the caller put there.
  int code = 0, k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
      table[symbols[k]][0] = (unsigned short)code;
      table[symbols[k]][1] = (unsigned short)length;
    }
    code <<= 1;
  }
}

// Writes the listed bytes one at a time into the same stream as the s->func calls around it.
void Put(stbi__write_context* s, std::initializer_list<unsigned char> bytes) {
  for (unsigned char b : bytes) stbiw__putc(s, b);
}

bool WriteGrey(stbi__write_context* s, int width, int height, const std::uint8_t* grey, int quality) {
  static const float aasf[] = {1.0f * 2.828427125f,         1.387039845f * 2.828427125f, 1.306562965f * 2.828427125f,
                               1.175875602f * 2.828427125f, 1.0f * 2.828427125f,         0.785694958f * 2.828427125f,
                               0.541196100f * 2.828427125f, 0.275899379f * 2.828427125f};
  // Clamped first so that 5000 / quality cannot divide by zero; quality 75 gives a scale of 50
  // (percent), quality 10 gives 500.
  quality = quality < 1 ? 1 : quality > 100 ? 100 : quality;
  const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  unsigned char table[64];
  for (int i = 0; i < 64; ++i) {
    // Rounded and kept within 1..255 for a one-byte entry: the first entry 16 becomes (16 * 50 +
    // 50) / 100 = 8 at quality 75, and 0 at quality 100, which is raised to 1.
    const int q = (kLuminanceQuant[i] * scale + 50) / 100;
    // kLuminanceQuant is in row order; each value goes to its zigzag position, the order in which
    // the table is written.
    table[stbiw__jpg_ZigZag[i]] = (unsigned char)(q < 1 ? 1 : q > 255 ? 255 : q);
  }
  float fdtbl[64];
  for (int row = 0, k = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col, ++k) fdtbl[k] = 1 / (table[stbiw__jpg_ZigZag[k]] * aasf[row] * aasf[col]);
  unsigned short dc[256][2] = {}, ac[256][2] = {};
  BuildCodes(kDcCounts, kDcValues, dc);
  BuildCodes(kAcCounts, kAcValues, ac);

  // The start of the file and its JFIF segment, then the quantiser table, whose length 0x43 = 67
  // is its own 2 bytes, 1 and the 64 entries.
  Put(s, {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  Put(s, {0xFF, 0xDB, 0, 0x43, 0});
  s->func(s->context, table, 64);
  Put(s, {0xFF, 0xC0, 0, 0x0B, 8, (unsigned char)(height >> 8), (unsigned char)(height & 255),
          (unsigned char)(width >> 8), (unsigned char)(width & 255), 1, 1, 0x11, 0});
  // Length = its own 2 bytes plus, per table, one class byte, 16 counts and the symbols: 2 + 29 +
  // 179 = 210. The trailing 0 marks the DC table; the 0x10 below marks the AC one.
  Put(s, {0xFF, 0xC4, 0, 2 + 1 + 16 + 12 + 1 + 16 + 162, 0});
  s->func(s->context, (void*)kDcCounts, 16);
  s->func(s->context, (void*)kDcValues, 12);
  stbiw__putc(s, 0x10);
  s->func(s->context, (void*)kAcCounts, 16);
  s->func(s->context, (void*)kAcValues, 162);
  Put(s, {0xFF, 0xDA, 0, 8, 1, 1, 0, 0, 0x3F, 0});

  // One component: the blocks follow each other in rows, the last row and column repeated
  // into the part of a block beyond the picture.
  int bit_buf = 0, bit_count = 0, last_dc = 0;
  // A picture 10 pixels wide has two block columns; the one at x = 8 reads columns 8 and 9 and
  // then repeats column 9 six times.
  for (int y = 0; y < height; y += 8)
    for (int x = 0; x < width; x += 8) {
      float block[64];
      for (int r = 0; r < 8; ++r) {
        const std::uint8_t* line = grey + (std::size_t)(y + r < height ? y + r : height - 1) * (std::size_t)width;
        for (int c = 0; c < 8; ++c) block[r * 8 + c] = float(line[x + c < width ? x + c : width - 1]) - 128.0f;
      }
      // Each block's DC value is coded as the difference from the previous one, so every result is
      // carried into the next call.
      last_dc = stbiw__jpg_processDU(s, &bit_buf, &bit_count, block, 8, fdtbl, last_dc, dc, ac);
    }
  // Pads the last byte with one bits (at most seven) before the end marker.
  static const unsigned short fill[] = {0x7F, 7};
  stbiw__jpg_writeBits(s, &bit_buf, &bit_count, fill);
  Put(s, {0xFF, 0xD9});
  return true;
}

}  // namespace

// Larger sides are refused because the frame header holds each in two bytes. A component count
// other than 1 or 3 leaves ok false and out unchanged.
bool WriteJpeg(std::vector<std::uint8_t>& out, int width, int height, int components, const std::uint8_t* pixels,
               int quality) {
  if (!pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535) return false;
  // Whatever was appended is cut off again on failure, so out keeps only what it held before.
  const std::size_t before = out.size();
  bool ok = false;
  if (components == 1) {
    stbi__write_context s = {};
    stbi__start_write_callbacks(&s, &Collect, &out);
    ok = WriteGrey(&s, width, height, pixels, quality);
  } else if (components == 3) {
    ok = stbi_write_jpg_to_func(&Collect, &out, width, height, 3, pixels, quality) != 0;
  }
  if (!ok) out.resize(before);
  return ok;
}

}  // namespace quarnel::core
