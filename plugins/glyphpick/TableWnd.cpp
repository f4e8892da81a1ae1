/*
 * Draws the character table as a grid of 16-pixel cells in a chosen font and turns a left click on
 * a cell into a selection. SetGridFont swaps the font and repaints. FormShow copies the bar
 * window's face each time the table is shown, so a face picked while the table was hidden appears
 * when it is reopened. A selected cell sends its character to the bar window's preview through
 * MainWnd and puts its code in the caption.
 */
#include "TableWnd.h"

#include <windowsx.h>

#include <stdexcept>

#include "MainWnd.h"
#include "exports.h"

namespace glyphpick {

namespace {
constexpr int kEightPoints = -11;  // at the screen's 96 dots per inch
}

TtableWnd::TtableWnd() : grid_font_(kDefaultFace, -13) {
  quarnel::win::WindowSpec spec = quarnel::win::CenteredToolWindow("TtableWnd", "runeboard", 10, 10);
  spec.ex_style |= WS_EX_TOPMOST;
  Create(spec);
  // Every later call needs the window, so a failed creation stops construction here.
  if (!hwnd()) throw std::runtime_error("table window not created");
  // Closing only hides the window, so later showings reuse this same table.
  SetHideOnClose(true);
  // The extra pixel each way leaves room for the closing grid lines at 21 * 16 = 336 and 11 * 16 =
  // 176.
  SetClientSize(kColumns * kCell + 1, kRows * kCell + 1);
  LoadColorScheme(&scheme_);
  SetColor(scheme_.WorkareaLight);
}

void TtableWnd::SetGridFont(const std::string& face) {
  grid_font_ = quarnel::win::Font(face, kEightPoints);
  Invalidate();
}

void TtableWnd::FormShow() {
  // Opened before the bar window exists, the table keeps the face it has.
  if (TMainWnd* main = MainWnd.get()) SetGridFont(main->SelectedFace());
}

void TtableWnd::PaintContent(HDC dc, const RECT& client) {
  Form::PaintContent(dc, client);
  {
    // The lines use the system's button-shadow colour and fall on every multiple of 16.
    const quarnel::win::Pen pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    const quarnel::win::Selected lines(dc, pen);
    for (int c = 0; c <= kColumns; ++c) {
      MoveToEx(dc, c * kCell, 0, nullptr);
      LineTo(dc, c * kCell, kRows * kCell + 1);
    }
    for (int r = 0; r <= kRows; ++r) {
      MoveToEx(dc, 0, r * kCell, nullptr);
      LineTo(dc, kColumns * kCell + 1, r * kCell);
    }
  }
  const quarnel::win::Selected font(dc, grid_font_.handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (const int code = CodeAt(c, r)) {
        const char text = char(code);
        // The text rectangle starts one pixel in, so a character is centred inside its cell's
        // lines.
        RECT cell{c * kCell + 1, r * kCell + 1, (c + 1) * kCell, (r + 1) * kCell};
        DrawTextA(dc, &text, 1, &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      }
}

void TtableWnd::SelectCell(int column, int row) {
  // Points outside the grid select nothing.
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  const int code = CodeAt(column, row);
  const std::string text = code ? std::string(1, char(code)) : std::string();
  if (TMainWnd* main = MainWnd.get()) main->SetPreview(text);
  // An empty cell shows 32 in the caption and an empty preview; for example, cell (14, 10) would
  // be 32 + 210 + 14 = 256, which is past 255.
  SetWindowTextA(hwnd(), ("runeboard - " + std::to_string(code ? code : 32)).c_str());
}

LRESULT TtableWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    // Integer division maps a point to its cell: x = 200 gives column 12.
    SelectCell(GET_X_LPARAM(lp) / kCell, GET_Y_LPARAM(lp) / kCell);
    return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace glyphpick
