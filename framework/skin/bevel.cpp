/*
 * Draws the 3-D frames of the skinned panels as rings of one-pixel strips, one ring for each step
 * of the width, shrinking the rectangle after each ring.
 */
#include "skin/bevel.h"

#include "win/gdi.h"

namespace quarnel::skin {

void FillIfAny(HDC dc, const RECT& r, COLORREF c) {
  if (r.right > r.left && r.bottom > r.top) win::FillSolid(dc, r, c);
}

void Frame3D(HDC dc, RECT& r, COLORREF top, COLORREF bottom, int width) {
  for (int i = 0; i < width; ++i) {
    // The top and left strips stop one pixel short, so the strips drawn after them own the
    // corners. With r = {0,0,10,10}, top is {0,0,9,1} and right is {9,0,10,10}.
    FillIfAny(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, top);
    FillIfAny(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, top);
    FillIfAny(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, bottom);
    FillIfAny(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottom);
    InflateRect(&r, -1, -1);
  }
}

void DrawBevel(HDC dc, RECT& r, Bevel bevel, COLORREF top, COLORREF bottom, int width) {
  if (bevel == Bevel::None) return;
  if (bevel == Bevel::Lowered)
    Frame3D(dc, r, bottom, top, width);
  else
    Frame3D(dc, r, top, bottom, width);
}

}  // namespace quarnel::skin
