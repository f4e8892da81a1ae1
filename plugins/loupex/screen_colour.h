#pragma once
// Reading the screen and the pointer, and putting text on the clipboard.
#include <windows.h>

#include <string>

#include "core/color_text.h"

namespace loupex {

POINT PointerPos();
// The colour of one screen pixel (0x00BBGGRR).
quarnel::Color ScreenPixel(POINT p);
// True when the pointer lies strictly inside the window's screen rectangle: on an edge is outside.
bool PointerInside(HWND window);
bool PointerInside(HWND window, POINT pointer);

}  // namespace loupex
