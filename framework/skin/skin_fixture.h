#pragma once
// A visible top-level form to put panels and labels on, and the scheme in the store.
#include <windows.h>

#include "plugin/quarnapi.h"
#include "win/form.h"

namespace quarnel::skin::test {

class HostForm : public win::Form {
 public:
  HostForm(int width, int height, COLORREF color);
};

// Writes all six colours into the host's store, as the shell does when the scheme changes.
void StoreScheme(const ColorScheme& s);
// Delivers the shell's scheme-change message to every top-level window, as the shell must:
// Wine does not broadcast messages between WM_USER and 0xC000 through HWND_BROADCAST at all.
enum class Delivery { Send, Post };
void AnnounceSchemeChange(Delivery how);
// Six colours that differ from each other and from the system's colours.
ColorScheme SchemeA();
ColorScheme SchemeB();

// The smallest rectangle holding the pixels of `area` that differ from `background`; empty when
// there are none.
RECT InkBox(HWND window, RECT area, COLORREF background);
int InkCount(HWND window, RECT area, COLORREF background);

}  // namespace quarnel::skin::test
