#include "ui_font.h"

#include "win/gdi.h"

namespace tolva {

HFONT UiFont() {
  // One font for the process, made on first use and kept to the end.
  static const quarnel::win::GdiObject<HFONT> font(
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif"));
  return font.get();
}

void SetUiFont(HWND control) { SendMessageW(control, WM_SETFONT, WPARAM(UiFont()), FALSE); }

int TextWidth(HWND reference, const wchar_t* text) {
  quarnel::win::ScreenDC dc(reference);
  quarnel::win::Selected font(dc, UiFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  return size.cx;
}

}  // namespace tolva
