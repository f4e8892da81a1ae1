/*
 * Draws the ping monitor's bar item and turns clicks on it into opening or closing the host list
 * window. TPingIcon paints itself with GDI. TMainWnd shows either that icon or a skinned button,
 * chosen by the saved "Button Style" setting, and sizes itself to the one in use. A click on the
 * icon (WM_LBUTTONUP) and the button's OnClick both lead to ToggleTable, which also hides the add
 * window when it closes the list. The popup menu switches the look and saves the choice.
 */
#include "MainWnd.h"

#include <windowsx.h>

#include "AddWnd.h"
#include "TableWnd.h"
#include "data_folder.h"
#include "exports.h"

namespace pinger {

using quarnel::win::Selected;

namespace {

// Both the icon and the button are centred vertically in this height: the icon's top is (29 - 18)
// / 2 = 5 and the button's is (29 - 20) / 2 = 4.
constexpr int kHeight = 29;
constexpr int kIconSize = 18;
constexpr int kButtonWidth = 31, kButtonHeight = 20;

}  // namespace

// The arcs are drawn with the hollow stock brush so only their outlines show. The dot is then
// filled green with a black outline, in its own 6-pixel square at the bottom left of the bounds.
void TPingIcon::Paint(HDC dc) {
  const RECT& b = bounds;
  quarnel::win::Pen arc(CreatePen(PS_SOLID, 2, RGB(0, 128, 0)));
  quarnel::win::Brush dot(CreateSolidBrush(RGB(0, 160, 0)));
  Selected p(dc, arc), br(dc, GetStockObject(NULL_BRUSH));
  // Two arcs spreading up-right from a dot in the lower left corner.
  Arc(dc, b.left - 6, b.top + 6, b.left + 12, b.bottom + 6, b.left + 12, b.bottom, b.left, b.top + 6);
  Arc(dc, b.left - 14, b.top - 2, b.left + 20, b.bottom + 14, b.left + 20, b.bottom, b.left, b.top - 2);
  Selected fill(dc, dot), outline(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, b.left, b.bottom - 6, b.left + 6, b.bottom);
}

// The window starts at the icon width. The button is created hidden because the icon look holds
// until LoadSettings reads the saved style.
TMainWnd::TMainWnd() {
  DataFolder();  // made with its empty list on first start
  CreateBorderless("TEchoWatchMainWnd", kIconSize + 2, kHeight);
  icon.bounds = RECT{1, (kHeight - kIconSize) / 2, 1 + kIconSize, (kHeight - kIconSize) / 2 + kIconSize};
  AddGraphic(&icon);

  btn.CreateIn(hwnd(), 1, (kHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
  btn.SetQuarnColors(true);
  btn.SetIsThrobber(true);
  btn.SetBevelOuter(quarnel::skin::Bevel::Raised);
  btn.SetAlignment(quarnel::win::Align::Center);
  btn.SetFont(quarnel::win::Font("Arial", -11, true));
  btn.SetCaption("Ping");
  btn.OnClick = [this](quarnel::skin::TColorPanel&) { ToggleTable(); };
  ShowWindow(btn.hwnd(), SW_HIDE);

  // The submenu titled "Icon" holds the two look choices. "Open/Close" does the same as a click on
  // the bar item.
  HMENU style = PopupMenu.AddSubmenu("Icon");
  PopupMenu.AddTo(style, "Button", [this] { miStyleClick(true); });
  PopupMenu.AddTo(style, "Icon", [this] { miStyleClick(false); });
  PopupMenu.AddSeparator();
  PopupMenu.Add("Open/Close", [this] { ToggleTable(); });
  SetPopupMenu(&PopupMenu);
}

// The settings are read again on every show, and the width follows the look they select.
void TMainWnd::FormShow() {
  LoadSettings();
  UpdateWidth();
}

void TMainWnd::LoadSettings() {
  LoadScheme();
  // Only the exact text "Button" gives the button look. The default "Icon", and any other stored
  // text, gives the icon.
  SetLook(std::string(LoadSettingA(kModule, "Button Style", "Icon")) == "Button");
  Invalidate();
}

// Button look: 31 + 2 = 33 pixels wide. Icon look: 18 + 2 = 20. The bar is told only after
// SetWindowPos, so the window already has its new width by then.
void TMainWnd::UpdateWidth() {
  const int width = (button_look_ ? kButtonWidth : kIconSize) + 2;
  SetWindowPos(hwnd(), nullptr, 0, 0, width, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendUpdateMessageToQuarnBar(hwnd());
  Refresh();
}

void TMainWnd::SetLook(bool button) {
  button_look_ = button;
  icon.SetVisible(!button);
  ShowWindow(btn.hwnd(), button ? SW_SHOW : SW_HIDE);
}

// The choice is saved before it is applied, so the next LoadSettings shows the same look.
void TMainWnd::miStyleClick(bool button) {
  SaveSettingA(kModule, "Button Style", button ? "Button" : "Icon");
  SetLook(button);
  UpdateWidth();
}

// The button's bevel mirrors the list window: ToggleTable lowers it when it opens the list and
// raises it when it closes it.
void TMainWnd::SetButtonDown(bool down) {
  btn.SetBevelOuter(down ? quarnel::skin::Bevel::Lowered : quarnel::skin::Bevel::Raised);
}

// get() does not create the list window, so a first click always opens it through GetOrCreate. On
// closing, an open add window is hidden first and the list's Add button is raised, so neither is
// left showing with the list gone.
void TMainWnd::ToggleTable() {
  TtableWnd* table = tableWnd.get();
  if (table && table->Visible()) {
    if (TaddWnd* add = addWnd.get(); add && add->Visible()) {
      table->SetAddButtonDown(false);
      add->CloseWindow();
    }
    table->Hide();
    SetButtonDown(false);
    return;
  }
  tableWnd.GetOrCreate().Open();
  SetButtonDown(true);
}

// In the button look the icon is hidden, so clicks on its rectangle are ignored here; the button
// reports its own clicks through OnClick.
LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONUP: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (!button_look_ && PtInRect(&icon.bounds, pt)) ToggleTable();
      return 0;
    }
    case WM_COMMAND:
      // Menu picks arrive with no control handle and a zero notification code. Click answers
      // whether the id belonged to PopupMenu; any other command goes on to MainWindow.
      if (lp == 0 && HIWORD(wp) == 0 && PopupMenu.Click(LOWORD(wp))) return 0;
      break;
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace pinger
