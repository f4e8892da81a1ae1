#include "MainWnd.h"

#include <windowsx.h>

#include "AboutWnd.h"
#include "exports.h"
#include "launch_commands.h"
#include "shell_launch.h"

namespace napkick {

using quarnel::win::Brush;
using quarnel::win::FillSolid;
using quarnel::win::Pen;
using quarnel::win::Selected;

namespace {
constexpr int kRunWidth = 30;

// Maps a point of the 31 x 32 design grid into `b`.
POINT At(const RECT& b, int x, int y) {
  return POINT{b.left + MulDiv(x, b.right - b.left, 31), b.top + MulDiv(y, b.bottom - b.top, 32)};
}
}  // namespace

void ScreenPicture::Paint(HDC dc) {
  const RECT& b = bounds;
  auto rect = [&](int l, int t, int r, int bt) {
    POINT a = At(b, l, t), z = At(b, r, bt);
    return RECT{a.x, a.y, z.x, z.y};
  };
  // Stand and foot, then the case and the dark screen.
  FillSolid(dc, rect(13, 23, 18, 27), RGB(96, 96, 96));
  FillSolid(dc, rect(9, 27, 22, 29), RGB(96, 96, 96));
  FillSolid(dc, rect(3, 6, 28, 24), RGB(192, 192, 192));
  FillSolid(dc, rect(5, 8, 26, 22), RGB(0, 0, 64));
  // The crescent: a yellow disc with a screen-coloured disc bitten out of it.
  Pen none(CreatePen(PS_NULL, 0, 0));
  Selected sp(dc, none);
  Brush moon(CreateSolidBrush(RGB(255, 230, 64))), night(CreateSolidBrush(RGB(0, 0, 64)));
  {
    Selected sb(dc, moon);
    RECT m = rect(10, 10, 20, 20);
    Ellipse(dc, m.left, m.top, m.right, m.bottom);
  }
  Selected sb(dc, night);
  RECT n = rect(13, 9, 23, 18);
  Ellipse(dc, n.left, n.top, n.right, n.bottom);
}

TMainWnd::TMainWnd() {
  CreateBorderless("TNapkickMainWnd", 104, 29);
  ico.bounds = RECT{0, 0, 31, 32};
  AddGraphic(&ico);

  HMENU panel = PopupMenu.AddSubmenu("&Control Panel");
  for (const PanelPage& page : kPanelPages)
    PopupMenu.AddTo(panel, page.caption, [this, file = page.file] { ControlPanelPageClick(file); });
  PopupMenu.AddSeparator();
  PopupMenu.Add("&Screensaver Properties", [this] { ScreensaverPropertiesClick(); });
  PopupMenu.Add("&About", [this] { AboutClick(); });
  SetPopupMenu(&PopupMenu);
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    // Only the width changes: where the window sits in its slot is the bar's business.
    SetWindowPos(hwnd(), nullptr, 0, 0, kRunWidth, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem Loading Colors.");
  }
}

void TMainWnd::UpdateWidth() {
  try {
    SendUpdateMessageToQuarnBar(hwnd());
    Refresh();
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem updating width.");
  }
}

void TMainWnd::FormShow() {
  LoadSettings();
  UpdateWidth();
}

void TMainWnd::icoClick() { SendMessageA(hwnd(), WM_SYSCOMMAND, SC_SCREENSAVE, 0); }

void TMainWnd::ControlPanelPageClick(const char* page) { ShellRun(hwnd(), PanelPageCommand(page), SW_SHOWNORMAL); }

void TMainWnd::ScreensaverPropertiesClick() { ShellRun(hwnd(), ScreensaverSettingsCommand(), SW_SHOWNORMAL); }

void TMainWnd::AboutClick() { quarnel::plugin::StartExtra(AboutWnd); }

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ico_pressed_ = PtInRect(&ico.bounds, pt) != FALSE;
      if (ico_pressed_) SetCapture(hwnd());
      return 0;
    }
    case WM_LBUTTONUP: {
      // A click is a press and a release over the picture, as on a button.
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const bool click = ico_pressed_ && PtInRect(&ico.bounds, pt);
      ico_pressed_ = false;
      if (GetCapture() == hwnd()) ReleaseCapture();
      if (click) icoClick();
      return 0;
    }
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace napkick
