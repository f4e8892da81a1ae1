#pragma once
// The weather icon: eleven pictures drawn in the shell's marker colours (pure red marks what
// becomes the bar's background), dressed in the current scheme once per scheme, and composed
// into the 35 by 30 work bitmap by IconType, recoloured and shadowed through the bitmap effects.
#include <array>

#include "fx/dib.h"
#include "plugin/quarnapi.h"
#include "weather_parse.h"

namespace skycast {

inline constexpr int kIconWidth = 35, kIconHeight = 30;

class WeatherIcons {
 public:
  WeatherIcons();
  // Makes the scheme-coloured copies of the pictures.
  void SetScheme(const ColorScheme& scheme);
  // Draws IconType with the drop at its current place into `work1` (`work2` is the haze layer).
  void Render(int icon_type, const DropAnimation& drop, quarnel::fx::DibBitmap& work1,
              quarnel::fx::DibBitmap& work2) const;
  // Whether the type moves (rain and snow); only these need the animation timer.
  static bool Animated(int icon_type) { return icon_type == icon::kRain || icon_type == icon::kSnow; }

 private:
  void Draw(int image, quarnel::fx::DibBitmap& target, int x, int y) const;
  // Image1..Image11 as drawn (marker colours) and as shown (scheme colours); index 0 unused.
  std::array<quarnel::fx::DibBitmap, 12> drawn_, shown_;
  ColorScheme scheme_{};
};

// Advances the drop one frame; back to its origin when the period is over.
void StepDrop(DropAnimation& drop);

}  // namespace skycast
