#pragma once
// The shell's colour scheme as the bar edits it: the six colours in the store's "ColorScheme"
// module, and the broadcast that tells every window of the shell to follow.
#include <windows.h>

#include "plugin/quarnapi.h"

namespace quarnel::bar {

struct SchemeKey {
  const char* key;
  const char* title;  // for the colour dialog
  std::uint32_t ColorScheme::*field;
};
inline constexpr SchemeKey kSchemeKeys[] = {
    {"ThrobberBack", "Button face colour (ThrobberBack)", &ColorScheme::ThrobberBack},
    {"ThrobberDark", "Button shadow colour (ThrobberDark)", &ColorScheme::ThrobberDark},
    {"ThrobberLight", "Button highlight colour (ThrobberLight)", &ColorScheme::ThrobberLight},
    {"WorkareaBack", "Bar background colour (WorkareaBack)", &ColorScheme::WorkareaBack},
    {"WorkareaDark", "Bar shadow colour (WorkareaDark)", &ColorScheme::WorkareaDark},
    {"WorkareaLight", "Bar highlight colour (WorkareaLight)", &ColorScheme::WorkareaLight},
};
inline constexpr const char* kSchemeModule = "ColorScheme";

// Stores the six colours as colour literals, then posts the scheme-change message to every
// top-level window, hidden ones included (posting, so a hung window cannot hold the bar up).
void StoreColorScheme(const ColorScheme& scheme);

// Lets the user pick the six colours one after another with the system colour dialog, each
// titled with the colour it sets, starting from `scheme`. Answers false, leaving `scheme` as
// it was, when the user cancels any of them.
bool PickColorScheme(HWND owner, ColorScheme& scheme);

}  // namespace quarnel::bar
