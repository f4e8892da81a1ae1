#pragma once
// The bitmap effects as the plug-ins call them: in place, on a 32-bit bitmap, with colour
// arguments that may be system colours. An empty bitmap is left alone.
#include <cstdint>

#include "fx/dib.h"
#include "plugin/quarnapi.h"

namespace quarnel::fx {

// Mixes `other` into `target` over the area both share from the top-left corner: amount 255
// keeps the target, 0 copies the other bitmap.
void BlendBitmaps(DibBitmap& target, const DibBitmap& other, int amount);
// Mixes a flat colour in: amount 255 keeps the picture, 0 paints it flat.
void TintBitmap(DibBitmap& bitmap, std::uint32_t color, int amount);
// Swaps up to three exact colours; a pixel changes at most once. Spare pairs: black to black.
void ReplaceColors(DibBitmap& bitmap, std::uint32_t find1, std::uint32_t replace1, std::uint32_t find2,
                   std::uint32_t replace2, std::uint32_t find3, std::uint32_t replace3);
// A soft shadow right of and below everything that is not `background`.
void DropShadow(DibBitmap& bitmap, std::uint32_t background, int x_limit, int y_limit);

// A picture drawn in the six marker colours, shown in the scheme: magenta, yellow and cyan
// become WorkareaBack, WorkareaLight and WorkareaDark; blue, green and red become
// ThrobberBack, ThrobberLight and ThrobberDark. Each pixel changes at most once.
void ApplyScheme(DibBitmap& bitmap, const ColorScheme& scheme);

}  // namespace quarnel::fx
