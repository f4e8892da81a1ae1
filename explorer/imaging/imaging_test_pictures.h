#pragma once
// Pictures and picture files for the image tests and the benchmark, and GDI+ reading files back
// the way another program would.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/image_codec.h"
#include "imaging/raster.h"

namespace tolva::imaging::test {

// Colour bands and a diagonal: every row and column differ, so a shifted or flipped copy shows.
Raster Pattern(int width, int height);
// `colours` distinct colours in blocks.
Raster FewColours(int width, int height, int colours);
Raster Greys(int width, int height);

void WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadBytes(const std::wstring& path);

// A file as GDI+ reads it: size, bits per pixel of its pixel format, and its pixels.
struct ReadBack {
  bool ok = false;
  int width = 0, height = 0, bits = 0;
  Raster picture;
};
ReadBack ReadWithGdiPlus(const std::wstring& path);

// The JPEG's frame header: number of components; and its first quantisation table in
// zig-zag order.
struct JpegFacts {
  int components = 0;
  std::vector<int> quant;
};
JpegFacts JpegFactsOf(const std::vector<std::uint8_t>& bytes);
// The first quantisation table a JPEG writer of quality `q` makes from the standard one, in
// zig-zag order.
std::vector<int> StandardLuminanceTable(int quality);

// Largest difference of any channel between two pictures of the same size (-1: sizes differ).
int MaxDifference(const Raster& a, const Raster& b);

// A metafile of a filled rectangle: plain (as GDI writes it) or with the placeable header.
std::vector<std::uint8_t> RectangleMetafile(bool placeable, int width, int height, COLORREF fill);
// An icon file with one 256 x 256 PNG entry.
std::vector<std::uint8_t> IconWithPngEntry(const Raster& picture);

}  // namespace tolva::imaging::test
