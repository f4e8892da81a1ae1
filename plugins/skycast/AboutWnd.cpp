/*
 * Builds the about box from two centred labels and an OK button that only hides the window. A
 * double click on the title reads an icon number and passes it to the main window.
 */
#include "AboutWnd.h"

#include <windowsx.h>

#include <optional>
#include <stdexcept>

#include "MainWnd.h"
#include "core/text.h"
#include "exports.h"
#include "win/input_box.h"
#include "win/modal.h"


namespace skycast {

using quarnel::win::Font;

IconNumber ParseIconNumber(const std::string& text) {
  IconNumber r;
  // Text that ParseInt rejects leaves ok false and value 0, and the error quotes the text.
  if (auto v = quarnel::ParseInt(text)) {
    r.ok = true;
    r.value = *v;
  } else {
    r.error = "'" + text + "' is not a valid integer value";
  }
  return r;
}

TAboutWnd::TAboutWnd()
    : lblTitle(RECT{10, 12, 190, 34}, "skycast", Font("Tahoma", -16, true), RGB(0, 0, 0), quarnel::win::Align::Center),
      lblVersion(RECT{10, 38, 190, 54}, kVersion, Font("Tahoma", -11), RGB(0, 0, 0), quarnel::win::Align::Center) {
  Create(quarnel::win::CenteredToolWindow(L"TSkycastAboutWnd", L"About skycast", 206, 130));
  // Construction throws rather than leaving an object without a window.
  if (!hwnd()) throw std::runtime_error("about window not created");
  SetHideOnClose(true);
  AddGraphic(&lblTitle);
  AddGraphic(&lblVersion);
  btnOk = CreateWindowExW(0, L"BUTTON", L"&Ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 65, 64, 70, 25,
                          hwnd(), reinterpret_cast<HMENU>(INT_PTR(IDOK)), nullptr, nullptr);
  SendMessageW(btnOk, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

// The title is recoloured on each show, so a scheme loaded since the last show takes effect.
void TAboutWnd::FormShow() { lblTitle.SetFontColor(BarScheme().ThrobberBack); }

void TAboutWnd::lblTitleDblClick() {
  std::optional<std::string> answer = quarnel::win::InputBox(hwnd(), "skycast", "wether", "");
  if (!answer) return;
  IconNumber n = ParseIconNumber(*answer);
  if (!n.ok) {
    quarnel::win::ShowMessageBox(hwnd(), quarnel::win::Widen(n.error + "."), L"skycast", MB_OK | MB_ICONERROR);
    return;
  }
  // Nothing happens when the main window does not exist.
  if (TMainWnd* main = MainWnd.get()) main->SetIconType(n.value);
}

LRESULT TAboutWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // OK and cancel commands both only hide the window, which SetHideOnClose keeps alive for the
      // next Show.
      if ((LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) && HIWORD(wp) == BN_CLICKED) {
        Hide();
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // Double clicks outside the title label are swallowed as well.
      if (PtInRect(&lblTitle.bounds, pt)) lblTitleDblClick();
      return 0;
    }
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace skycast
