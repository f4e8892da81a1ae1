#include "fx/effects.h"

#include <iterator>

namespace quarnel::fx {

void BlendBitmaps(DibBitmap& target, const DibBitmap& other, int amount) {
  BlendBitmaps(target.Pixels(), other.Pixels(), amount);
}

void TintBitmap(DibBitmap& bitmap, std::uint32_t color, int amount) {
  TintBitmap(bitmap.Pixels(), ResolveColor(color), amount);
}

void ReplaceColors(DibBitmap& bitmap, std::uint32_t find1, std::uint32_t replace1, std::uint32_t find2,
                   std::uint32_t replace2, std::uint32_t find3, std::uint32_t replace3) {
  ReplaceColors(bitmap.Pixels(), ResolveColor(find1), ResolveColor(replace1), ResolveColor(find2),
                ResolveColor(replace2), ResolveColor(find3), ResolveColor(replace3));
}

void DropShadow(DibBitmap& bitmap, std::uint32_t background, int x_limit, int y_limit) {
  DropShadow(bitmap.Pixels(), ResolveColor(background), x_limit, y_limit);
}

void ApplyScheme(DibBitmap& bitmap, const ColorScheme& scheme) {
  // One pass: done as two passes, a Workarea colour that happens to equal a Throbber marker
  // (pure blue as the bar colour) would be recoloured again by the second.
  const ColorPair pairs[] = {
      {kMarkerMagenta, ResolveColor(scheme.WorkareaBack)}, {kMarkerYellow, ResolveColor(scheme.WorkareaLight)},
      {kMarkerCyan, ResolveColor(scheme.WorkareaDark)},    {kMarkerBlue, ResolveColor(scheme.ThrobberBack)},
      {kMarkerGreen, ResolveColor(scheme.ThrobberLight)},  {kMarkerRed, ResolveColor(scheme.ThrobberDark)},
  };
  ReplaceColorPairs(bitmap.Pixels(), pairs, std::size(pairs));
}

}  // namespace quarnel::fx
