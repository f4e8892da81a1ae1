/*
 * Draws the eleven icon pictures once in fixed colours, keeps scheme-coloured copies of them, and
 * composes those copies by icon type into the work bitmaps. The constructor draws every picture
 * into drawn_ and at once calls SetScheme, so shown_ is filled before the first Render; each later
 * SetScheme rebuilds shown_ from drawn_. Render clears both work bitmaps, stacks pictures with
 * Draw, turns leftover pure red into the work area background and adds the drop shadow. StepDrop
 * moves the rain or snow offset that Render passes to Draw for the falling picture.
 */
#include "weather_icons.h"

#include "fx/effects.h"
#include "fx/pixel_kernels.h"
#include "win/gdi.h"

namespace skycast {

using quarnel::fx::DibBitmap;
using quarnel::fx::MakeRgb;
using quarnel::fx::Rgb;

namespace {

// Left out when an icon picture is drawn (the pictures' transparent colour); no marker colour.
constexpr Rgb kClear = MakeRgb(0, 128, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255), kGrey = RGB(150, 150, 160), kSunYellow = RGB(255, 210, 0),
                   kSunRays = RGB(255, 150, 0), kBolt = RGB(255, 230, 60);
// kRed is the colour Render finally swaps for the work area background, so anything painted with
// it vanishes into the bar.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kCyan = RGB(0, 255, 255), kYellow = RGB(255, 255, 0);

// Image10 and Image11 are plain bitmaps: no transparent colour, a background of marker red.
bool IsIcon(int image) { return image >= 1 && image <= 9; }

// Draws with one line colour and one fill colour. Members are built in declaration order, so the
// pen and brush exist before p and b select them into the DC, and they are destroyed after p and
// b.
struct Pen {
  Pen(HDC dc, COLORREF line, COLORREF fill)
      : pen(CreatePen(PS_SOLID, 1, line)), brush(CreateSolidBrush(fill)), p(dc, pen), b(dc, brush) {}
  quarnel::win::Pen pen;
  quarnel::win::Brush brush;
  quarnel::win::Selected p, b;
};

// Three overlapping ellipses outlined in `line` and filled with `fill`, moved by dx and dy so the
// same cloud serves images 1, 4 and 6.
void Cloud(HDC dc, COLORREF line, COLORREF fill, int dx, int dy) {
  Pen pen(dc, line, fill);
  Ellipse(dc, dx + 2, dy + 8, dx + 14, dy + 20);
  Ellipse(dc, dx + 8, dy + 2, dx + 24, dy + 18);
  Ellipse(dc, dx + 18, dy + 7, dx + 31, dy + 20);
  // The flat underside hides the three outlines' lower arcs.
  quarnel::win::Brush under(CreateSolidBrush(fill));
  RECT r{dx + 7, dy + 11, dx + 26, dy + 19};
  FillRect(dc, &r, under);
}

DibBitmap Picture(int image) {
  DibBitmap b(kIconWidth, kIconHeight);
  // Icons get kClear so DrawTransparent leaves their background out; images 10 and 11 get pure
  // red, which Render turns into the background after composing.
  b.Fill(IsIcon(image) ? kClear : MakeRgb(255, 0, 0));
  DibBitmap::Canvas canvas(b);
  HDC dc = canvas.dc();
  switch (image) {
    case 1:  // white cloud
      Cloud(dc, kCyan, kWhite, 1, 0);
      break;
    case 2: {  // snow flakes
      Pen pen(dc, kCyan, kWhite);
      for (POINT p : {POINT{6, 20}, POINT{16, 24}, POINT{26, 20}, POINT{11, 27}})
        Ellipse(dc, p.x - 2, p.y - 2, p.x + 2, p.y + 2);
      break;
    }
    case 3: {  // rain drops
      Pen pen(dc, kBlue, kBlue);
      for (POINT p : {POINT{8, 18}, POINT{16, 21}, POINT{24, 18}, POINT{12, 25}, POINT{22, 26}}) {
        MoveToEx(dc, p.x, p.y, nullptr);
        LineTo(dc, p.x - 1, p.y + 3);
      }
      break;
    }
    case 4:  // dark cloud
      Cloud(dc, kBlue, kGrey, 1, 0);
      break;
    case 5: {  // sun
      Pen rays(dc, kSunRays, kSunYellow);
      for (int i = 0; i < 8; ++i) {
        static const POINT kEnds[] = {{14, 1}, {24, 4}, {27, 13}, {24, 22}, {14, 25}, {4, 22}, {1, 13}, {4, 4}};
        MoveToEx(dc, 14, 13, nullptr);
        LineTo(dc, kEnds[i].x, kEnds[i].y);
      }
      // The disc is drawn after the rays so it covers their inner ends at the centre (14, 13).
      Ellipse(dc, 7, 6, 22, 21);
      break;
    }
    case 6:  // light cloud in front of the sun
      Cloud(dc, kCyan, kWhite, 3, 6);
      break;
    case 7: {  // haze bands
      Pen pen(dc, kGrey, kGrey);
      // Five bands at y 6, 11, 16, 21 and 26; the ends shift with y, e.g. y 11 runs from x 5 (3 +
      // 11 % 3) to x 27 (30 - 11 % 4).
      for (int y = 6; y < 28; y += 5) {
        MoveToEx(dc, 3 + (y % 3), y, nullptr);
        LineTo(dc, 30 - (y % 4), y);
      }
      break;
    }
    case 8: {  // no weather yet: a thermometer
      Pen pen(dc, kBlue, kWhite);
      RoundRect(dc, 15, 4, 21, 24, 6, 6);
      quarnel::win::Brush bulb(CreateSolidBrush(kBlue));
      quarnel::win::Selected s(dc, bulb);
      Ellipse(dc, 12, 20, 24, 31);
      break;
    }
    case 9: {  // no matching word: a question mark
      quarnel::win::Font font("Tahoma", -22, true);
      quarnel::win::Selected f(dc, font.handle());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, kBlue);
      RECT r{0, 0, kIconWidth, kIconHeight};
      DrawTextW(dc, L"?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      break;
    }
    case 10: {  // moon: a yellow disc with a red bite that turns into the bar's background
      Pen disc(dc, kYellow, kYellow);
      Ellipse(dc, 10, 8, 30, 28);
      Pen bite(dc, kRed, kRed);
      Ellipse(dc, 16, 5, 35, 24);
      break;
    }
    case 11: {  // lightning bolt
      Pen pen(dc, kSunRays, kBolt);
      const POINT bolt[] = {{18, 4}, {10, 18}, {16, 18}, {12, 30}, {24, 14}, {18, 14}, {22, 4}};
      Polygon(dc, bolt, int(std::size(bolt)));
      break;
    }
  }
  return b;
}

}  // namespace

// Moves first, then checks the period: with a period of 8, seven calls step the drop away and the
// eighth puts it back at its origin; a period of 1 or less keeps it at the origin.
void StepDrop(DropAnimation& d) {
  d.x += d.step_x;
  d.y += d.step_y;
  if (++d.frame >= d.period) {
    d.frame = 0;
    d.x = d.origin_x;
    d.y = d.origin_y;
  }
}

WeatherIcons::WeatherIcons() {
  // Index 0 stays an empty bitmap; Render only asks for images 1..11.
  for (int i = 1; i <= 11; ++i) drawn_[std::size_t(i)] = Picture(i);
  SetScheme(scheme_);
}

void WeatherIcons::SetScheme(const ColorScheme& scheme) {
  scheme_ = scheme;
  using quarnel::fx::ResolveColor;
  // One pass, so a scheme colour that equals a marker is not recoloured a second time.
  const quarnel::fx::ColorPair pairs[] = {
      {quarnel::fx::kMarkerRed, ResolveColor(scheme.WorkareaBack)},
      {quarnel::fx::kMarkerMagenta, ResolveColor(scheme.WorkareaBack)},
      {quarnel::fx::kMarkerYellow, ResolveColor(scheme.WorkareaLight)},
      {quarnel::fx::kMarkerCyan, ResolveColor(scheme.WorkareaDark)},
      {quarnel::fx::kMarkerBlue, ResolveColor(scheme.ThrobberBack)},
      {quarnel::fx::kMarkerGreen, ResolveColor(scheme.ThrobberLight)},
  };
  for (int i = 1; i <= 11; ++i) {
    // Each copy starts again from the marker-coloured picture, so colours left by an earlier
    // scheme are never taken for markers.
    shown_[std::size_t(i)] = drawn_[std::size_t(i)].Clone();
    quarnel::fx::ReplaceColorPairs(shown_[std::size_t(i)].Pixels(), pairs, std::size(pairs));
  }
}

// `image` must be 1..11. Only icons leave kClear out; images 10 and 11 are copied whole, red
// background included.
void WeatherIcons::Draw(int image, DibBitmap& target, int x, int y) const {
  DibBitmap::Canvas canvas(target);
  const DibBitmap& picture = shown_[std::size_t(image)];
  if (IsIcon(image))
    picture.DrawTransparent(canvas.dc(), x, y, kClear);
  else
    picture.Draw(canvas.dc(), x, y);
}

void WeatherIcons::Render(int type, const DropAnimation& drop, DibBitmap& work1, DibBitmap& work2) const {
  const Rgb back = quarnel::fx::ResolveColor(scheme_.WorkareaBack);
  work1.Fill(back);
  work2.Fill(back);
  // Pictures drawn later cover earlier ones, so the rain or snow layer goes down first and its
  // cloud lies over it.
  switch (type) {
    case icon::kNone: Draw(8, work1, -2, -2); break;
    case icon::kSnow: Draw(2, work1, drop.x, drop.y); Draw(1, work1, 0, 0); break;
    case icon::kRain: Draw(3, work1, drop.x, drop.y); Draw(4, work1, 0, 0); break;
    case icon::kSun: Draw(5, work1, 0, 0); break;
    case icon::kCloudy: Draw(1, work1, 0, 4); Draw(6, work1, 0, 2); break;
    case icon::kPartlyDay: Draw(5, work1, 2, 0); Draw(6, work1, 0, 2); break;
    case icon::kHaze:
      // Haze is drawn alone on work2, then blended into work1's plain background and tinted toward
      // the scheme background.
      Draw(7, work2, 0, 0);
      quarnel::fx::BlendBitmaps(work1, work2, 180);
      quarnel::fx::TintBitmap(work1, scheme_.WorkareaBack, 180);
      break;
    case icon::kClearNight: Draw(10, work1, -4, -4); break;
    case icon::kPartlyNight: Draw(10, work1, -4, -4); Draw(6, work1, 0, 2); break;
    case icon::kStorm: Draw(11, work1, 3, -3); Draw(4, work1, 0, 0); break;
    default: Draw(9, work1, -2, -2); break;
  }
  // Runs after all pictures are placed, so the red background of images 10 and 11 and the moon's
  // bite become the work area colour; the shadow comes last so it is cast by the final shape.
  quarnel::fx::ReplaceColors(work1, RGB(255, 0, 0), scheme_.WorkareaBack, 0, 0, 0, 0);
  quarnel::fx::DropShadow(work1, scheme_.WorkareaBack, 5, 5);
}

}  // namespace skycast
