#include "win/form.h"

#include <windowsx.h>

namespace quarnel::win {

void GraphicControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Invalidate();
}

void GraphicControl::Invalidate() {
  if (form_ && form_->IsCreated()) form_->InvalidateArea(bounds);
}

Label::Label(RECT r, std::string caption, Font font, COLORREF color, Align align)
    : caption_(std::move(caption)), font_(std::move(font)), color_(color) {
  bounds = r;
  alignment = align;
}

void Label::SetCaption(const std::string& text) {
  if (text == caption_) return;
  caption_ = text;
  Invalidate();
}

void Label::SetFontColor(COLORREF c) {
  if (c == color_) return;
  color_ = c;
  Invalidate();
}

void Label::SetFont(const Font& f) {
  font_ = f;
  Invalidate();
}

void Label::Paint(HDC dc) {
  RECT r = bounds;
  if (!transparent) FillSolid(dc, r, back_color);
  Selected font(dc, font_.handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color_);
  UINT format = DT_SINGLELINE | DT_EXPANDTABS;
  format |= alignment == Align::Right ? DT_RIGHT : alignment == Align::Center ? DT_CENTER : DT_LEFT;
  if (!show_accel_char) format |= DT_NOPREFIX;
  DrawTextA(dc, caption_.c_str(), int(caption_.size()), &r, format);
}

void Form::SetColor(COLORREF c) {
  if (c == color_) return;
  color_ = c;
  Invalidate();
}

void Form::AddGraphic(GraphicControl* g) {
  g->form_ = this;
  graphics_.push_back(g);
}

void Form::PaintContent(HDC dc, const RECT& client) {
  FillSolid(dc, client, color_);
  // Only what the paint can show: a control outside the area being painted keeps its pixels.
  RECT area, overlap;
  if (GetClipBox(dc, &area) == ERROR) area = client;
  for (GraphicControl* g : graphics_) {
    if (!g->IsVisible() || !IntersectRect(&overlap, &g->bounds, &area)) continue;
    // Each control is clipped to its bounds, as a control of its own would be.
    SaveDC(dc);
    IntersectClipRect(dc, g->bounds.left, g->bounds.top, g->bounds.right, g->bounds.bottom);
    g->Paint(dc);
    RestoreDC(dc, -1);
  }
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  // A paint draws into a buffer as large as the window; clipped to the area the system asks
  // for, the drawing outside it (which would never reach the screen) is skipped.
  RECT update{};
  const bool painting = msg == WM_PAINT && GetUpdateRect(hwnd(), &update, FALSE);
  if (HandlePaint(
          msg, wp,
          [&](HDC dc, const RECT& client) {
            if (painting) IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
            PaintContent(dc, client);
          },
          result))
    return result;
  switch (msg) {
    case WM_ACTIVATE:
      // Leaving, the form remembers which control had the focus, to give it back on return.
      if (LOWORD(wp) == WA_INACTIVE && UsesDialogKeys()) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd(), focus)) last_focus_ = focus;
      }
      break;
    case WM_SETFOCUS:
      // As a dialog does: the focus goes on to a control (the last one, or the first on the tab
      // list), so the keys have somewhere to go from the moment the window shows.
      if (UsesDialogKeys() && !(GetWindowLongW(hwnd(), GWL_STYLE) & WS_CHILD)) {
        HWND target = last_focus_;
        if (!target || !IsChild(hwnd(), target) || !IsWindowVisible(target) || !IsWindowEnabled(target))
          target = GetNextDlgTabItem(hwnd(), nullptr, FALSE);
        if (target && target != hwnd() && IsChild(hwnd(), target)) {
          SetFocus(target);
          return 0;
        }
      }
      break;
    case WM_CLOSE:
      if (hide_on_close_) {
        Hide();
        return 0;
      }
      break;
    case WM_SHOWWINDOW:
      if (wp && lp == 0) {
        LRESULT r = Default(msg, wp, lp);
        FormShow();
        return r;
      }
      break;
    case WM_CONTEXTMENU:
      if (popup_) {
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        if (pt.x == -1 && pt.y == -1) GetCursorPos(&pt);
        popup_->Popup(hwnd(), pt.x, pt.y);
        return 0;
      }
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace quarnel::win
