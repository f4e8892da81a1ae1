/*
 * Paints the dialog's three windowless pictures with GDI, each inside its own bounds: a blue badge
 * with a white power symbol, a padlock made of a shackle arc and a filled body with a keyhole, and
 * a two-line bevel. GDI objects are wrapped in Brush, Pen and Selected, and the inner blocks end
 * their selections before the next drawing step begins.
 */
#include "pictures.h"

namespace byebox {

using quarnel::win::Brush;
using quarnel::win::FillSolid;
using quarnel::win::Pen;
using quarnel::win::Selected;

void ProgramIcon::Paint(HDC dc) {
  const RECT& b = bounds;
  const int w = b.right - b.left, h = b.bottom - b.top;
  Brush badge(CreateSolidBrush(RGB(0, 84, 166)));
  Pen rim(CreatePen(PS_SOLID, 1, RGB(0, 40, 90)));
  {
    Selected sb(dc, badge), sp(dc, rim);
    Ellipse(dc, b.left + 1, b.top + 1, b.right - 1, b.bottom - 1);
  }
  // The power symbol: an open ring and a bar through its gap.
  Pen white(CreatePen(PS_SOLID, 3, RGB(255, 255, 255)));
  Selected sp(dc, white);
  Selected sb(dc, GetStockObject(NULL_BRUSH));
  // With imgIcon's 32-pixel bounds at (8,8): cx = 24, cy = 25, r = 9, and the bar runs from y 14
  // down to the centre.
  const int cx = b.left + w / 2, cy = b.top + h / 2 + 1, r = w / 4 + 1;
  Arc(dc, cx - r, cy - r, cx + r, cy + r, cx + r / 2, cy - r, cx - r / 2, cy - r);
  MoveToEx(dc, cx, b.top + h / 5, nullptr);
  LineTo(dc, cx, cy);
}

void Padlock::Paint(HDC dc) {
  const RECT& b = bounds;
  // Shackle.
  Pen steel(CreatePen(PS_SOLID, 2, RGB(96, 96, 96)));
  {
    Selected sp(dc, steel);
    Selected sb(dc, GetStockObject(NULL_BRUSH));
    Arc(dc, b.left + 4, b.top + 1, b.left + 12, b.top + 11, b.left + 12, b.top + 6, b.left + 4, b.top + 6);
    MoveToEx(dc, b.left + 4, b.top + 6, nullptr);
    LineTo(dc, b.left + 4, b.top + 8);
    MoveToEx(dc, b.left + 11, b.top + 6, nullptr);
    LineTo(dc, b.left + 11, b.top + 8);
  }
  // Body with a keyhole.
  RECT body{b.left + 2, b.top + 7, b.left + 14, b.top + 16};
  FillSolid(dc, body, RGB(214, 168, 0));
  Brush edge(CreateSolidBrush(RGB(128, 96, 0)));
  FrameRect(dc, &body, edge);
  FillSolid(dc, RECT{b.left + 7, b.top + 10, b.left + 9, b.top + 13}, RGB(64, 48, 0));
}

void Bevel::Paint(HDC dc) {
  RECT top = bounds, bottom = bounds;
  top.bottom = top.top + 1;
  // With bvlRule's 2-pixel height, this gives one shadow row above one highlight row.
  bottom.top = bottom.bottom - 1;
  FillSolid(dc, top, GetSysColor(COLOR_BTNSHADOW));
  FillSolid(dc, bottom, GetSysColor(COLOR_BTNHIGHLIGHT));
}

}  // namespace byebox
