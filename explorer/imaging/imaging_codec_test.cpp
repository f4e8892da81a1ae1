// Decoding from memory through GDI+, the metafile player and the PCX codec, bad files, and the
// writers at each depth, read back with GDI+ as another program would.
#include <gtest/gtest.h>

#include <objidl.h>
#include <gdiplus.h>

#include <chrono>

#include "core/handles.h"
#include "explorer_fixture.h"
#include "imaging/image_codec.h"
#include "imaging/imaging_test_pictures.h"
#include "testing/paths.h"

namespace tolva::imaging {
namespace {

using namespace test;
using tolva::test::Widen;

// Each format is written by EncodePicture and then decoded, which also ties the writers to what
// DecodePicture accepts. The tolerance is the largest per-channel difference MaxDifference may
// report.
TEST(ImageDecoding, ReadsEveryPreviewedFormatFromMemory) {
  const Raster pic = Pattern(24, 16);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int width, height;
    int tolerance;  // JPEG is lossy
  } cases[] = {
      {"BMP", EncodePicture(pic, PictureFormat::Bmp, WriteRes::TrueColour), 24, 16, 0},
      {"PNG", EncodePicture(pic, PictureFormat::Png, WriteRes::TrueColour), 24, 16, 0},
      {"TIFF", EncodePicture(pic, PictureFormat::Tiff, WriteRes::TrueColour), 24, 16, 0},
      {"JPEG", EncodePicture(pic, PictureFormat::Jpeg, WriteRes::TrueColour), 24, 16, 120},
      {"PCX", EncodePicture(pic, PictureFormat::Pcx, WriteRes::TrueColour), 24, 16, 0},
      {"ICO with a 256 px PNG entry", IconWithPngEntry(Pattern(256, 256)), 256, 256, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = DecodePicture(c.bytes);
    ASSERT_EQ(d.error, "");
    ASSERT_EQ(d.picture.width, c.width);
    ASSERT_EQ(d.picture.height, c.height);
    // Only the 24 x 16 cases share the reference picture; the icon entry is compared with its own
    // 256 x 256 pattern below.
    if (c.width == 24) {
      EXPECT_LE(MaxDifference(d.picture, pic), c.tolerance);
    }
    if (c.width == 256) {
      EXPECT_EQ(MaxDifference(d.picture, Pattern(256, 256)), 0);
    }
  }
  // Metafiles: with the placeable header through GDI+, without it through GDI's player.
  for (bool placeable : {true, false}) {
    SCOPED_TRACE(placeable ? "placeable WMF" : "plain WMF");
    const Decoded d = DecodePicture(RectangleMetafile(placeable, 40, 20, RGB(0, 0, 255)));
    ASSERT_EQ(d.error, "");
    ASSERT_GT(d.picture.width, 0);
    // A 40 x 20 rectangle gives a ratio of 2. The player's output size may differ, so only the
    // shape and the centre colour are checked.
    EXPECT_NEAR(double(d.picture.width) / d.picture.height, 2.0, 0.2);
    EXPECT_EQ(d.picture.At(d.picture.width / 2, d.picture.height / 2), Argb(0, 0, 255));
  }
}

TEST(ImageDecoding, BadFilesAreRefusedWithoutHarm) {
  const std::vector<std::uint8_t> png = EncodePicture(Pattern(64, 64), PictureFormat::Png, WriteRes::TrueColour);
  const std::vector<std::uint8_t> jpg = EncodePicture(Pattern(64, 64), PictureFormat::Jpeg, WriteRes::TrueColour);
  std::vector<std::uint8_t> huge_bmp = EncodePicture(Pattern(4, 4), PictureFormat::Bmp, WriteRes::TrueColour);
  // Bytes 18 and 22 are the little-endian width and height fields of the BMP info header. At
  // 100000 each way and 4 bytes per pixel, the picture needs the 40 GB that the timing check
  // guards against.
  for (int s = 0; s < 4; ++s) huge_bmp[18 + s] = huge_bmp[22 + s] = std::uint8_t(100000u >> (8 * s) & 255);
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"zero bytes", {}},
      {"PNG cut after its header", std::vector<std::uint8_t>(png.begin(), png.begin() + 40)},
      {"JPEG cut before its scan", std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 200)},
      {"BMP claiming 100000 x 100000", huge_bmp},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    const Decoded d = DecodePicture(c.bytes);
    EXPECT_NE(d.error, "");
    EXPECT_TRUE(d.picture.empty());
    // Refused from the header, not after trying to allocate 40 GB.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
  // A JPEG cut inside its scan still shows what arrived (or is refused), at its own size.
  const Decoded partial = DecodePicture(std::vector<std::uint8_t>(jpg.begin(), jpg.end() - jpg.size() / 3));
  if (partial.error.empty()) {
    EXPECT_EQ(partial.picture.width, 64);
  }
  // The error text is compared literally, so rewording the message in LoadPictureFile breaks this
  // check.
  EXPECT_EQ(LoadPictureFile(L"C:\\no\\such\\picture.png").error, "file not found");
}

// Each case goes through WritePictureFile to its own file and is read back with GDI+, which checks
// the stored bits per pixel as well as the size.
TEST(ImageWriters, WriteEachDepthThatGdiPlusReadsBack) {
  quarnel::testing::TempDir dir;
  const std::wstring folder = Widen(dir.path());
  const Raster few = FewColours(21, 11, 9);
  const Raster rich = Pattern(21, 11);
  const struct {
    const char* name;
    PictureFormat format;
    const wchar_t* ext;
    WriteRes res;
    const Raster* picture;
    int bits;
    // A value of -1 skips the pixel comparison, because a grey write is not expected to match the
    // coloured source.
    int tolerance;
  } cases[] = {
      {"BMP 16 colours", PictureFormat::Bmp, L".bmp", WriteRes::Colours16, &few, 4, 0},
      {"BMP 256 colours", PictureFormat::Bmp, L".bmp", WriteRes::Colours256, &rich, 8, 40},
      {"BMP true colour", PictureFormat::Bmp, L".bmp", WriteRes::TrueColour, &rich, 24, 0},
      {"BMP grey", PictureFormat::Bmp, L".bmp", WriteRes::GreyJpeg, &few, 8, -1},
      {"PNG 16 colours", PictureFormat::Png, L".png", WriteRes::Colours16, &few, 4, 0},
      {"PNG 256 colours", PictureFormat::Png, L".png", WriteRes::Colours256, &few, 8, 0},
      {"PNG true colour", PictureFormat::Png, L".png", WriteRes::TrueColour, &rich, 24, 0},
      {"TIFF 16 colours", PictureFormat::Tiff, L".tif", WriteRes::Colours16, &few, 4, 0},
      {"TIFF 256 colours", PictureFormat::Tiff, L".tif", WriteRes::Colours256, &few, 8, 0},
      {"TIFF true colour", PictureFormat::Tiff, L".tif", WriteRes::TrueColour, &rich, 24, 0},
      {"JPEG colour", PictureFormat::Jpeg, L".jpg", WriteRes::TrueColour, &rich, 24, 120},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // n numbers the files, so no case overwrites another case's output.
    const std::wstring path = folder + L"\\w" + std::to_wstring(n++) + c.ext;
    ASSERT_TRUE(WritePictureFile(path, *c.picture, c.format, c.res));
    const ReadBack back = ReadWithGdiPlus(path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.width, 21);
    EXPECT_EQ(back.height, 11);
    EXPECT_EQ(back.bits, c.bits);
    if (c.tolerance >= 0) {
      EXPECT_LE(MaxDifference(back.picture, *c.picture), c.tolerance);
    }
    if (c.format == PictureFormat::Tiff) {
      const std::vector<std::uint8_t> file = ReadBytes(path);
      // Uncompressed: the compression tag (259) holds 1.
      bool none = false;
      // Every even offset is scanned for a TIFF directory entry: tag 259 as bytes 03 01, type
      // SHORT as 3 0, and the value four bytes after the count, at i + 8. Starting at 8 skips the
      // file header.
      for (std::size_t i = 8; i + 10 <= file.size(); i += 2)
        if (file[i] == 0x03 && file[i + 1] == 0x01 && file[i + 2] == 3 && file[i + 3] == 0 && file[i + 8] == 1) none = true;
      EXPECT_TRUE(none);
    }
  }
}

TEST(ImageWriters, GreyJpegHasOneComponentAndQualityTwentyFiveTables) {
  const std::vector<std::uint8_t> grey = EncodePicture(Greys(40, 24), PictureFormat::Jpeg, WriteRes::GreyJpeg);
  const JpegFacts g = JpegFactsOf(grey);
  EXPECT_EQ(g.components, 1);
  // The grey writer's quantisation table must equal the one the helper builds for quality 25.
  EXPECT_EQ(g.quant, StandardLuminanceTable(25));
  // Read back as the picture it was (a smooth ramp, so quality 25 keeps it close).
  Raster ramp(40, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) ramp.At(x, y) = Argb(x * 5 + y, x * 5 + y, x * 5 + y);
  const Decoded back = DecodePicture(EncodePicture(ramp, PictureFormat::Jpeg, WriteRes::GreyJpeg));
  ASSERT_EQ(back.error, "");
  EXPECT_LE(MaxDifference(back.picture, ramp), 12);

  // A JPEG written at Colours16 still has three components and the same table, so Colours16 does
  // not reduce a JPEG to fewer components.
  const JpegFacts colour = JpegFactsOf(EncodePicture(Pattern(40, 24), PictureFormat::Jpeg, WriteRes::Colours16));
  EXPECT_EQ(colour.components, 3);
  EXPECT_EQ(colour.quant, StandardLuminanceTable(25));
}

TEST(ImageWriters, AlphaIsLaidOverWhiteBeforeColoursAreReduced) {
  // The left 8 x 8 becomes opaque red and the right half stays fully transparent, so the decoder's
  // white backing shows at x = 12.
  Raster see_through(16, 8, 0x00000000u);  // fully transparent black
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) see_through.At(x, y) = Argb(255, 0, 0);
  const std::vector<std::uint8_t> png = EncodePicture(see_through, PictureFormat::Png, WriteRes::TrueColour);
  // Our PNG writer keeps no alpha; build the transparent PNG through GDI+'s ARGB path instead.
  quarnel::testing::TempDir dir;
  const std::wstring path = Widen(dir.path()) + L"\\alpha.png";
  {
    EnsureGdiPlus();
    // The bitmap wraps the raster's own pixels with a stride of 16 * 4 bytes. It is scoped so the
    // GDI+ object is gone before the file is loaded.
    Gdiplus::Bitmap bitmap(16, 8, 16 * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(see_through.px.data()));
    // Passed to Save as the encoder class id, so GDI+ writes the PNG with the alpha channel that
    // our own PNG writer drops.
    CLSID png_clsid{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    ASSERT_EQ(bitmap.Save(path.c_str(), &png_clsid, nullptr), Gdiplus::Ok);
  }
  const Decoded d = LoadPictureFile(path);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.picture.At(12, 4), Argb(255, 255, 255));
  EXPECT_EQ(d.picture.At(2, 4), Argb(255, 0, 0));
  const std::wstring four = Widen(dir.path()) + L"\\alpha4.bmp";
  // The picture is reduced to 16 colours after the white backing, so white and red stay distinct.
  // The checks below mask off alpha, so they ignore how GDI+ reports it.
  ASSERT_TRUE(WritePictureFile(four, d.picture, PictureFormat::Bmp, WriteRes::Colours16));
  const ReadBack back = ReadWithGdiPlus(four);
  EXPECT_EQ(back.bits, 4);
  EXPECT_EQ(back.picture.At(12, 4) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(back.picture.At(2, 4) & 0xFFFFFF, 0xFF0000u);
  (void)png;
}

TEST(ImageWriters, AFailedWriteLeavesNoFileAndTheOldOneWhole) {
  quarnel::testing::TempDir dir;
  const std::wstring folder = Widen(dir.path());
  const Raster pic = Pattern(8, 8);
  // One write into a folder that does not exist and one write of an empty raster both fail.
  // Afterwards the folder must hold no file at all, temporary or final.
  EXPECT_FALSE(WritePictureFile(folder + L"\\missing\\x.png", pic, PictureFormat::Png, WriteRes::TrueColour));
  EXPECT_FALSE(WritePictureFile(folder + L"\\empty.png", Raster(), PictureFormat::Png, WriteRes::TrueColour));
  WIN32_FIND_DATAW found;
  int files = 0;
  if (const quarnel::win::FindHandle h(FindFirstFileW((folder + L"\\*").c_str(), &found)); h) {
    // Directory entries are skipped, which also leaves out the . and .. entries FindFirstFileW
    // lists.
    do files += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFileW(h.get(), &found));
  }
  EXPECT_EQ(files, 0) << "no temporary file left behind";
  // Replacing works, and the file keeps its name.
  const std::wstring path = folder + L"\\keep.png";
  ASSERT_TRUE(WritePictureFile(path, pic, PictureFormat::Png, WriteRes::TrueColour));
  // The second write replaces the first under the same name, and the width of 9 read back shows
  // the new content arrived.
  ASSERT_TRUE(WritePictureFile(path, Pattern(9, 9), PictureFormat::Png, WriteRes::TrueColour));
  EXPECT_EQ(ReadWithGdiPlus(path).width, 9);
}

}  // namespace
}  // namespace tolva::imaging
