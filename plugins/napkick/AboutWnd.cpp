/*
 * Builds the launcher's about window once, with three labels, an Ok button and a position centred
 * on the screen. The third label is refilled from AboutLine with the next number of a seeded
 * generator when the window is shown, activated, or clicked on that label. Closing, Ok and Cancel
 * only hide the window, so the same instance is reused.
 */
#include "AboutWnd.h"

#include <windowsx.h>

#include "launch_commands.h"

namespace napkick {

using quarnel::win::Font;
using quarnel::win::Label;

quarnel::plugin::WindowRef<TAboutWnd> AboutWnd;

namespace {
constexpr int kWidth = 260, kHeight = 112;
constexpr COLORREF kText = RGB(0, 0, 0);
}  // namespace

TAboutWnd::TAboutWnd()
    : lblName(RECT{12, 10, kWidth - 12, 26}, "napkick", Font("Tahoma", -13, true), kText),
      lblVersion(RECT{12, 28, kWidth - 12, 42}, "version 1.1", Font("Tahoma", -11), kText),
      lblLine(RECT{12, 50, kWidth - 12, 64}, "", Font("Tahoma", -11), kText),
      font_("Tahoma", -11),
      random_(GetTickCount() | 1) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TNapkickAboutWnd";
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.caption = "About";
  Create(spec);
  // Without a handle nothing below can work, so construction fails by throwing.
  if (!hwnd()) throw std::runtime_error("about window not created");
  // Closing hides the window instead of destroying it, keeping this instance for the next show.
  SetHideOnClose(true);
  SetClientSize(kWidth, kHeight);
  for (Label* l : {&lblName, &lblVersion, &lblLine}) AddGraphic(l);
  btnOk = CreateWindowExA(0, "BUTTON", "&Ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                          kWidth - 87, kHeight - 35, 75, 25, hwnd(), reinterpret_cast<HMENU>(INT_PTR(IDOK)), nullptr,
                          nullptr);
  SendMessageA(btnOk, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  // Centred on the screen once, when created.
  RECT r;
  GetWindowRect(hwnd(), &r);
  SetWindowPos(hwnd(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TAboutWnd::PickLine() { lblLine.SetCaption(AboutLine(unsigned(random_()))); }

LRESULT TAboutWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE:
      // Only activation, not deactivation, picks a new line.
      if (LOWORD(wp) != WA_INACTIVE) PickLine();
      break;
    case WM_LBUTTONUP: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // A click inside the line label's bounds picks a new line; any button-up is reported as
      // handled.
      if (PtInRect(&lblLine.bounds, pt)) PickLine();
      return 0;
    }
    case WM_COMMAND:
      // Both Ok and Cancel end in a hide rather than a close.
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
        Hide();
        return 0;
      }
      break;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace napkick
