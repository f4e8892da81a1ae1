/*
 * Draws the remote's button and launch pictures into DIBs in fixed key colours, then recolours
 * them to the shell's ColorScheme. DesignButton and DesignLaunch paint a design copy through a
 * Canvas that is closed before the bitmap is returned. SkinNormal, SkinPressed and SkinLaunch then
 * hand ReplaceColors pairs of a key colour and a scheme colour, so a copy must be designed before
 * it is skinned. The key colours differ from each other, so each can be matched to one scheme
 * colour.
 */
#include "button_art.h"

#include "fx/effects.h"
#include "win/gdi.h"

namespace ampdeck {

using quarnel::fx::DibBitmap;

namespace {
constexpr COLORREF kMagenta = RGB(255, 0, 255), kGrey = RGB(148, 148, 148), kLight = RGB(231, 227, 231);
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);
constexpr COLORREF kDark40 = RGB(40, 40, 40);

void Fill(HDC dc, RECT r, COLORREF c) { quarnel::win::FillSolid(dc, r, c); }

// Brush and pen are both magenta, so the outline takes the fill colour; the selections are
// declared after them and so end first. For Triangle(dc, 5, 3, 7, 8, true) the points are (5,3),
// (5,10) and (11,7).
void Triangle(HDC dc, int x, int y, int w, int h, bool right) {
  quarnel::win::Brush b(CreateSolidBrush(kMagenta));
  quarnel::win::Pen p(CreatePen(PS_SOLID, 1, kMagenta));
  quarnel::win::Selected sb(dc, b), sp(dc, p);
  POINT pts[3];
  if (right) {
    pts[0] = {x, y}, pts[1] = {x, y + h - 1}, pts[2] = {x + w - 1, y + h / 2};
  } else {
    pts[0] = {x + w - 1, y}, pts[1] = {x + w - 1, y + h - 1}, pts[2] = {x, y + h / 2};
  }
  Polygon(dc, pts, 3);
}
}  // namespace

DibBitmap DesignButton(int which) {
  // The fills below treat right and bottom as exclusive, so {0, 13, 17, 14} is the bottom row y =
  // 13 and {16, 0, 17, 14} the right column x = 16.
  DibBitmap b(17, 14);
  {
    DibBitmap::Canvas c(b);
    HDC dc = c.dc();
    Fill(dc, {0, 0, 17, 14}, kLight);
    // A raised face: white highlight, grey shadow, a green inner gleam and a blue inner line.
    Fill(dc, {0, 0, 17, 1}, kWhite);
    Fill(dc, {0, 0, 1, 14}, kWhite);
    Fill(dc, {0, 13, 17, 14}, kGrey);
    Fill(dc, {16, 0, 17, 14}, kGrey);
    // The green and blue lines span x 1 to 15, between the white left edge and the grey right
    // edge.
    Fill(dc, {1, 1, 16, 2}, kGreen);
    Fill(dc, {1, 12, 16, 13}, kBlue);
    switch (which) {
      case 0:  // previous: a bar and a left triangle
        Fill(dc, {4, 3, 6, 11}, kMagenta);
        Triangle(dc, 6, 3, 7, 8, false);
        break;
      case 1:  // play
        Triangle(dc, 5, 3, 7, 8, true);
        break;
      case 2:  // pause: two bars
        Fill(dc, {5, 3, 7, 11}, kMagenta);
        Fill(dc, {10, 3, 12, 11}, kMagenta);
        break;
      default:  // next: a right triangle and a bar
        Triangle(dc, 4, 3, 7, 8, true);
        Fill(dc, {11, 3, 13, 11}, kMagenta);
        break;
    }
  }
  // The Canvas scope above has ended here, so all drawing is finished before the bitmap leaves.
  return b;
}

DibBitmap DesignLaunch() {
  DibBitmap b(23, 23);
  {
    DibBitmap::Canvas c(b);
    HDC dc = c.dc();
    Fill(dc, {0, 0, 23, 23}, kLight);
    quarnel::win::Brush brush(CreateSolidBrush(kMagenta));
    quarnel::win::Pen pen(CreatePen(PS_SOLID, 1, kMagenta));
    {
      quarnel::win::Selected sb(dc, brush), sp(dc, pen);
      Ellipse(dc, 1, 1, 22, 22);
    }
    quarnel::win::Brush white(CreateSolidBrush(kWhite));
    quarnel::win::Pen wpen(CreatePen(PS_SOLID, 1, kWhite));
    quarnel::win::Selected sb(dc, white), sp(dc, wpen);
    // A right-pointing play triangle, drawn inside the circle that spans 1 to 22.
    POINT pts[3] = {{9, 6}, {9, 16}, {16, 11}};
    Polygon(dc, pts, 3);
  }
  return b;
}

void SkinNormal(DibBitmap& b, const ColorScheme& s) {
  quarnel::fx::ReplaceColors(b, kMagenta, s.ThrobberBack, kGrey, s.WorkareaDark, kLight, s.WorkareaBack);
  quarnel::fx::ReplaceColors(b, kWhite, s.WorkareaLight, kBlue, s.WorkareaBack, kGreen, s.WorkareaLight);
}

void SkinPressed(DibBitmap& b, const ColorScheme& s) {
  // kDark40 is cleared first, so any pixel already in it is not confused with the key colours that
  // become kDark40 in the next two calls.
  quarnel::fx::ReplaceColors(b, kDark40, s.WorkareaBack, 0, 0, 0, 0);
  quarnel::fx::ReplaceColors(b, kMagenta, kDark40, kGrey, s.WorkareaDark, kLight, s.WorkareaBack);
  quarnel::fx::ReplaceColors(b, kWhite, s.WorkareaLight, kBlue, kDark40, kGreen, kDark40);
}

// The light grey ground takes the bar colour as well, so the magenta circle sits on the bar
// without a box around it.
void SkinLaunch(DibBitmap& b, const ColorScheme& s) {
  // The light ground goes to the bar's colour too, so the picture sits on the bar unboxed.
  quarnel::fx::ReplaceColors(b, kMagenta, s.ThrobberBack, kLight, s.WorkareaBack, 0, 0);
}

}  // namespace ampdeck
