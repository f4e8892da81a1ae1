#pragma once
// The font every control of the explorer uses ("MS Sans Serif", 8 points at 96 dpi).
#include <windows.h>

namespace tolva {

HFONT UiFont();
void SetUiFont(HWND control);
int TextWidth(HWND reference, const wchar_t* text);

}  // namespace tolva
