#pragma once
// The GDI holders, in the shape of core/handles.h: objects, device contexts and an object
// selected for one scope. Header only, so any binary can hold its GDI handles in them.
#include <windows.h>

#include "core/handles.h"

namespace quarnel::win {

// A pen, brush, bitmap, font or region; it stands in for its handle where one is asked for.
template <class H>
class GdiObject : public UniqueHandle<traits::NullIsEmpty<H, &DeleteObject>> {
 public:
  using UniqueHandle<traits::NullIsEmpty<H, &DeleteObject>>::UniqueHandle;
  operator H() const { return this->get(); }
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

// A window's (or the screen's, for null) device context for one scope; with `whole_window`, the
// one of the whole window, frame included.
class ScreenDC {
 public:
  explicit ScreenDC(HWND window = nullptr, bool whole_window = false)
      : window_(window), dc_(whole_window ? GetWindowDC(window) : GetDC(window)) {}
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
class MemoryDC : public DCHandle {
 public:
  explicit MemoryDC(HDC reference = nullptr) : DCHandle(CreateCompatibleDC(reference)) {}
  operator HDC() const { return get(); }
};

}  // namespace quarnel::win
