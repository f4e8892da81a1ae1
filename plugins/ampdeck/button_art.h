#pragma once
// The remote's pictures, drawn here in the key colours (no outside artwork) and coloured to the
// shell's scheme as the remote's look asks.
#include "fx/dib.h"
#include "plugin/quarnapi.h"

namespace ampdeck {

// Design copies: 17 by 14 buttons (0 previous, 1 play, 2 pause, 3 next) and the 23 by 23
// launch picture, in magenta, grey (148,148,148), light grey (231,227,231), white, blue, green.
quarnel::fx::DibBitmap DesignButton(int which);
quarnel::fx::DibBitmap DesignLaunch();

// The normal and the pressed colouring of a design copy, and the launch picture's.
void SkinNormal(quarnel::fx::DibBitmap& b, const ColorScheme& s);
void SkinPressed(quarnel::fx::DibBitmap& b, const ColorScheme& s);
void SkinLaunch(quarnel::fx::DibBitmap& b, const ColorScheme& s);

}  // namespace ampdeck
