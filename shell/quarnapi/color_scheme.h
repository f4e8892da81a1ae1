#pragma once
#include "plugin/quarnapi.h"

namespace quarnel::store {

// The scheme as stored, each colour falling back to the default scheme when absent or unreadable.
ColorScheme ReadColorScheme();
// The scheme a fresh installation shows: a dark slate bar with light blue elements.
ColorScheme DefaultColorScheme();
// ReadColorScheme, cached: re-read only when the scheme generation moved on or the registry key
// reports a change, so that panels can call it on every paint.
void LoadCachedColorScheme(ColorScheme* out);

}  // namespace quarnel::store
