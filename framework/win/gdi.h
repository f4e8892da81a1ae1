#pragma once
// The font description the forms use and double-buffered painting, on top of the GDI holders.
#include <windows.h>

#include <string>
#include <utility>

#include "core/gdi_handles.h"

namespace quarnel::win {

// A font as the forms describe it: face name, height in pixels (positive: cell height, negative:
// character height, as LOGFONT has it), bold, italic. The HFONT is made on first use.
class Font {
 public:
  Font(std::string face = "Tahoma", int height = -11, bool bold = false, bool italic = false)
      : face_(std::move(face)), height_(height), bold_(bold), italic_(italic) {}
  Font(const Font& o) : Font(o.face_, o.height_, o.bold_, o.italic_) {}
  Font& operator=(const Font& o) {
    face_ = o.face_, height_ = o.height_, bold_ = o.bold_, italic_ = o.italic_;
    handle_.reset();
    return *this;
  }
  HFONT handle() const;
  const std::string& face() const { return face_; }
  int height() const { return height_; }
  bool bold() const { return bold_; }

 private:
  std::string face_;
  int height_;
  bool bold_, italic_;
  mutable GdiObject<HFONT> handle_;
};

// An off-screen bitmap of a window's size: paint into dc(), then Blit() to the window in one go.
class BufferedPaint {
 public:
  BufferedPaint(HDC target, int width, int height);
  ~BufferedPaint();
  BufferedPaint(const BufferedPaint&) = delete;
  BufferedPaint& operator=(const BufferedPaint&) = delete;
  HDC dc() const { return mem_; }

 private:
  HDC target_;
  MemoryDC mem_;
  int width_, height_;
  Bitmap bitmap_;
  HGDIOBJ old_;
};

void FillSolid(HDC dc, const RECT& r, COLORREF c);

}  // namespace quarnel::win
