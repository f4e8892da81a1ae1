#pragma once
// RAII for GDI objects and device contexts, and the font description the forms use.
#include <windows.h>

#include <string>
#include <utility>

namespace quarnel::win {

template <class H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H h) : h_(h) {}
  ~GdiObject() { reset(); }
  GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  void reset(H h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }
  H get() const { return h_; }
  operator H() const { return h_; }

 private:
  H h_ = nullptr;
};

using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;

// Selects an object into a DC for one scope.
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
  ~Selected() { SelectObject(dc_, old_); }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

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

// A window's (or the screen's, for null) device context for one scope.
class ScreenDC {
 public:
  explicit ScreenDC(HWND window = nullptr) : window_(window), dc_(GetDC(window)) {}
  ~ScreenDC() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC get() const { return dc_; }
  operator HDC() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// A memory device context compatible with `reference` (the screen for null).
class MemoryDC {
 public:
  explicit MemoryDC(HDC reference = nullptr) : dc_(CreateCompatibleDC(reference)) {}
  ~MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  HDC get() const { return dc_; }
  operator HDC() const { return dc_; }

 private:
  HDC dc_;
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
