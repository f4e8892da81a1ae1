#pragma once
#include <windows.h>

#include <vector>

namespace quarnel::testing {

// Where a child window lies, in its parent's client coordinates.
RECT RectIn(HWND parent, HWND child);

// A copy of what a window shows on screen, taken from its device context (client area, or the
// whole window with `whole_window`). Colours come back as COLORREF (0x00BBGGRR).
class WindowPixels {
 public:
  explicit WindowPixels(HWND hwnd, bool whole_window = false);
  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF At(int x, int y) const;
  // How many pixels inside the rectangle have exactly this colour.
  int Count(COLORREF c, RECT area) const;
  int Count(COLORREF c) const { return Count(c, RECT{0, 0, width_, height_}); }
  // The colours inside the rectangle, row by row: what two moments of a window can be compared by.
  std::vector<COLORREF> Area(RECT area) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<DWORD> bits_;  // top-down BGRA rows
};

}  // namespace quarnel::testing
