#include "Panels.h"

#include <windowsx.h>

#include "shell/NotifyTarget.h"

namespace tolva {
namespace {
constexpr int kHeaderHeight = 18;
}

TDCPanel::TDCPanel(HWND parent, UINT id, Options options) : options_(options) {
  RegisterOnce(L"TDCSplitterPanel", CS_HREDRAW | CS_VREDRAW, GetSysColorBrush(COLOR_BTNFACE));
  if (options_.white) white_ = CreateSolidBrush(RGB(255, 255, 255));
  Create(L"TDCSplitterPanel", options_.sunken ? WS_EX_CLIENTEDGE : 0,
         WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, L"", 0, 0, 10, 10, parent, id);
}

void TDCPanel::SetBounds(int x, int y, int w, int h) { MoveWindow(Handle(), x, y, w < 0 ? 0 : w, h < 0 ? 0 : h, TRUE); }

void TDCPanel::SetVisible(bool visible) { ShowWindow(Handle(), visible ? SW_SHOWNA : SW_HIDE); }

bool TDCPanel::Visible() const { return GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VISIBLE; }

RECT TDCPanel::Inner() const {
  RECT r;
  GetClientRect(Handle(), &r);
  if (options_.caption) r.top += kHeaderHeight;
  if (border_top_left_) r.top += 2, r.left += 2;
  return r;
}

void TDCPanel::SetBorderTopLeft(bool on) {
  border_top_left_ = on;
  if (on_resize) on_resize();
  InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TDCPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      if (on_resize) on_resize();
      return 0;
    case WM_ERASEBKGND:
      if (white_) {
        RECT r;
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, white_);
        return 1;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(Handle(), &ps);
      RECT r;
      GetClientRect(Handle(), &r);
      if (border_top_left_) {
        RECT edge = r;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER | BDR_SUNKENINNER, BF_TOP | BF_LEFT);
      }
      if (options_.caption) {
        RECT head{r.left, r.top, r.right, r.top + kHeaderHeight};
        DrawEdge(dc, &head, EDGE_RAISED, BF_RECT | BF_MIDDLE);
        HGDIOBJ old = SelectObject(dc, UiFont());
        SetBkMode(dc, TRANSPARENT);
        head.left += 6;
        DrawTextW(dc, options_.caption, -1, &head, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        SelectObject(dc, old);
      }
      EndPaint(Handle(), &ps);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (white_) {
        SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(white_);
      }
      return SendMessageW(GetParent(Handle()), msg, wp, lp);
    case WM_NOTIFY:
    case WM_COMMAND: {
      LRESULT result = 0;
      if (RouteToTarget(msg, wp, lp, result)) return result;
      return SendMessageW(GetParent(Handle()), msg, wp, lp);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return SendMessageW(GetParent(Handle()), msg, wp, lp);
    case WM_NCDESTROY:
      if (white_) DeleteObject(white_);
      white_ = nullptr;
      break;
    default:
      break;
  }
  return TWindow::HandleMessage(msg, wp, lp);
}

TSplitter::TSplitter(HWND parent, bool vertical) : vertical_(vertical) {
  RegisterOnce(vertical ? L"TDCSplitterV" : L"TDCSplitterH", 0, GetSysColorBrush(COLOR_BTNFACE));
  Create(vertical ? L"TDCSplitterV" : L"TDCSplitterH", 0, WS_CHILD | WS_VISIBLE, L"", 0, 0, 4, 4, parent, 0);
}

LRESULT TSplitter::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, vertical_ ? IDC_SIZEWE : IDC_SIZENS));
      return TRUE;
    case WM_LBUTTONDOWN:
      grab_ = vertical_ ? GET_X_LPARAM(lp) : GET_Y_LPARAM(lp);
      SetCapture(Handle());
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == Handle() && on_drag) {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        MapWindowPoints(Handle(), GetParent(Handle()), &p, 1);
        on_drag((vertical_ ? p.x : p.y) - grab_);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == Handle()) ReleaseCapture();
      return 0;
    default:
      return TWindow::HandleMessage(msg, wp, lp);
  }
}

}  // namespace tolva
