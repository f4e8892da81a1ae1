/*
 * Child panels that hold the main window's controls, and the drag bars between them. A TDCPanel
 * paints its own optional caption strip and top-left sunken edge. It tells its owner through
 * on_resize when its size or border changes, and Inner gives the area left for children. Control
 * reports it does not answer go on to its parent window. A TSplitter captures the mouse on a press
 * and, while captured, turns each move into a position along its axis for on_drag.
 */
#include "Panels.h"

#include <windowsx.h>

namespace tolva {
namespace {
constexpr int kHeaderHeight = 18;
}

TDCPanel::TDCPanel(HWND parent, UINT id, Options options) : options_(options) {
  // Made only for white panels; both the erase and the control-colour handling test this brush, so
  // its presence alone switches them on.
  if (options_.white) white_.reset(CreateSolidBrush(RGB(255, 255, 255)));
  quarnel::win::WindowSpec spec;
  spec.class_name = L"TDCSplitterPanel";
  // Repainting the whole panel on any resize keeps the caption and edge, drawn against the client
  // edges, from leaving stale strips.
  spec.class_style = CS_HREDRAW | CS_VREDRAW;
  spec.background = GetSysColorBrush(COLOR_BTNFACE);
  spec.ex_style = options_.sunken ? WS_EX_CLIENTEDGE : 0;
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  spec.width = spec.height = 10;
  spec.parent = parent;
  spec.id = id;
  Create(spec);
}

// Widths or heights worked out below zero, say w = -5 when the parent is narrower than its fixed
// parts, are clamped to 0.
void TDCPanel::SetBounds(int x, int y, int w, int h) { MoveWindow(hwnd(), x, y, w < 0 ? 0 : w, h < 0 ? 0 : h, TRUE); }

void TDCPanel::SetVisible(bool visible) { ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE); }

bool TDCPanel::Visible() const { return GetWindowLongPtrW(hwnd(), GWL_STYLE) & WS_VISIBLE; }

RECT TDCPanel::Inner() const {
  RECT r;
  GetClientRect(hwnd(), &r);
  if (options_.caption) r.top += kHeaderHeight;
  // Two pixels, the width of the sunken edge OnPaint draws; with a caption and the border on, a
  // 200 x 100 client area gives {2, 20, 200, 100}.
  if (border_top_left_) r.top += 2, r.left += 2;
  return r;
}

void TDCPanel::SetBorderTopLeft(bool on) {
  border_top_left_ = on;
  // Inner changes with the border, so the owner lays the children out again before the repaint.
  if (on_resize) on_resize();
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void TDCPanel::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  RECT r;
  GetClientRect(hwnd(), &r);
  if (border_top_left_) {
    RECT edge = r;
    // The sunken edge is drawn first; a caption strip, when there is one, then covers its top row.
    DrawEdge(dc, &edge, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_TOP | BF_LEFT);
  }
  if (options_.caption) {
    RECT head{r.left, r.top, r.right, r.top + kHeaderHeight};
    DrawEdge(dc, &head, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    quarnel::win::Selected font(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    head.left += 6;
    DrawTextW(dc, options_.caption, -1, &head, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  }
  EndPaint(hwnd(), &ps);
}

LRESULT TDCPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (on_resize) on_resize();
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 tells the system the background is erased; without the white brush the default
      // handling paints the class brush.
      if (white_) {
        RECT r;
        GetClientRect(hwnd(), &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, white_);
        return 1;
      }
      break;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      // Static and edit children get a white background and this brush, which stays owned by the
      // panel.
      if (white_) {
        SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(white_.get());
      }
      return PassUp(msg, wp, lp);
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return PassUp(msg, wp, lp);
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

TSplitter::TSplitter(HWND parent, bool vertical) : vertical_(vertical) {
  quarnel::win::WindowSpec spec;
  spec.class_name = vertical ? L"TDCSplitterV" : L"TDCSplitterH";
  spec.class_style = 0;
  spec.background = GetSysColorBrush(COLOR_BTNFACE);
  spec.style = WS_CHILD | WS_VISIBLE;
  spec.width = spec.height = 4;
  spec.parent = parent;
  Create(spec);
}

void TSplitter::OnLButtonDown(POINT at) {
  // grab_ is where the press landed inside the bar; capture keeps moves coming once the pointer
  // leaves the thin bar.
  grab_ = vertical_ ? at.x : at.y;
  SetCapture(hwnd());
}

void TSplitter::OnMouseMove(POINT at) {
  if (GetCapture() != hwnd() || !on_drag) return;
  MapWindowPoints(hwnd(), GetParent(hwnd()), &at, 1);
  // Pointer position in the parent less grab_ is where the bar's edge should go: pressed 1 pixel
  // into the bar and moved to parent x 301, on_drag gets 300.
  on_drag((vertical_ ? at.x : at.y) - grab_);
}

LRESULT TSplitter::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, vertical_ ? IDC_SIZEWE : IDC_SIZENS));
      // TRUE stops the default handling from setting the class cursor back.
      return TRUE;
    case WM_LBUTTONDOWN:
      // GET_X_LPARAM keeps the sign, needed once capture brings coordinates left of or above the
      // bar.
      OnLButtonDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      // Releasing capture ends the drag; later moves fail the capture test in OnMouseMove.
      if (GetCapture() == hwnd()) ReleaseCapture();
      return 0;
    default:
      return Window::HandleMessage(msg, wp, lp);
  }
}

}  // namespace tolva
