/*
 * Builds a font's handle on first use from its description. A bitmap is swapped into a memory DC
 * for the length of one paint and copied to the target when the buffer is destroyed. Rectangles
 * are filled in one colour.
 */
#include "win/gdi.h"

namespace quarnel::win {

HFONT Font::handle() const {
  if (!handle_) {
    LOGFONTA lf{};
    lf.lfHeight = height_;
    lf.lfWeight = bold_ ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = italic_;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, face_.c_str(), LF_FACESIZE);
    handle_.reset(CreateFontIndirectA(&lf));
  }
  return handle_;
}

// A zero or negative size still gets a 1x1 bitmap, so the memory DC has one to select.
BufferedPaint::BufferedPaint(HDC target, int width, int height)
    : target_(target), mem_(target), width_(width), height_(height),
      bitmap_(CreateCompatibleBitmap(target, width > 0 ? width : 1, height > 0 ? height : 1)),
      old_(SelectObject(mem_, bitmap_)) {}

BufferedPaint::~BufferedPaint() {
  BitBlt(target_, 0, 0, width_, height_, mem_, 0, 0, SRCCOPY);
  SelectObject(mem_, old_);
}

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  COLORREF old = SetBkColor(dc, c);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc, old);
}

}  // namespace quarnel::win
