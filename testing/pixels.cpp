/*
 * Copies a window's client area or whole window into a 32-bit top-down bitmap held in memory, then
 * answers single pixels, colour counts and rows of colours from that copy as COLORREF.
 */
#include "testing/pixels.h"

#include "core/gdi_handles.h"

namespace quarnel::testing {

RECT RectIn(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // A RECT is two POINTs, so both corners are mapped from screen coordinates into the parent's
  // client coordinates.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

WindowPixels::WindowPixels(HWND hwnd, bool whole_window) {
  RECT r;
  if (whole_window) {
    GetWindowRect(hwnd, &r);
    // Shifting the rectangle to 0,0 makes right and bottom its width and height.
    OffsetRect(&r, -r.left, -r.top);
  } else {
    GetClientRect(hwnd, &r);
  }
  width_ = r.right;
  height_ = r.bottom;
  // A zero-sized area leaves bits_ empty, and At then answers CLR_INVALID for every point.
  if (width_ <= 0 || height_ <= 0) return;
  bits_.resize(size_t(width_) * size_t(height_));
  const win::ScreenDC src(hwnd, whole_window);
  const win::MemoryDC mem(src);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width_;
  // A negative height makes the DIB top-down, so row 0 is the top row, as At indexes it.
  bi.bmiHeader.biHeight = -height_;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* data = nullptr;
  const win::Bitmap dib(CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &data, nullptr, 0));
  const win::Selected selected(mem, dib);
  BitBlt(mem, 0, 0, width_, height_, src, 0, 0, SRCCOPY);
  // Ensures the BitBlt has finished writing into the section before its memory is copied.
  GdiFlush();
  memcpy(bits_.data(), data, bits_.size() * 4);
}

COLORREF WindowPixels::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
  DWORD p = bits_[size_t(y) * size_t(width_) + size_t(x)];
  // Blue is the low byte, then green, then red: 0x00112233 becomes RGB(0x11,0x22,0x33), the
  // COLORREF 0x00332211.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

int WindowPixels::Count(COLORREF c, RECT area) const {
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (At(x, y) == c) ++n;
  return n;
}

std::vector<COLORREF> WindowPixels::Area(RECT area) const {
  std::vector<COLORREF> out;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) out.push_back(At(x, y));
  return out;
}

}  // namespace quarnel::testing
