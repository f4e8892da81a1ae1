#pragma once
// The 3-D frames of the skinned panels.
#include <windows.h>

namespace quarnel::skin {

enum class Bevel { None, Lowered, Raised, Space };

// Draws `width` nested one-pixel frames on `r` and shrinks `r` by `width` on every side. `top`
// colours the top row and left column, `bottom` the right column and bottom row; the top-right
// and bottom-left corner pixels belong to `bottom`.
void Frame3D(HDC dc, RECT& r, COLORREF top, COLORREF bottom, int width);

// Frame3D for one bevel of a panel: raised and space alike, lowered with the colours swapped;
// none draws nothing and leaves `r` as it is.
void DrawBevel(HDC dc, RECT& r, Bevel bevel, COLORREF top, COLORREF bottom, int width);

// Fills `r` unless it is empty (a bevel wider than the panel leaves an inverted rectangle).
void FillIfAny(HDC dc, const RECT& r, COLORREF c);

}  // namespace quarnel::skin
