/*
 * Wraps a top-down 32-bit DIB section. The constructor creates and blackens it; the From functions
 * copy any bitmap into one with BitBlt, so GDI converts depth and palette; Pixels hands the
 * kernels the same memory that Canvas lets GDI draw into. GdiFlush is called wherever one side
 * must see the other's finished work.
 */
#include "fx/dib.h"

#include <cstring>
#include <utility>

namespace quarnel::fx {

Rgb ResolveColor(std::uint32_t color) {
  // With the high bit set only the low byte counts, as a system colour index: 0x80000000 |
  // COLOR_WINDOW yields the current window colour. Otherwise the top byte is dropped.
  if (color & 0x80000000u) return Rgb(GetSysColor(int(color & 0xFF))) & 0x00FFFFFFu;
  return color & 0x00FFFFFFu;
}

DibBitmap::DibBitmap(int width, int height) {
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  // On failure the object stays as the default one is: null handle, no bits, zero sizes.
  if (!bitmap_) {
    bits_ = nullptr;
    return;
  }
  width_ = width;
  height_ = height;
  std::memset(bits_, 0, std::size_t(width) * std::size_t(height) * 4);
}

DibBitmap::DibBitmap(DibBitmap&& o) noexcept
    : bitmap_(std::exchange(o.bitmap_, nullptr)),
      bits_(std::exchange(o.bits_, nullptr)),
      width_(std::exchange(o.width_, 0)),
      height_(std::exchange(o.height_, 0)) {}

DibBitmap& DibBitmap::operator=(DibBitmap&& o) noexcept {
  if (this != &o) {
    // The old section is freed before this one takes the other's, and the other is left empty so
    // its destructor frees nothing.
    reset();
    bitmap_ = std::exchange(o.bitmap_, nullptr);
    bits_ = std::exchange(o.bits_, nullptr);
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
  }
  return *this;
}

void DibBitmap::reset() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bits_ = nullptr;
  width_ = height_ = 0;
}

DibBitmap DibBitmap::FromBitmap(HBITMAP source) {
  BITMAP bm{};
  if (!source || !GetObjectA(source, sizeof bm, &bm)) return {};
  // A top-down source reports a negative height.
  DibBitmap result(bm.bmWidth, bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight);
  if (result.empty()) return result;
  // GDI converts from whatever depth and palette the source has.
  {
    const win::MemoryDC from, to;
    const win::Selected from_source(from, source), to_result(to, result.bitmap_);
    BitBlt(to, 0, 0, result.width_, result.height_, from, 0, 0, SRCCOPY);
  }
  // By now the scope has released both selections; the flush finishes the batched copy before the
  // caller reads the bits.
  GdiFlush();
  return result;
}

DibBitmap DibBitmap::FromFile(const std::string& path) {
  const win::Bitmap loaded(
      HBITMAP(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
  return FromBitmap(loaded);
}

DibBitmap DibBitmap::FromResource(HINSTANCE module, const char* name) {
  const win::Bitmap loaded(HBITMAP(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  return FromBitmap(loaded);
}

DibBitmap DibBitmap::Clone() const {
  DibBitmap copy(width_, height_);
  if (!copy.empty()) {
    GdiFlush();
    // Flushed so that drawing still pending into the source is in the copy.
    std::memcpy(copy.bits_, bits_, std::size_t(width_) * std::size_t(height_) * 4);
  }
  return copy;
}

PixelView DibBitmap::Pixels() const {
  if (!bitmap_) return {};
  GdiFlush();
  // Rows of 32-bit pixels need no padding, so the stride is exactly width * 4.
  return PixelView{static_cast<std::uint8_t*>(bits_), width_, height_, std::ptrdiff_t(width_) * 4};
}

void DibBitmap::Fill(Rgb c) {
  PixelView p = Pixels();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.Set(x, y, c);
}

void DibBitmap::Draw(HDC dc, int x, int y) const {
  if (!bitmap_) return;
  const win::MemoryDC mem(dc);
  const win::Selected selected(mem, bitmap_);
  BitBlt(dc, x, y, width_, height_, mem, 0, 0, SRCCOPY);
}

void DibBitmap::DrawTransparent(HDC dc, int x, int y, Rgb transparent) const {
  if (!bitmap_) return;
  const win::MemoryDC mem(dc);
  const win::Selected selected(mem, bitmap_);
  TransparentBlt(dc, x, y, width_, height_, mem, 0, 0, width_, height_, transparent);
}

// dc_ is declared before old_, so it exists when old_ is initialised from the selection.
DibBitmap::Canvas::Canvas(DibBitmap& bitmap)
    : old_(SelectObject(dc_, bitmap.handle())) {}

DibBitmap::Canvas::~Canvas() {
  // The old object goes back into the DC before dc_ is destroyed, and the flush puts GDI's drawing
  // into the bits.
  SelectObject(dc_, old_);
  GdiFlush();
}

}  // namespace quarnel::fx
