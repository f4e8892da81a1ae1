// The 32-bit bitmap wrapper and the effects as the plug-ins call them on it.
#include "fx/dib.h"

#include <gtest/gtest.h>

#include "fx/effects.h"

namespace {

using namespace quarnel::fx;

// FromBitmap must switch both a screen-compatible bitmap and a 24-bit DIB to 32 bits without
// changing any colour.
TEST(DibBitmap, AnyBitmapIsSwitchedTo32BitsWithItsColours) {
  const quarnel::win::ScreenDC screen;
  const Rgb colours[] = {MakeRgb(255, 0, 0), MakeRgb(0, 128, 0), MakeRgb(0, 0, 255), MakeRgb(255, 255, 255)};
  // A device-dependent bitmap and a 24-bit one, each with a pixel of every colour.
  HBITMAP ddb = CreateCompatibleBitmap(screen, 4, 2);
  BITMAPINFO info{};
  // A positive height makes this DIB bottom-up, unlike the result; SetPixel works in DC
  // co-ordinates, so row 1 is the same row in both.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP dib24 = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  for (HBITMAP source : {ddb, dib24}) {
    {
      const quarnel::win::MemoryDC dc;
      const quarnel::win::Selected selected(dc, source);
      // The scope deselects the source before FromBitmap selects it into a DC of its own.
      for (int x = 0; x < 4; ++x) SetPixel(dc, x, 1, colours[x]);
    }

    DibBitmap b = DibBitmap::FromBitmap(source);
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(b.width(), 4);
    EXPECT_EQ(b.height(), 2);
    BITMAP bm{};
    GetObjectA(b.handle(), sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixel(x, 1), colours[x]) << x;
    DeleteObject(source);
  }
  // A null handle, an unreadable file and a non-positive side all give an empty bitmap.
  EXPECT_TRUE(DibBitmap::FromBitmap(nullptr).empty());
  EXPECT_TRUE(DibBitmap::FromFile("Z:\\no\\such\\picture.bmp").empty());
  EXPECT_TRUE(DibBitmap(0, 5).empty());
}

TEST(DibBitmap, GdiDrawingIsSeenByTheEffectsAndEffectsReachTheScreenCopy) {
  DibBitmap b(8, 8);
  b.Fill(kMarkerMagenta);
  {
    DibBitmap::Canvas canvas(b);
    RECT r{2, 2, 5, 5};
    HBRUSH red = CreateSolidBrush(kMarkerRed);
    FillRect(canvas.dc(), &r, red);
    DeleteObject(red);
  }
  // The Canvas scope has ended, so the red square drawn by GDI is in the bits.
  EXPECT_EQ(b.Pixel(3, 3), kMarkerRed);
  ColorScheme scheme{};
  scheme.WorkareaBack = RGB(0, 0, 128);
  scheme.ThrobberDark = RGB(10, 20, 30);
  // Magenta becomes WorkareaBack and the red square ThrobberDark.
  ApplyScheme(b, scheme);
  EXPECT_EQ(b.Pixel(0, 0), RGB(0, 0, 128));
  EXPECT_EQ(b.Pixel(3, 3), RGB(10, 20, 30));

  // Drawn with the background left out, over a green picture.
  DibBitmap target(8, 8);
  target.Fill(RGB(0, 255, 0));
  {
    DibBitmap::Canvas canvas(target);
    // The navy background is left out, so the green underneath still shows at (0, 0) and only the
    // recoloured square is copied.
    b.DrawTransparent(canvas.dc(), 0, 0, RGB(0, 0, 128));
  }
  EXPECT_EQ(target.Pixel(0, 0), RGB(0, 255, 0));
  EXPECT_EQ(target.Pixel(3, 3), RGB(10, 20, 30));
}

TEST(Effects, ApplySchemeRecoloursEachMarkerOnce) {
  const Rgb markers[] = {kMarkerMagenta, kMarkerYellow, kMarkerCyan, kMarkerBlue, kMarkerGreen, kMarkerRed};
  DibBitmap b(6, 1);
  for (int x = 0; x < 6; ++x) b.SetPixel(x, 0, markers[x], 0x7F);
  // A scheme whose bar colour is pure blue, itself a marker: the background must stay blue.
  const ColorScheme scheme{RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3), kMarkerBlue, RGB(5, 5, 5), RGB(6, 6, 6)};
  // The magenta pixel turns pure blue and must not then be changed again into the blue marker's
  // colour, RGB(1, 1, 1).
  ApplyScheme(b, scheme);
  const Rgb expected[] = {kMarkerBlue, RGB(6, 6, 6), RGB(5, 5, 5), RGB(1, 1, 1), RGB(3, 3, 3), RGB(2, 2, 2)};
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(b.Pixel(x, 0), expected[x]) << x;
    // Recolouring clears the fourth byte, which was set to 0x7F.
    EXPECT_EQ(b.FourthByte(x, 0), 0);
  }
}

TEST(Effects, SystemColoursAreResolvedFirst) {
  const std::uint32_t window_colour = 0x80000000u | COLOR_WINDOW;
  const Rgb resolved = GetSysColor(COLOR_WINDOW);
  EXPECT_EQ(ResolveColor(window_colour), resolved);
  EXPECT_EQ(ResolveColor(0x00123456u), 0x00123456u);

  DibBitmap b(3, 3);
  TintBitmap(b, window_colour, 0);
  EXPECT_EQ(b.Pixel(2, 2), resolved);

  DibBitmap s(12, 12);
  s.Fill(resolved);
  s.SetPixel(5, 5, 0);
  // The one dark pixel at (5, 5) changes the pixel to its right, while the far corner (9, 9) stays
  // the background colour.
  DropShadow(s, window_colour, 0, 0);
  EXPECT_NE(s.Pixel(6, 5), resolved) << "the resolved colour is the background";
  EXPECT_EQ(s.Pixel(9, 9), resolved);
}

TEST(Effects, EmptyBitmapsAndDifferentSizesNeverFail) {
  DibBitmap empty, small(2, 2), large(5, 3);
  small.Fill(RGB(10, 10, 10));
  large.Fill(RGB(200, 200, 200));
  // An empty bitmap on either side, or on both, changes nothing.
  BlendBitmaps(empty, large, 0);
  BlendBitmaps(small, empty, 0);
  BlendBitmaps(empty, empty, 0);
  TintBitmap(empty, 0, 0);
  ReplaceColors(empty, 0, 0, 0, 0, 0, 0);
  DropShadow(empty, 0, 0, 0);
  ApplyScheme(empty, ColorScheme{});
  EXPECT_EQ(small.Pixel(1, 1), RGB(10, 10, 10));

  BlendBitmaps(small, large, 0);
  // Amount 0 takes the other bitmap's colour over the shared 2 x 2 area.
  EXPECT_EQ(small.Pixel(1, 1), RGB(200, 200, 200));
  BlendBitmaps(large, small, 128);
  EXPECT_EQ(large.Pixel(4, 2), RGB(200, 200, 200)) << "outside the shared area";
  // Blending a bitmap with itself leaves it unchanged.
  BlendBitmaps(large, large, 7);  // the same bitmap on both sides
  EXPECT_EQ(large.Pixel(4, 2), RGB(200, 200, 200));
}

}  // namespace
