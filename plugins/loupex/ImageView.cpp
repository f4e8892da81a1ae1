/*
 * Shows an enlarged copy of the screen area at (left_, top_) and lets the mouse rove, measure and
 * zoom over it. Each paint runs Compose, which copies the screen into the DIB buffer_ through the
 * memory DC canvas_, then adds the grid, the measurement frame and the border, and blits the
 * result to the window in one call. Mouse handling is driven by drag_ and measure_. A lens drag
 * moves a top-most LensMark window and makes the view follow it. A measuring drag records source
 * pixels in start_ and end_. Losing mouse capture cancels whichever drag is running.
 */
#include "ImageView.h"

#include <windowsx.h>

#include "win/gdi.h"

namespace loupex {

using quarnel::win::Selected;

namespace {
// The timer id shared by StartTimer, WM_TIMER and WM_DESTROY.
constexpr UINT_PTR kRefreshTimer = 1;

// The primary screen size, given to LensRect and MoveByArrow as the screen bound.
Size ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
}  // namespace

// The lens frame is a disabled, non-activating popup that hit-tests as transparent, so it never
// takes the focus or the mouse from the view. Its window region cuts it to a frame, and the whole
// client is filled with the highlight colour.
class TImageView::LensMark : public quarnel::win::Window {
 public:
  LensMark() {
    quarnel::win::WindowSpec spec;
    spec.class_name = "TLoupexLensMark";
    spec.style = WS_POPUP | WS_DISABLED;
    spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT;
    Create(spec);
  }
  void Place(const Rect& r) {
    // The region is rebuilt only when the rectangle changes or the window is hidden, because the
    // frame's size follows the rectangle.
    if (r == rect_ && Visible()) return;
    rect_ = r;
    // The outer region runs from (0,0) to (w+1,h+1) and the inner one from (1,1) to (w,h); their
    // difference is the one-pixel ring.
    const int w = r.Width(), h = r.Height();
    // A rounded one-pixel frame: the outer rounded rectangle less the inner one.
    HRGN outer = CreateRoundRectRgn(0, 0, w + 1, h + 1, 3, 3);
    const quarnel::win::Region inner(CreateRoundRectRgn(1, 1, w, h, 3, 3));
    CombineRgn(outer, outer, inner, RGN_DIFF);
    SetWindowRgn(hwnd(), outer, FALSE);  // the system owns the region now
    // One call moves the frame, sizes it, keeps it top-most and shows it, all without activation.
    SetWindowPos(hwnd(), HWND_TOPMOST, r.left, r.top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  const Rect& rect() const { return rect_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    LRESULT result;
    if (HandlePaint(msg, wp, [](HDC dc, const RECT& r) { quarnel::win::FillSolid(dc, r, GetSysColor(COLOR_HIGHLIGHT)); },
                    result))
      return result;
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    return Window::HandleMessage(msg, wp, lp);
  }

 private:
  Rect rect_;
};

TImageView::TImageView() = default;
// Restores the DC's original bitmap before canvas_ and buffer_ are destroyed.
TImageView::~TImageView() { ReleaseCanvas(); }

void TImageView::CreateIn(HWND parent, int left, int top, int width, int height) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TImageView";
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  spec.parent = parent;
  spec.x = left, spec.y = top, spec.width = width, spec.height = height;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("magnifier view not created");
  // StartTimer does nothing without a window, so a refresh enabled before creation is started
  // here.
  if (timer_refresh_) StartTimer();
}

void TImageView::SetScreenPos(int x, int y) {
  if (x == left_ && y == top_) return;
  left_ = x, top_ = y;
  Repaint();
}

// The value is normalized before the comparison, so a zoom that normalizes to the current one
// neither repaints nor fires OnZoomChanged.
void TImageView::SetZoom(std::uint16_t zoom) {
  zoom = NormalZoom(zoom);
  if (zoom == zoom_) return;
  zoom_ = zoom;
  Repaint();
  if (OnZoomChanged) OnZoomChanged(*this);
}

void TImageView::SetDrawGrid(bool v) {
  if (v == draw_grid_) return;
  draw_grid_ = v;
  Repaint();
}

// This both starts and stops the timer; re-arming the same id replaces the old interval. With the
// default of 2 tens, it fires every 20 ms.
void TImageView::StartTimer() {
  if (!hwnd()) return;
  if (timer_refresh_)
    SetTimer(hwnd(), kRefreshTimer, UINT(timer_interval_) * 10, nullptr);
  else
    KillTimer(hwnd(), kRefreshTimer);
}

void TImageView::SetTimerRefresh(bool v) {
  if (v == timer_refresh_) return;
  timer_refresh_ = v;
  StartTimer();
}

void TImageView::SetTimerInterval(int tens) {
  // An interval of 0 or less becomes 1, which is 10 ms.
  timer_interval_ = tens < 1 ? 1 : tens;
  if (timer_refresh_) StartTimer();
}

void TImageView::SetBorderColor(COLORREF c) {
  border_color_ = c;
  Repaint();
}

void TImageView::SetBorderStyle(loupex::BorderStyle s) {
  border_style_ = s;
  Repaint();
}

Size TImageView::ClientSize() const {
  RECT r{};
  // Without a window the size is 0×0, which leaves Compose with an empty buffer.
  if (hwnd()) GetClientRect(hwnd(), &r);
  return {r.right, r.bottom};
}

Rect TImageView::Measurement() const {
  // Start (5,8) and end (2,3) give the rectangle (2,3,5,8).
  return {std::min(start_.x, end_.x), std::min(start_.y, end_.y), std::max(start_.x, end_.x),
          std::max(start_.y, end_.y)};
}

HWND TImageView::LensWindow() const { return lens_ ? lens_->hwnd() : nullptr; }
bool TImageView::LensShown() const { return lens_ && lens_->Visible(); }

void TImageView::ReleaseCanvas() {
  if (!canvas_) return;
  // The old bitmap is selected back in, so buffer_'s bitmap is no longer held by the DC when it is
  // freed or replaced.
  SelectObject(*canvas_, canvas_old_);
  canvas_.reset();
}

const quarnel::fx::DibBitmap& TImageView::Compose() {
  const Size view = ClientSize();
  // A resized client needs a new bitmap. The canvas is released first because the old bitmap is
  // still selected into it.
  if (buffer_.width() != view.cx || buffer_.height() != view.cy) {
    ReleaseCanvas();
    buffer_ = quarnel::fx::DibBitmap(view.cx, view.cy);
  }
  // A zero-size client returns the empty buffer with no canvas made.
  if (buffer_.empty()) return buffer_;
  if (!canvas_) {
    canvas_ = std::make_unique<quarnel::win::MemoryDC>();
    canvas_old_ = SelectObject(*canvas_, buffer_.handle());
    // COLORONCOLOR drops pixels instead of blending them, so each enlarged pixel stays a flat
    // colour.
    SetStretchBltMode(*canvas_, COLORONCOLOR);
  }
  const int z = zoom_;
  // The screen DC lives only through the copy.
  if (const quarnel::win::ScreenDC screen; z == 1) {
    BitBlt(*canvas_, 0, 0, view.cx, view.cy, screen, left_, top_, SRCCOPY);
  } else {
    // Plain pixel replication of whole source pixels from the top-left corner; the last row and
    // column are cut by the bitmap's edge.
    const Size src = SourceExtent(view, z);
    StretchBlt(*canvas_, 0, 0, src.cx * z, src.cy * z, screen, left_, top_, src.cx, src.cy, SRCCOPY);
  }
  if (GridShown(draw_grid_, z)) WriteGrid(buffer_.Pixels(), z);  // Pixels() waits for GDI first
  // A null brush makes both rectangles draw as outlines.
  if (measure_ != Measure::None || border_style_ == BorderStyle::Single) {
    HDC dc = *canvas_;
    Selected brush(dc, GetStockObject(NULL_BRUSH));
    if (measure_ != Measure::None) {
      // The frame pen is z pixels wide, so it covers one source pixel. NOTXOR keeps it visible
      // over any colour, and the old raster mode is restored before the border is drawn.
      const Rect f = MeasureFrame(start_, end_, z);
      quarnel::win::Pen pen(CreatePen(PS_SOLID, z, GetSysColor(COLOR_BTNSHADOW)));
      Selected p(dc, pen);
      const int old = SetROP2(dc, R2_NOTXORPEN);
      Rectangle(dc, f.left, f.top, f.right, f.bottom);
      SetROP2(dc, old);
    }
    if (border_style_ == BorderStyle::Single) {
      quarnel::win::Pen pen(CreatePen(PS_SOLID, 1, border_color_));
      Selected p(dc, pen);
      Rectangle(dc, 0, 0, view.cx, view.cy);
    }
  }
  // Flushes pending GDI work, so a caller reading the returned buffer sees the finished picture.
  GdiFlush();
  return buffer_;
}

void TImageView::Paint(HDC dc) {
  Compose();
  // With an empty buffer there is no canvas, and nothing is drawn.
  if (canvas_) BitBlt(dc, 0, 0, buffer_.width(), buffer_.height(), *canvas_, 0, 0, SRCCOPY);
}

void TImageView::OnButtonDown(UINT msg, WPARAM wp, LPARAM lp) {
  // Taking the focus lets the arrow keys arrive (see WM_GETDLGCODE). The middle button and any
  // press during a drag do nothing more.
  SetFocus(hwnd());
  if (msg == WM_MBUTTONDOWN || drag_ != Drag::None) return;
  const bool measure = msg == WM_RBUTTONDOWN || (msg == WM_LBUTTONDOWN && (wp & MK_CONTROL));
  if (!measure) {
    if (measure_ != Measure::None) {
      measure_ = Measure::None;
      Repaint();
    }
    // A lens press clears a measurement, then captures the mouse so moves outside the view still
    // arrive.
    drag_ = Drag::Lens;
    SetCapture(hwnd());
    MoveLens();
    return;
  }
  if (measure_ == Measure::Done) {
    // A press on a finished measurement only takes it away.
    measure_ = Measure::None;
    Repaint();
    return;
  }
  // The measurement starts as a single source pixel, with start and end equal.
  start_ = end_ = SourcePixel({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, ClientSize(), zoom_);
  measure_ = Measure::Running;
  drag_ = Drag::Measure;
  SetCapture(hwnd());
  Repaint();
}

void TImageView::OnMouseMove(LPARAM lp) {
  if (drag_ == Drag::Lens) {
    MoveLens();
  } else if (drag_ == Drag::Measure) {
    const Point p = SourcePixel({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, ClientSize(), zoom_);
    // Moves within the same source pixel cause no repaint.
    if (p == end_) return;
    end_ = p;
    Repaint();
  }
}

void TImageView::OnButtonUp() {
  // Either button's release ends either kind of drag.
  if (drag_ == Drag::Lens) {
    EndLens();
  } else if (drag_ == Drag::Measure) {
    measure_ = Measure::Done;
    // drag_ is cleared before ReleaseCapture because the WM_CAPTURECHANGED it sends would
    // otherwise wipe the measurement just finished.
    drag_ = Drag::None;
    ReleaseCapture();
    Repaint();
  }
}

void TImageView::MoveLens() {
  POINT pt;
  GetCursorPos(&pt);
  const Rect lens = LensRect({pt.x, pt.y}, ClientSize(), zoom_, ScreenSize());
  // The view shows what lies inside the mark, two pixels in from it.
  SetScreenPos(lens.left + 2, lens.top + 2);
  ShowLensMark(lens);
}

void TImageView::EndLens() {
  // drag_ is cleared first so the WM_CAPTURECHANGED from ReleaseCapture finds no drag and does
  // nothing.
  drag_ = Drag::None;
  HideLensMark();
  ReleaseCapture();
  Repaint();
}

void TImageView::ShowLensMark(const Rect& r) {
  // The frame window is made on first use.
  if (!lens_) lens_ = std::make_unique<LensMark>();
  lens_->Place(r);
}

void TImageView::HideLensMark() {
  if (lens_) lens_->Hide();
}

void TImageView::OnWheel(int delta) {
  // A lens drag is ended before zooming, since the lens rectangle depends on the zoom.
  if (drag_ == Drag::Lens) EndLens();
  SetZoom(ZoomAfterWheel(zoom_, delta));
}

void TImageView::OnKey(WPARAM vk) {
  int dx = 0, dy = 0;
  switch (vk) {
    case VK_LEFT: dx = -1; break;
    case VK_RIGHT: dx = 1; break;
    case VK_UP: dy = -1; break;
    case VK_DOWN: dy = 1; break;
    // Every key other than the four arrows is ignored.
    default: return;
  }
  const Point p = MoveByArrow({left_, top_}, dx, dy, ClientSize(), zoom_, ScreenSize());
  SetScreenPos(p.x, p.y);
}

LRESULT TImageView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Skipping the erase avoids a flash; Paint covers the whole client with the buffer.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      Paint(dc);
      EndPaint(hwnd(), &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // For WM_PRINTCLIENT the DC comes in wp.
      Paint(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_TIMER:
      if (wp == kRefreshTimer) {
        Repaint();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      OnButtonDown(msg, wp, lp);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(lp);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp();
      return 0;
    case WM_CAPTURECHANGED:
      // Lost to another window (or a menu): the marks go, a running measurement with them.
      if (reinterpret_cast<HWND>(lp) != hwnd() && drag_ != Drag::None) {
        if (drag_ == Drag::Measure) measure_ = Measure::None;
        drag_ = Drag::None;
        HideLensMark();
        Repaint();
      }
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wp));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      OnKey(wp);
      return 0;
    case WM_DESTROY:
      // The timer, the lens window and the canvas go while the window handle is still valid.
      KillTimer(hwnd(), kRefreshTimer);
      lens_.reset();
      ReleaseCanvas();
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace loupex
