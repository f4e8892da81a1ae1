/*
 * Builds test pictures and picture-file bytes, writes and reads files, and inspects what was
 * written. `Pattern`, `FewColours` and `Greys` fill a `Raster` pixel by pixel from formulas, so a
 * test can rebuild the same picture to compare against. `ReadWithGdiPlus` decodes a file into
 * 32-bit ARGB. `JpegFactsOf` walks JPEG segments for the component count and first quantisation
 * table, which `StandardLuminanceTable` predicts for a given quality. `RectangleMetafile` and
 * `IconWithPngEntry` assemble metafile and icon bytes by hand.
 */
#include "imaging/imaging_test_pictures.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdlib>

namespace tolva::imaging::test {

// Red rises with x and green with y; blue alternates 40/200 like a checkerboard. `max(1, w - 1)`
// keeps a width or height of 1 from dividing by zero.
Raster Pattern(int w, int h) {
  Raster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) r.At(x, y) = Argb(x * 255 / std::max(1, w - 1), y * 255 / std::max(1, h - 1), (x + y) % 2 ? 40 : 200);
  return r;
}

Raster FewColours(int w, int h, int colours) {
  Raster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Pixels are grouped into 4x4 blocks, and each block row shifts the index by 7; `colours`
      // must be nonzero. For example, x=5, y=9 gives (1 + 2*7) % 3 = 0.
      const int k = ((x / 4) + (y / 4) * 7) % colours;
      r.At(x, y) = Argb(k * 37 % 256, k * 91 % 256, k * 53 % 256);
    }
  return r;
}

Raster Greys(int w, int h) {
  Raster r(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The ramp runs across x and is shifted by y, wrapping past 255 back to 0.
      const int g = (x * 255 / std::max(1, w - 1) + y) % 256;
      r.At(x, y) = Argb(g, g, g);
    }
  return r;
}

void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  // `CREATE_ALWAYS` replaces any existing file; if the open fails, nothing is written and nothing
  // is reported.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  if (f != INVALID_HANDLE_VALUE) {
    ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &put, nullptr);
    CloseHandle(f);
  }
}

// A read failure gives an empty vector.
std::vector<std::uint8_t> ReadBytes(const std::wstring& path) { return ReadWholeFile(path).value_or(std::vector<std::uint8_t>{}); }

ReadBack ReadWithGdiPlus(const std::wstring& path) {
  EnsureGdiPlus();
  ReadBack out;
  Gdiplus::Bitmap bitmap(path.c_str());
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return out;
  out.width = int(bitmap.GetWidth());
  out.height = int(bitmap.GetHeight());
  // `bits` is the file's own pixel depth, taken before any conversion to 32 bits.
  out.bits = int(Gdiplus::GetPixelFormatSize(bitmap.GetPixelFormat()));
  out.picture = Raster(out.width, out.height);
  Gdiplus::BitmapData data{};
  // With `ImageLockModeUserInputBuf`, `LockBits` converts straight into the raster's pixels, using
  // a stride of width * 4.
  data.Width = UINT(out.width), data.Height = UINT(out.height), data.Stride = out.width * 4;
  data.PixelFormat = PixelFormat32bppARGB;
  data.Scan0 = out.picture.px.data();
  Gdiplus::Rect all(0, 0, out.width, out.height);
  out.ok = bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppARGB,
                           &data) == Gdiplus::Ok;
  if (out.ok) bitmap.UnlockBits(&data);
  return out;
}

JpegFacts JpegFactsOf(const std::vector<std::uint8_t>& d) {
  JpegFacts f;
  // Parsing starts after the 2-byte start marker. Each segment is FF, a marker byte, then a
  // big-endian length that counts itself but not the FF and marker bytes, hence `at += 2 +
  // length`.
  for (std::size_t at = 2; at + 4 <= d.size();) {
    if (d[at] != 0xFF) break;
    const int marker = d[at + 1];
    const std::size_t length = std::size_t(d[at + 2] << 8 | d[at + 3]);
    // The 64 entries start 5 bytes in: FF, marker, 2 length bytes and a precision/id byte. Only
    // the first table is kept.
    if (marker == 0xDB && f.quant.empty() && at + 5 + 64 <= d.size())
      for (int i = 0; i < 64; ++i) f.quant.push_back(d[at + 5 + std::size_t(i)]);
    // The component count sits at byte 9 of the frame header, after precision (1), height (2) and
    // width (2).
    if (marker >= 0xC0 && marker <= 0xC2 && at + 10 <= d.size()) f.components = d[at + 9];
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return f;
}

std::vector<int> StandardLuminanceTable(int q) {
  static const int natural[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                                  14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                                  18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                                  49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
  static const int zigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                                 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                                 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  // Example: q=25 gives scale 200, so 16 becomes (16*200+50)/100 = 32.
  const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
  std::vector<int> out;
  // `zigzag[i]` gives the row-major index of the i-th entry in zig-zag order. Clamping keeps every
  // entry between 1 and 255.
  for (int i = 0; i < 64; ++i) out.push_back(std::clamp((natural[zigzag[i]] * scale + 50) / 100, 1, 255));
  return out;
}

int MaxDifference(const Raster& a, const Raster& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int worst = 0;
  for (std::size_t i = 0; i < a.px.size(); ++i)
    for (int s = 0; s < 24; s += 8) worst = std::max(worst, std::abs(int(a.px[i] >> s & 255) - int(b.px[i] >> s & 255)));
  return worst;
}

std::vector<std::uint8_t> RectangleMetafile(bool placeable, int w, int h, COLORREF fill) {
  HDC dc = CreateMetaFileW(nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetWindowExtEx(dc, w, h, nullptr);
  HBRUSH brush = CreateSolidBrush(fill);
  HGDIOBJ old_brush = SelectObject(dc, brush);
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(NULL_PEN));
  // With a null pen the fill stops one unit short on the right and bottom, so w+1, h+1 covers
  // exactly w x h.
  Rectangle(dc, 0, 0, w + 1, h + 1);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  HMETAFILE mf = CloseMetaFile(dc);
  DeleteObject(brush);
  // The first call asks only for the size; the second copies the bytes.
  const UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  std::vector<std::uint8_t> bits(size);
  GetMetaFileBitsEx(mf, size, bits.data());
  DeleteMetaFile(mf);
  if (!placeable) return bits;
  // Bytes 4 to 9 stay zero. The checksum is the XOR of the first ten 16-bit words, stored at
  // offset 20.
  std::vector<std::uint8_t> out(22, 0);
  const std::uint8_t key[4] = {0xD7, 0xCD, 0xC6, 0x9A};
  std::copy(key, key + 4, out.begin());
  auto put16 = [&](std::size_t at, int v) {
    out[at] = std::uint8_t(v & 255);
    out[at + 1] = std::uint8_t(v >> 8 & 255);
  };
  put16(10, w), put16(12, h), put16(14, 96);  // bounds right, bottom; units per inch
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < 20; i += 2) sum ^= std::uint16_t(out[i] | out[i + 1] << 8);
  put16(20, sum);
  out.insert(out.end(), bits.begin(), bits.end());
  return out;
}

std::vector<std::uint8_t> IconWithPngEntry(const Raster& picture) {
  const std::vector<std::uint8_t> png = EncodePicture(picture, PictureFormat::Png, WriteRes::TrueColour);
  // A width or height byte of 0 means 256. The offset of 22 is the 6-byte header plus one 16-byte
  // entry.
  std::vector<std::uint8_t> out = {0, 0, 1, 0, 1, 0,      // reserved, type 1 (icon), one entry
                                   0, 0, 0, 0, 1, 0, 32, 0};  // 256 x 256, no palette, 1 plane, 32 bits
  const std::uint32_t size = std::uint32_t(png.size()), offset = 22;
  for (int s = 0; s < 32; s += 8) out.push_back(std::uint8_t(size >> s & 255));
  for (int s = 0; s < 32; s += 8) out.push_back(std::uint8_t(offset >> s & 255));
  out.insert(out.end(), png.begin(), png.end());
  return out;
}

}  // namespace tolva::imaging::test
