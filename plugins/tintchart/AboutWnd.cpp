#include "AboutWnd.h"

#include <stdexcept>
#include <string>

namespace tintchart {

using quarnel::win::Font;

TAboutWnd::TAboutWnd()
    : lblName(RECT{16, 12, 204, 32}, "tintchart", Font("Tahoma", -16, true)),
      lblVersion(RECT{16, 38, 204, 56}, std::string("Version ") + kVersion, Font("Tahoma", -11)) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TAboutWnd";
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.caption = "About tintchart";
  spec.width = 220;
  spec.height = 96;
  spec.x = (GetSystemMetrics(SM_CXSCREEN) - spec.width) / 2;
  spec.y = (GetSystemMetrics(SM_CYSCREEN) - spec.height) / 2;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("about window not created");
  AddGraphic(&lblName);
  AddGraphic(&lblVersion);
}

LRESULT TAboutWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE) {
    Hide();
    return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace tintchart
