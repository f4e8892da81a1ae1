/*
 * Builds the about box once: a centred 220 by 96 tool window holding bold name and version labels,
 * which hides instead of closing when the user closes it.
 */
#include "AboutWnd.h"

#include <stdexcept>
#include <string>

namespace tintchart {

using quarnel::win::Font;

TAboutWnd::TAboutWnd()
    : lblName(RECT{16, 12, 204, 32}, "tintchart", Font("Tahoma", -16, true)),
      lblVersion(RECT{16, 38, 204, 56}, std::string("Version ") + kVersion, Font("Tahoma", -11)) {
  Create(quarnel::win::CenteredToolWindow("TAboutWnd", "About tintchart", 220, 96));
  if (!hwnd()) throw std::runtime_error("about window not created");
  SetHideOnClose(true);
  AddGraphic(&lblName);
  AddGraphic(&lblVersion);
}

}  // namespace tintchart
