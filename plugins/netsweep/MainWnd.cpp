/*
 * Shows either a hand-drawn picture or a "LAN" button in the bar, and either one opens or closes
 * the table window. LoadSettings reads the stored style, ApplyLook shows the matching control, and
 * UpdateWidth sizes the window to it and tells the bar; SetButtonStyle runs the same steps and
 * also stores the choice. ToggleTable creates the table on first use and places it next to the
 * bar.
 */
#include "MainWnd.h"

#include <windowsx.h>

#include <cmath>

#include "MsendWnd.h"
#include "SearchWnd.h"
#include "TableWnd.h"
#include "exports.h"
#include "ui.h"

namespace netsweep {

using quarnel::win::Brush;
using quarnel::win::Selected;

namespace {
constexpr int kHeight = 29;
}

void TImage::Paint(HDC dc) {
  // Three computers on a line: the network.
  const int x = bounds.left, y = bounds.top;
  Brush screen(CreateSolidBrush(RGB(0, 128, 192)));
  quarnel::win::Pen edge(CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
  Selected p(dc, edge);
  MoveToEx(dc, x + 1, y + 14, nullptr);
  LineTo(dc, x + 17, y + 14);
  // Each pass draws a 6 by 6 screen at x offset 2 or 11 and a stem from its bottom at y + 9 down
  // to the line at y + 14.
  for (int cx : {2, 11}) {
    Selected b(dc, screen);
    Rectangle(dc, x + cx, y + 3, x + cx + 6, y + 9);
    MoveToEx(dc, x + cx + 3, y + 9, nullptr);
    LineTo(dc, x + cx + 3, y + 14);
  }
}

TMainWnd::TMainWnd() {
  CreateBorderless("TNetsweepMainWnd", 20, kHeight);
  if (!hwnd()) throw std::runtime_error("bar window not created");
  Image1.bounds = RECT{1, 5, 19, 23};
  AddGraphic(&Image1);
  MakeButton(btnLAN, hwnd(), 1, 4, 30, 20, "LAN");
  btnLAN.SetFont(quarnel::win::Font("Arial", -11, true));
  btnLAN.OnClick = [this](quarnel::skin::TColorPanel&) { ToggleTable(); };
  HMENU style = PopupMenu1.AddSubmenu("Button Style");
  PopupMenu1.AddTo(style, "Button", [this] { SetButtonStyle(true); });
  PopupMenu1.AddTo(style, "Icon", [this] { SetButtonStyle(false); });
  PopupMenu1.AddSeparator();
  PopupMenu1.Add("Open/Close", [this] { ToggleTable(); });
  SetPopupMenu(&PopupMenu1);
}

void TMainWnd::LoadSettings() {
  LoadScheme();
  // Only the exact text "Button" selects the button; any other stored value, and the default, give
  // the picture.
  button_style_ = std::string(LoadSettingA(kModule, "Button Style", "Icon")) == "Button";
  ApplyLook();
}

void TMainWnd::ApplyLook() {
  Image1.SetVisible(!button_style_);
  ShowWindow(btnLAN.hwnd(), button_style_ ? SW_SHOW : SW_HIDE);
}

void TMainWnd::UpdateWidth() {
  // Two pixels beyond the visible control: 32 wide for the button, 20 for the picture.
  const int width = (button_style_ ? 30 : 18) + 2;
  SetClientSize(width, kHeight);
  SendUpdateMessageToQuarnBar(hwnd());
  Invalidate();
}

void TMainWnd::FormShow() {
  LoadSettings();
  UpdateWidth();
}

void TMainWnd::SetButtonStyle(bool button) {
  button_style_ = button;
  ApplyLook();
  SaveSettingA(kModule, "Button Style", button ? "Button" : "Icon");
  UpdateWidth();
  Refresh();
}

void TMainWnd::ToggleTable() {
  TtableWnd* table = tableWnd.get();
  // Closing also hides the search and message windows, raising their tool buttons on the table.
  if (table && table->Visible()) {
    if (TSearchWnd* s = SearchWnd.get(); s && s->Visible()) {
      s->Hide();
      table->RaiseToolButton(TtableWnd::Tool::Search);
    }
    if (TmsendWnd* m = msendWnd.get(); m && m->Visible()) {
      m->Hide();
      table->RaiseToolButton(TtableWnd::Tool::Msend);
    }
    table->Hide();
    SetLowered(btnLAN, false);
    return;
  }
  table = &tableWnd.GetOrCreate();
  RECT bar;
  GetWindowRect(hwnd(), &bar);
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int w = table->Width(), h = table->Height(), bar_width = bar.right - bar.left;
  const int W = work.right - work.left;
  // Near the top of the screen the table opens 32 pixels below the bar's top, otherwise right
  // above the bar.
  const int top = bar.top <= 128 ? bar.top + 32 : bar.top - h;
  int left;
  // With W = 1280, w = 300 and a 20-wide bar: bar.left 1200 gives 1200 + 20 - 300 = 920, right
  // edges aligned; bar.left 1000 centres it at 1000 + 10 - 150 = 860; bar.left 100 keeps 100.
  if (bar.left + w / 2.0 > W)
    left = bar.left + bar_width - w;
  else if (bar.left - w / 2.0 >= 0)
    left = bar.left + int(std::nearbyint(bar_width / 2.0)) - int(std::nearbyint(w / 2.0));
  else
    left = bar.left;
  // Topmost without taking focus; SWP_NOSIZE keeps the table's own size.
  SetWindowPos(table->hwnd(), HWND_TOPMOST, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  table->Show();
  SetLowered(btnLAN, true);
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    // The press is swallowed even outside the picture or when the button is shown.
    if (Image1.IsVisible() && PtInRect(&Image1.bounds, pt)) ToggleTable();
    return 0;
  }
  // lp == 0 and a zero high word mark a menu command rather than a control notification or an
  // accelerator; ids the menu does not know fall through.
  if (msg == WM_COMMAND && lp == 0 && HIWORD(wp) == 0 && PopupMenu1.Click(LOWORD(wp))) return 0;
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace netsweep
