/*
 * Reads the pointer position and single screen pixels through a screen device context, and tests
 * whether a point lies strictly inside a window's screen rectangle.
 */
#include "win/clipboard.h"
#include "screen_colour.h"

#include <cstring>

#include "win/gdi.h"

namespace loupex {

POINT PointerPos() {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

quarnel::Color ScreenPixel(POINT p) {
  const quarnel::win::ScreenDC screen;
  const COLORREF c = GetPixel(screen, p.x, p.y);
  // A failed read (CLR_INVALID) yields 0; otherwise only the low three bytes are kept.
  return c == CLR_INVALID ? 0 : quarnel::Color(c & 0x00FFFFFF);
}

bool PointerInside(HWND window) { return PointerInside(window, PointerPos()); }

bool PointerInside(HWND window, POINT p) {
  RECT r;
  if (!window || !GetWindowRect(window, &r)) return false;
  return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}


}  // namespace loupex
