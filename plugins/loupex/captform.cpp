/*
 * Full-screen, topmost popup that shows a frozen screen picture on which the user drags out a
 * rectangle with any mouse button. While the user drags, a dotted XOR outline follows the pointer.
 * On release, the region is rebuilt from the picture and the floating close panel, the window
 * hides, and OnRegion receives it with the FromHotKey flag. Escape, WM_CLOSE or the "Close Window"
 * button hide the window without a region, and a timer keeps width and height current while it
 * shows.
 */
#include "captform.h"

#include <windowsx.h>

#include <algorithm>

#include "MainWnd.h"
#include "capture.h"
#include "win/gdi.h"

namespace loupex {

using quarnel::fx::DibBitmap;

// Sized to the primary screen, with the crosshair as the class cursor.
Tcaptform::Tcaptform() {
  quarnel::win::WindowSpec spec;
  spec.class_name = "Tcaptform";
  spec.caption = "captform";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.width = GetSystemMetrics(SM_CXSCREEN);
  spec.height = GetSystemMetrics(SM_CYSCREEN);
  Create(spec);
  if (!hwnd()) throw std::runtime_error("region window not created");
  SetColor(RGB(0, 0, 0));
  SetClassLongPtrW(hwnd(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursor(nullptr, IDC_CROSS)));

  const ColorScheme& s = TileScheme();
  panclose.SetColor(s.WorkareaBack);
  panclose.SetTopColor(s.WorkareaLight);
  panclose.SetBottomColor(s.WorkareaDark);
  panclose.CreateIn(hwnd(), 300, 124, 109, 49);
  // The close button looks like the big window's buttons.
  btnClose.SetColor(s.ThrobberLight);
  btnClose.SetTopColor(s.WorkareaLight);
  btnClose.SetBottomColor(s.ThrobberDark);
  btnClose.SetCaption("Close Window");
  btnClose.SetAlignment(quarnel::win::Align::Center);
  btnClose.SetFont(quarnel::win::Font("Small Fonts", -9));
  btnClose.CreateIn(panclose.hwnd(), 12, 14, 85, 21);
  btnClose.OnMouseDown = [this](quarnel::skin::TColorPanel&, int, int) { CloseWindowClick(); };
  // Lets the close panel be dragged around by its own surface.
  panel_drag_ = std::make_unique<quarnel::fx::TitleDrag>(panclose.hwnd(), panclose.hwnd());

  // The timer is made idle here; FormShow starts it at 10 ms, and hiding stops it in
  // WM_SHOWWINDOW.
  update_pos_ = AddTimer([this] { UpdatePos(); });
}

Tcaptform::~Tcaptform() = default;

// Hiding first lets the new picture be painted from scratch. Clearing the flags keeps a stale
// outline from being XOR-erased onto the new picture, and UpdateWindow paints at once.
void Tcaptform::ShowFrozen(DibBitmap picture) {
  Hide();
  captscreen = std::move(picture);
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               SWP_NOACTIVATE);
  selecting_ = outline_drawn_ = false;
  Show();
  SetForegroundWindow(hwnd());
  UpdateWindow(hwnd());
}

void Tcaptform::FormShow() {
  update_pos_running_ = true;
  SetTimerInterval(update_pos_, 10);
}

void Tcaptform::UpdatePos() {
  width = finish.x - start.x;
  height = finish.y - start.y;
}

void Tcaptform::PaintContent(HDC dc, const RECT& client) {
  Form::PaintContent(dc, client);
  if (!captscreen.empty()) captscreen.Draw(dc, 0, 0);
}

// The outline is drawn twice to erase it: a dotted rectangle in XOR, as two three-point lines.
void Tcaptform::DrawOutline() {
  // XOR makes a second drawing of the same lines restore the pixels, and outline_drawn_ records
  // which state is on screen. Polyline leaves out each line's last point, so every corner is
  // inverted exactly once.
  const quarnel::win::ScreenDC dc(hwnd());
  const int old_rop = SetROP2(dc, R2_XORPEN);
  {
    const quarnel::win::Pen pen(CreatePen(PS_DOT, 1, RGB(255, 255, 255)));
    const quarnel::win::Selected selected(dc, pen);
    SetBkMode(dc, TRANSPARENT);
    const POINT first[3] = {{start.x, start.y}, {finish.x, start.y}, {finish.x, finish.y}};
    const POINT second[3] = {{finish.x, finish.y}, {start.x, finish.y}, {start.x, start.y}};
    Polyline(dc, first, 3);
    Polyline(dc, second, 3);
  }
  SetROP2(dc, old_rop);
  outline_drawn_ = !outline_drawn_;
}

// Capturing the mouse makes the button-up message arrive even when it is released over another
// window.
void Tcaptform::MouseDown(POINT p) {
  start = finish = p;
  selecting_ = true;
  outline_drawn_ = false;
  SetCapture(hwnd());
}

void Tcaptform::MouseMove(POINT p, bool left_held) {
  // Only a drag with the left button moves the outline; the old outline is erased before finish
  // changes.
  if (!selecting_ || !left_held) return;
  if (outline_drawn_) DrawOutline();
  finish = p;
  DrawOutline();
}

void Tcaptform::MouseUp() {
  if (!selecting_) return;
  selecting_ = false;
  // The outline is erased before the region is taken.
  if (outline_drawn_) DrawOutline();
  ReleaseCapture();
  GdiFlush();
  UpdatePos();
  // The corners may be dragged in any direction: start (200, 150) and finish (50, 100) give x 50,
  // y 100, width 150, height 50.
  const int x = std::min(start.x, finish.x), y = std::min(start.y, finish.y);
  DibBitmap region = Grab(x, y, std::abs(finish.x - start.x), std::abs(finish.y - start.y));
  Hide();
  // Cleared before the handler runs, so the next selection starts without it.
  const bool from_hot_key = FromHotKey;
  FromHotKey = false;
  if (OnRegion) {
    auto on_region = OnRegion;  // the handler may close the module and this window with it
    on_region(std::move(region), from_hot_key);
  }
}

// What the screen shows of this window just now: the frozen picture with the close panel over
// it. Drawn from the window's own parts rather than read back from the display, whose copy of
// the last drawing (the outline's erasure) may still be on its way.
DibBitmap Tcaptform::Grab(int x, int y, int w, int h) {
  // The picture's part is copied first, then the panel and then its button are printed on top. For
  // each part, the viewport origin puts the part's client (0, 0) at its place inside the region,
  // the clip limits drawing to the part's size, and SaveDC/RestoreDC drop that clip before the
  // next part.
  DibBitmap region(w, h);
  if (region.empty()) return region;
  {
    DibBitmap::Canvas canvas(region);
    if (!captscreen.empty()) {
      const quarnel::win::MemoryDC from;
      const quarnel::win::Selected picture(from, captscreen.handle());
      BitBlt(canvas.dc(), 0, 0, w, h, from, x, y, SRCCOPY);
    }
    for (HWND part : {panclose.hwnd(), btnClose.hwnd()}) {
      if (!IsWindowVisible(part)) continue;
      RECT r;
      GetWindowRect(part, &r);
      MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
      POINT old_origin;
      SetViewportOrgEx(canvas.dc(), r.left - x, r.top - y, &old_origin);
      const int saved = SaveDC(canvas.dc());
      IntersectClipRect(canvas.dc(), 0, 0, r.right - r.left, r.bottom - r.top);
      SendMessageW(part, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT);
      RestoreDC(canvas.dc(), saved);
      SetViewportOrgEx(canvas.dc(), old_origin.x, old_origin.y, nullptr);
    }
  }
  GdiFlush();
  return region;
}

// Hiding stops the timer through WM_SHOWWINDOW.
void Tcaptform::CloseWindowClick() {
  selecting_ = false;
  FromHotKey = false;
  Hide();
}

LRESULT Tcaptform::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      MouseDown(p);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(p, (wp & MK_LBUTTON) != 0);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      MouseUp();
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) {
        CloseWindowClick();
        return 0;
      }
      break;
    case WM_SHOWWINDOW:
      // wp is FALSE when the window is being hidden.
      if (!wp) {
        update_pos_running_ = false;
        SetTimerInterval(update_pos_, 0);
      }
      break;
    case WM_CLOSE:
      CloseWindowClick();
      return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace loupex
