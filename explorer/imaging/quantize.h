#pragma once
// Reducing a picture to 16 or 256 colours or to 256 greys, for the colour copies.
#include "imaging/raster.h"

namespace tolva::imaging {

// At most 16 colours: the picture's own when it has no more, else the sixteen standard
// colours with error diffusion (so gradients keep their look).
Indexed ToSixteenColours(const Raster& picture);
// At most 256 colours: the picture's own when it has no more, else a palette cut from the
// picture's colour distribution.
Indexed ToTwoHundredFiftySixColours(const Raster& picture);
// 256 greys by luminance, index = grey level.
Indexed ToGreys(const Raster& picture);

}  // namespace tolva::imaging
