#pragma once
// Scaling a part of a picture to the size it is shown at: each shown pixel is the average of
// the picture's pixels under it when shrinking, the nearest pixel when enlarging. Parts of the
// region outside the picture (a zoomed-out margin) are black.
#include "imaging/raster.h"

namespace tolva::imaging {

// The region from (`left`, `top`), `width` x `height` picture pixels, scaled to `out_w` x `out_h`.
Raster ScaleRegion(const Raster& picture, int left, int top, int width, int height, int out_w, int out_h);

}  // namespace tolva::imaging
