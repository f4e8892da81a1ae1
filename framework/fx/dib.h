#pragma once
// A 32-bit device-independent bitmap that the effects work on and the plug-ins draw from.
// Whatever a picture was loaded as, it is switched to 32 bits per pixel on the way in, so the
// effects always find four bytes per pixel, top-down rows.
#include <windows.h>

#include <cstdint>
#include <string>

#include "core/gdi_handles.h"
#include "fx/pixel_kernels.h"

namespace quarnel::fx {

// A colour argument as the plug-ins pass it: 0x00BBGGRR, or a system colour (high bit set, the
// system colour's index in the low byte), which is resolved to its current red, green and blue.
Rgb ResolveColor(std::uint32_t color);

class DibBitmap {
 public:
  // An empty bitmap: no pixels; every effect leaves it alone.
  DibBitmap() = default;
  // A black bitmap of this size (empty when either side is not positive).
  DibBitmap(int width, int height);
  ~DibBitmap() { reset(); }
  DibBitmap(DibBitmap&& o) noexcept;
  DibBitmap& operator=(DibBitmap&& o) noexcept;
  DibBitmap(const DibBitmap&) = delete;
  DibBitmap& operator=(const DibBitmap&) = delete;

  // A 32-bit copy of any bitmap (device-dependent or of any depth); empty for a null handle.
  static DibBitmap FromBitmap(HBITMAP source);
  // A bitmap file or resource, switched to 32 bits; empty when it cannot be read.
  static DibBitmap FromFile(const std::string& path);
  static DibBitmap FromResource(HINSTANCE module, const char* name);
  DibBitmap Clone() const;

  bool empty() const { return !bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }
  HBITMAP handle() const { return bitmap_; }

  // The pixels for the kernels. GDI may still be drawing into the bitmap; this waits for it.
  PixelView Pixels() const;
  Rgb Pixel(int x, int y) const { return Pixels().At(x, y); }
  std::uint8_t FourthByte(int x, int y) const { return Pixels().Row(y)[4 * x + 3]; }
  void SetPixel(int x, int y, Rgb c, std::uint8_t fourth = 0) { Pixels().Set(x, y, c, fourth); }
  void Fill(Rgb c);

  // Copies the bitmap to a device context; DrawTransparent leaves out the pixels of one colour.
  void Draw(HDC dc, int x, int y) const;
  void DrawTransparent(HDC dc, int x, int y, Rgb transparent) const;

  // A memory device context with the bitmap selected, for drawing into it with GDI.
  class Canvas {
   public:
    explicit Canvas(DibBitmap& bitmap);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_.get(); }

   private:
    win::MemoryDC dc_;
    HGDIOBJ old_;
  };

 private:
  void reset();
  HBITMAP bitmap_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace quarnel::fx
