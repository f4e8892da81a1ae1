#pragma once
// The four pixel routines that dress pictures in the shell's colour scheme, on plain 32-bit
// pixel memory (blue, green, red, fourth byte; rows top-down). No window handles here: the
// bitmap wrapper in dib.h hands these its pixels, and tests call them with tables.
#include <cstddef>
#include <cstdint>

namespace quarnel::fx {

// Colours are 0x00BBGGRR with red, green and blue resolved (no system-colour indexes).
using Rgb = std::uint32_t;

constexpr Rgb MakeRgb(int r, int g, int b) { return Rgb(r) | Rgb(g) << 8 | Rgb(b) << 16; }

// The marker colours pictures are drawn in, so that one picture can be shown in any scheme.
inline constexpr Rgb kMarkerMagenta = MakeRgb(255, 0, 255);  // becomes WorkareaBack
inline constexpr Rgb kMarkerYellow = MakeRgb(255, 255, 0);   // becomes WorkareaLight
inline constexpr Rgb kMarkerCyan = MakeRgb(0, 255, 255);     // becomes WorkareaDark
inline constexpr Rgb kMarkerBlue = MakeRgb(0, 0, 255);       // becomes ThrobberBack
inline constexpr Rgb kMarkerGreen = MakeRgb(0, 255, 0);      // becomes ThrobberLight
inline constexpr Rgb kMarkerRed = MakeRgb(255, 0, 0);        // becomes ThrobberDark

// A view of 32-bit pixels owned elsewhere. An empty view (null bits or no area) is valid and
// every routine leaves it alone.
struct PixelView {
  std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next

  bool empty() const { return !bits || width <= 0 || height <= 0; }
  std::uint8_t* Row(int y) const { return bits + stride * y; }
  // The pixel at (x, y) as 0x00BBGGRR; the fourth byte is not part of the colour.
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb c, std::uint8_t fourth = 0) const;
};

// Amounts are clamped to 0 ... 255 by every routine.
int ClampAmount(int amount);

// Each channel of the target becomes (target * amount + other * (255 - amount)) / 255, rounded,
// over the area both views share from their top-left corners.
void BlendBitmaps(PixelView target, PixelView other, int amount);
// Each channel becomes (pixel * amount + colour * (255 - amount)) / 255, rounded.
void TintBitmap(PixelView pixels, Rgb color, int amount);
// A pixel equal to find1 becomes replace1, else equal to find2 becomes replace2, else equal to
// find3 becomes replace3: at most one change per pixel.
void ReplaceColors(PixelView pixels, Rgb find1, Rgb replace1, Rgb find2, Rgb replace2, Rgb find3, Rgb replace3);
// The same for any number of pairs: the first pair whose find colour matches wins, so a
// replacement is never itself replaced by a later pair.
struct ColorPair {
  Rgb find, replace;
};
void ReplaceColorPairs(PixelView pixels, const ColorPair* pairs, std::size_t count);
// A soft shadow right of and below everything that is not background. Left of x_limit and
// above y_limit nothing is shadowed, and neither are the first row and column.
void DropShadow(PixelView pixels, Rgb background, int x_limit, int y_limit);

}  // namespace quarnel::fx
