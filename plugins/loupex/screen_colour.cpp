#include "screen_colour.h"

#include <cstring>

namespace loupex {

POINT PointerPos() {
  POINT p{};
  GetCursorPos(&p);
  return p;
}

quarnel::Color ScreenPixel(POINT p) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return c == CLR_INVALID ? 0 : quarnel::Color(c & 0x00FFFFFF);
}

bool PointerInside(HWND window) { return PointerInside(window, PointerPos()); }

bool PointerInside(HWND window, POINT p) {
  RECT r;
  if (!window || !GetWindowRect(window, &r)) return false;
  return p.x > r.left && p.x < r.right && p.y > r.top && p.y < r.bottom;
}

bool CopyText(HWND owner, const std::string& text) {
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  EmptyClipboard();
  if (HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* p = GlobalLock(mem)) {
      std::memcpy(p, text.c_str(), text.size() + 1);
      GlobalUnlock(mem);
      ok = SetClipboardData(CF_TEXT, mem) != nullptr;
    }
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  return ok;
}

}  // namespace loupex
