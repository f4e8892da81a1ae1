/*
 * Builds the plug-in's small centred about window: two painted labels for the name and version,
 * and one default Ok button. Closing the window or pressing Ok hides it rather than destroying it,
 * so the same window can be shown again.
 */
#include "AboutWnd.h"

#include <stdexcept>

namespace zapproc {

using quarnel::win::Font;

TAboutWnd::TAboutWnd()
    : lblName(RECT{10, 12, 190, 34}, "zapproc", Font("Tahoma", -16, true), RGB(0, 0, 0), quarnel::win::Align::Center),
      lblVersion(RECT{10, 38, 190, 54}, "version 0.4.7.8", Font("Tahoma", -11), RGB(0, 0, 0),
                 quarnel::win::Align::Center) {
  Create(quarnel::win::CenteredToolWindow("TZapprocAboutWnd", "about zapproc", 206, 130));
  // With no window there is nothing to hold the labels or the button, so construction stops here.
  if (!hwnd()) throw std::runtime_error("about window not created");
  SetHideOnClose(true);
  AddGraphic(&lblName);
  AddGraphic(&lblVersion);
  btnOk = CreateWindowExA(0, "BUTTON", "&Ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 65, 64, 70, 25,
                          hwnd(), reinterpret_cast<HMENU>(INT_PTR(IDOK)), nullptr, nullptr);
  SendMessageA(btnOk, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

LRESULT TAboutWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // The Ok button's click arrives as WM_COMMAND carrying IDOK; it hides the window the same way
  // closing does.
  if (msg == WM_COMMAND && LOWORD(wp) == IDOK && HIWORD(wp) == BN_CLICKED) {
    Hide();
    return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace zapproc
