// The image tools' pure parts: the PCX codec, colour reduction, scaling and the geometry of
// printing, zooming, copy names and wallpaper values.
#include <gtest/gtest.h>

#include <set>

#include "imaging/image_codec.h"
#include "imaging/image_geometry.h"
#include "imaging/imaging_test_pictures.h"
#include "imaging/pcx.h"
#include "imaging/quantize.h"
#include "imaging/scale.h"

namespace tolva::imaging {
namespace {

using test::FewColours;
using test::MaxDifference;
using test::Pattern;

Raster Expand(const Indexed& ix) {
  Raster r(ix.width, ix.height);
  for (std::size_t i = 0; i < ix.index.size(); ++i) r.px[i] = ix.palette[ix.index[i]];
  return r;
}

TEST(ImagePcx, RoundTripsAtEveryDepthItWrites) {
  const struct {
    const char* name;
    Raster picture;
    int depth;  // 4, 8 or 24
    int bits, planes;
  } cases[] = {
      {"16 colours, odd width", FewColours(13, 7, 16), 4, 1, 4},
      {"16 colours, one pixel", FewColours(1, 1, 1), 4, 1, 4},
      {"256 colours, runs longer than 63", [] {
         Raster r = FewColours(333, 5, 200);
         for (int x = 0; x < 200; ++x) r.At(x, 2) = Argb(1, 2, 3);
         return r;
       }(), 8, 8, 1},
      {"true colour, odd width", Pattern(31, 17), 24, 8, 3},
      {"true colour, bytes at and above 0xC0", Pattern(256, 2), 24, 8, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> file;
    if (c.depth == 24) {
      file = EncodePcx24(c.picture);
    } else {
      const Indexed ix = c.depth == 4 ? ToSixteenColours(c.picture) : ToTwoHundredFiftySixColours(c.picture);
      file = EncodePcx(ix);
    }
    ASSERT_GE(file.size(), 128u);
    EXPECT_EQ(file[3], c.bits);
    EXPECT_EQ(file[65], c.planes);
    EXPECT_EQ((file[66] | file[67] << 8) % 2, 0) << "bytes per line are even";
    if (c.depth == 8) {
      EXPECT_EQ(file[file.size() - 769], 0x0C);
    }
    const PcxResult back = DecodePcx(file);
    ASSERT_EQ(back.error, "");
    EXPECT_EQ(MaxDifference(back.picture, c.picture), 0);
  }
}

// A PCX file of the given layout around `data` (already run-length coded).
std::vector<std::uint8_t> PcxFile(int w, int h, int bits, int planes, int bpl, std::vector<std::uint8_t> data) {
  std::vector<std::uint8_t> f(128 + data.size(), 0);
  std::copy(data.begin(), data.end(), f.begin() + 128);
  f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = std::uint8_t(bits);
  f[8] = std::uint8_t((w - 1) & 255), f[9] = std::uint8_t((w - 1) >> 8);
  f[10] = std::uint8_t((h - 1) & 255), f[11] = std::uint8_t((h - 1) >> 8);
  f[65] = std::uint8_t(planes), f[66] = std::uint8_t(bpl & 255), f[67] = std::uint8_t(bpl >> 8);
  return f;
}

TEST(ImagePcx, ReadsTheLayoutsOtherPaintersWrite) {
  // A run that goes on past the end of the first line fills the start of the second.
  {
    auto file = PcxFile(4, 2, 8, 1, 4, {0xC6, 7, 9, 9});
    file.push_back(0x0C);
    for (int i = 0; i < 256; ++i) file.insert(file.end(), {std::uint8_t(i), 0, std::uint8_t(255 - i)});
    const PcxResult r = DecodePcx(file);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.picture.At(3, 0), Argb(7, 0, 248));
    EXPECT_EQ(r.picture.At(1, 1), Argb(7, 0, 248));
    EXPECT_EQ(r.picture.At(2, 1), Argb(9, 0, 246));
  }
  // Eight bits without the palette block: shown in greys rather than refused.
  {
    const PcxResult r = DecodePcx(PcxFile(2, 1, 8, 1, 2, {10, 0xC1, 200}));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.picture.At(0, 0), Argb(10, 10, 10));
    EXPECT_EQ(r.picture.At(1, 0), Argb(200, 200, 200));
  }
  // One bit, one plane: black and white, first pixel in the high bit.
  {
    const PcxResult r = DecodePcx(PcxFile(10, 1, 1, 1, 2, {0xA0, 0x40}));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.picture.At(0, 0), Argb(255, 255, 255));
    EXPECT_EQ(r.picture.At(1, 0), Argb(0, 0, 0));
    EXPECT_EQ(r.picture.At(2, 0), Argb(255, 255, 255));
    EXPECT_EQ(r.picture.At(9, 0), Argb(255, 255, 255));
  }
  // Four bits packed in one plane, with an empty header palette: the standard sixteen colours.
  {
    const PcxResult r = DecodePcx(PcxFile(3, 1, 4, 1, 2, {0x9F, 0x20}));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.picture.At(0, 0), Argb(0x55, 0x55, 0xFF));
    EXPECT_EQ(r.picture.At(1, 0), Argb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(r.picture.At(2, 0), Argb(0, 0xAA, 0));
  }
  // Data cut short: what is there is shown, the rest stays black.
  {
    const PcxResult r = DecodePcx(PcxFile(4, 2, 8, 3, 4, {0xC4, 255}));
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.picture.At(0, 0), Argb(255, 0, 0));
    EXPECT_EQ(r.picture.At(3, 1), Argb(0, 0, 0));
  }
}

TEST(ImagePcx, RefusesFilesItCannotShowSafely) {
  const struct {
    const char* name;
    std::vector<std::uint8_t> file;
  } cases[] = {
      {"shorter than the header", std::vector<std::uint8_t>(100, 0x0A)},
      {"not a PCX", [] {
         auto f = PcxFile(4, 4, 8, 1, 4, {});
         f[0] = 0x0B;
         return f;
       }()},
      {"bytes per line below the width", PcxFile(100, 2, 8, 1, 50, {1, 2, 3})},
      {"four-plane line below the width", PcxFile(100, 2, 1, 4, 12, {})},
      {"two bits per pixel", PcxFile(8, 8, 2, 1, 2, {})},
      {"65536 x 65536 claimed", PcxFile(65536, 65536, 8, 3, 65535, {})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PcxResult r = DecodePcx(c.file);
    EXPECT_NE(r.error, "");
    EXPECT_TRUE(r.picture.empty());
  }
}

TEST(ImageQuantize, KeepsAPicturesOwnColoursAndDitherMapsTheRest) {
  const Raster few = FewColours(40, 40, 12);
  const Indexed sixteen = ToSixteenColours(few);
  EXPECT_EQ(sixteen.palette.size(), 12u);
  EXPECT_EQ(MaxDifference(Expand(sixteen), few), 0);

  const Raster many = Pattern(64, 64);
  const Indexed reduced = ToSixteenColours(many);
  ASSERT_EQ(reduced.palette.size(), 16u);
  for (std::uint8_t i : reduced.index) ASSERT_LT(i, 16);
  // Diffusion keeps the average brightness of a region close to the original's.
  long long before = 0, after = 0;
  const Raster back = Expand(reduced);
  for (std::size_t i = 0; i < many.px.size(); ++i) before += GreyOf(many.px[i]), after += GreyOf(back.px[i]);
  EXPECT_NEAR(double(after) / double(many.px.size()), double(before) / double(many.px.size()), 6.0);

  const Indexed cut = ToTwoHundredFiftySixColours(Pattern(300, 200));
  EXPECT_LE(cut.palette.size(), 256u);
  EXPECT_GT(cut.palette.size(), 64u);
  EXPECT_LE(MaxDifference(Expand(cut), Pattern(300, 200)), 40);
  const Indexed own = ToTwoHundredFiftySixColours(FewColours(50, 50, 256));
  EXPECT_EQ(MaxDifference(Expand(own), FewColours(50, 50, 256)), 0);

  const Indexed grey = ToGreys(many);
  ASSERT_EQ(grey.palette.size(), 256u);
  EXPECT_EQ(grey.index[5], GreyOf(many.px[5]));
}

TEST(ImageScale, AveragesWhenShrinkingAndLeavesTheMarginBlack) {
  Raster checker(4, 2);
  for (int x = 0; x < 4; ++x) checker.At(x, 0) = checker.At(x, 1) = x % 2 ? Argb(200, 100, 0) : Argb(0, 0, 0);
  const Raster half = ScaleRegion(checker, 0, 0, 4, 2, 2, 1);
  EXPECT_EQ(half.At(0, 0), Argb(100, 50, 0));
  const Raster one(1, 1, Argb(255, 255, 255));
  const Raster margin = ScaleRegion(one, -1, -1, 3, 3, 3, 3);
  EXPECT_EQ(margin.At(1, 1), Argb(255, 255, 255));
  EXPECT_EQ(margin.At(0, 0), Argb(0, 0, 0));
  const Raster big = ScaleRegion(one, 0, 0, 1, 1, 5, 4);
  EXPECT_EQ(big.At(4, 3), Argb(255, 255, 255));
}

TEST(ImagePrintGeometry, FillsThePageAcrossOrDownAndShrinksWhatIsTooBig) {
  const struct {
    int a, b, W, H;
    Size drawn;
  } cases[] = {
      {100, 50, 4000, 6000, {4000, 2000}},   // small landscape: page width
      {6000, 3000, 4000, 6000, {4000, 2000}},  // too wide: down to the width
      {50, 100, 4000, 6000, {3000, 6000}},   // small portrait: page height
      {1000, 9000, 4000, 6000, {666, 6000}},  // too high: down to the height, truncated
      {3, 3, 4000, 6000, {4000, 4000}},
      {5000, 8000, 4000, 6000, {3750, 6000}},  // too wide, then still too high
      {4000, 100, 4000, 6000, {4000, 100}},  // as wide as the page: kept
      {0, 10, 4000, 6000, {0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintSize(c.a, c.b, c.W, c.H), c.drawn) << c.a << " x " << c.b;
}

TEST(ImageZoomGeometry, StepsStopInBothDirections) {
  // In: 10 more per step while the rest is at least the crop both ways.
  EXPECT_EQ(ZoomInCrop(0, 100, 100), 10);
  EXPECT_EQ(ZoomInCrop(20, 100, 100), 30);
  EXPECT_EQ(ZoomInCrop(30, 100, 100), 30);
  EXPECT_EQ(ZoomInCrop(0, 1000, 15), 0) << "a low picture must not be cropped past its height";
  EXPECT_EQ(ZoomInCrop(0, 15, 1000), 0);
  EXPECT_EQ(ZoomInCrop(0, 1, 1), 0);
  EXPECT_EQ(ZoomInCrop(-10, 100, 100), 10);
  // Out: down to one step of margin.
  EXPECT_EQ(ZoomOutCrop(20), 10);
  EXPECT_EQ(ZoomOutCrop(0), -10);
  EXPECT_EQ(ZoomOutCrop(-10), -10);
  // Drawing: a cropped 100 x 100 fills a 50 x 80 control's width, centred; the shown part of
  // a 1 x 1 with a margin stays inside the control.
  EXPECT_EQ(ZoomedRect(10, 100, 100, 50, 80), (Rect{0, 15, 50, 50}));
  const Rect tiny = ZoomedRect(-10, 1, 1, 40, 30);
  EXPECT_EQ(tiny, (Rect{5, 0, 30, 30}));
  EXPECT_EQ(PreviewRect(20, 10, 100, 100, false), (Rect{40, 45, 20, 10}));
  EXPECT_EQ(PreviewRect(400, 100, 100, 100, true), (Rect{0, 37, 100, 25}));
}

TEST(ImageCopyNames, NeverLandOnTheSourceFile) {
  auto taken = [](std::set<std::wstring> names) {
    return [names](const std::wstring& p) { return names.count(p) > 0; };
  };
  const struct {
    std::wstring source, ext;
    std::set<std::wstring> existing;
    std::wstring target;
  } cases[] = {
      {L"C:\\p\\a.jpg", L".bmp", {}, L"C:\\p\\a.bmp"},
      {L"C:\\p\\a.jpg", L".bmp", {L"C:\\p\\a.bmp"}, L"C:\\p\\a.bmp"},  // another file: asked about, not renamed
      {L"C:\\p\\a.bmp", L".bmp", {L"C:\\p\\a.bmp"}, L"C:\\p\\a (2).bmp"},
      {L"C:\\p\\a.bmp", L".bmp", {L"C:\\p\\a.bmp", L"C:\\p\\a (2).bmp"}, L"C:\\p\\a (3).bmp"},
      {L"C:\\p\\A.BMP", L".bmp", {L"C:\\p\\A.BMP"}, L"C:\\p\\A (2).bmp"},
      {L"C:\\p\\a.tiff", L".tif", {}, L"C:\\p\\a.tif"},
      {L"C:\\p.q\\noext", L".png", {}, L"C:\\p.q\\noext.png"},
      {L"C:\\p\\two.dots.png", L".jpg", {}, L"C:\\p\\two.dots.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(CopyTarget(c.source, c.ext, taken(c.existing)), c.target) << c.source;
}

TEST(ImageWallpaperValues, TileAndStyleForEachCommand) {
  EXPECT_EQ(WallpaperStyleFor(101, false), (WallpaperStyle{L"0", L"0"}));  // Center
  EXPECT_EQ(WallpaperStyleFor(100, false), (WallpaperStyle{L"1", L"0"}));  // Tile
  EXPECT_EQ(WallpaperStyleFor(102, false), (WallpaperStyle{L"0", L"2"}));  // Size to Fit
  EXPECT_EQ(WallpaperStyleFor(101, true), (WallpaperStyle{L"0", L"0"}));   // Clear
}

TEST(ImagePictureHeaders, DeclaredSizesAreReadWithoutDecoding) {
  std::vector<std::uint8_t> bmp(54, 0);
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40;
  const std::uint32_t huge = 100000;
  for (int s = 0; s < 4; ++s) bmp[18 + s] = bmp[22 + s] = std::uint8_t(huge >> (8 * s) & 255);
  auto size = DeclaredSize(bmp.data(), bmp.size());
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (Size{100000, 100000}));
  EXPECT_FALSE(SizeAllowed(size->width, size->height));

  const std::vector<std::uint8_t> png = EncodePicture(Pattern(7, 3), PictureFormat::Png, WriteRes::TrueColour);
  EXPECT_EQ(DeclaredSize(png.data(), png.size()), (Size{7, 3}));
  const std::vector<std::uint8_t> jpg = EncodePicture(Pattern(9, 5), PictureFormat::Jpeg, WriteRes::TrueColour);
  EXPECT_EQ(DeclaredSize(jpg.data(), jpg.size()), (Size{9, 5}));
  const std::vector<std::uint8_t> cut(jpg.begin(), jpg.begin() + 30);
  EXPECT_FALSE(DeclaredSize(cut.data(), cut.size()));
}

}  // namespace
}  // namespace tolva::imaging
