/*
 * A button window that paints itself and follows the shell's colour scheme. Every colour or style
 * setter goes through Set, which repaints only on a real change. Paint draws the face either as a
 * solid colour or from a cached 256-band gradient bitmap, then the outer frame, the one-pixel edge
 * and the caption. HandleMessage keeps the pressed state with mouse capture and turns a release
 * inside the button into Click. Click sends the modal result to the root window before running
 * OnClick. The constructor also makes a SchemeNotifyWindow, whose broadcast callback runs
 * StyleFromScheme and so ApplyScheme.
 */
#include "skin/quarn_button.h"

#include <windowsx.h>

#include <stdexcept>

#include "skin/bevel.h"
#include "skin/scheme_notify_window.h"

namespace quarnel::skin {

COLORREF GradientBandColor(COLORREF start, COLORREF end, int i) {
  // MulDiv rounds, and the mask wraps each channel into one byte. Example: start 100, end 0, i 128
  // gives MulDiv(128, -100, 255) = -50.2, rounded to -50, so the channel is 50.
  auto channel = [i](int s, int e) { return (s + MulDiv(i, e - s, 255)) & 0xFF; };
  return RGB(channel(GetRValue(start), GetRValue(end)), channel(GetGValue(start), GetGValue(end)),
             channel(GetBValue(start), GetBValue(end)));
}

void GradientBandSpan(int size, int i, int& first, int& last) {
  // Band i spans round(i*size/256) up to round((i+1)*size/256). For size 22, band 4 gives 0..0,
  // which is empty, and band 5 gives 0..1. Bands never overlap.
  first = MulDiv(i, size, 256);
  last = MulDiv(i + 1, size, 256);
}

COLORREF ContrastTextColor(COLORREF back) {
  // The sum runs from 0 to 765. Grey 128 sums to exactly 384 and gets white text; raising one
  // channel to 129 makes 385, which gets black.
  int sum = GetRValue(back) + GetGValue(back) + GetBValue(back);
  return sum > 384 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// The notifier is made in the initializer, and its constructor throws if its window fails, so a
// TQuarnButton never exists without one. The lambda keeps `this`, so the broadcast restyles this
// very button.
TQuarnButton::TQuarnButton() : notify_(std::make_unique<SchemeNotifyWindow>([this] { StyleFromScheme(); })) {}

// The utility window goes first, before the button's own window.
TQuarnButton::~TQuarnButton() { notify_.reset(); }

// The caption kept so far becomes the initial window text, so a caption set before creation still
// shows. A failed creation throws instead of leaving a button without a window.
void TQuarnButton::CreateIn(HWND parent, int left, int top, int width, int height) {
  win::WindowSpec spec;
  spec.class_name = "TQuarnButton";
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  spec.parent = parent;
  spec.x = left, spec.y = top, spec.width = width, spec.height = height;
  spec.caption = caption_.c_str();
  Create(spec);
  if (!hwnd()) throw std::runtime_error("button not created");
}

void TQuarnButton::SetCaption(const std::string& text) {
  // Setting the same text again neither touches the window nor repaints.
  if (text == caption_) return;
  caption_ = text;
  // The window text too, so tools that find buttons by caption find this one.
  if (IsCreated()) SetWindowTextA(hwnd(), caption_.c_str());
  Changed();
}

// The result is null when there is no notifier, as after the destructor's reset.
HWND TQuarnButton::UtilityWindow() const { return notify_ ? notify_->hwnd() : nullptr; }

void TQuarnButton::Changed() {
  // Before creation there is nothing to invalidate. FALSE asks for no background erase before
  // Paint.
  if (IsCreated()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void TQuarnButton::SetFont(const win::Font& f) {
  font_ = f;
  Changed();
}

void TQuarnButton::ApplyScheme(const ColorScheme& s) {
  // The button uses the Throbber triple when throbber_ is set and the Workarea triple otherwise.
  // The gradient runs from back to light. Each setter repaints only on a change. The final Refresh
  // paints at once when the window exists.
  const COLORREF back = throbber_ ? s.ThrobberBack : s.WorkareaBack;
  const COLORREF dark = throbber_ ? s.ThrobberDark : s.WorkareaDark;
  const COLORREF light = throbber_ ? s.ThrobberLight : s.WorkareaLight;
  SetColor(back);
  SetTopColor(light);
  SetBottomColor(dark);
  SetStartColor(back);
  SetEndColor(light);
  if (auto_font_color_) SetFontColor(ContrastTextColor(back));
  if (IsCreated()) Refresh();
}

void TQuarnButton::StyleFromScheme() {
  // The scheme is zeroed and then read fresh from the host on every call, so each broadcast picks
  // up the latest stored colours.
  ColorScheme s{};
  LoadColorScheme(&s);
  ApplyScheme(s);
}

HBITMAP TQuarnButton::Gradient(HDC dc, int width, int height) {
  GradientCache& c = cache_;
  // The bitmap is reused only when the size, both colours and the style all match the cache. Any
  // difference rebuilds it at the new size.
  if (c.bitmap && c.width == width && c.height == height && c.start == start_color_ && c.end == end_color_ &&
      c.style == gradient_)
    return c.bitmap;
  c.bitmap.reset(CreateCompatibleBitmap(dc, width, height));
  c.width = width, c.height = height, c.start = start_color_, c.end = end_color_, c.style = gradient_;
  {
    // The inner scope ends the bitmap's selection into this memory DC before it is returned. A GDI
    // bitmap can sit in only one DC at a time, and Paint selects it again.
    const win::MemoryDC mem(dc);
    win::Selected keep(mem, c.bitmap);
    // A horizontal style lays the bands out as columns across the width. The vertical style lays
    // them out as rows down the height.
    const bool columns = gradient_ == GradientStyle::gsHorizontal;
    const int size = columns ? width : height;
    for (int i = 0; i < 256; ++i) {
      int first, last;
      GradientBandSpan(size, i, first, last);
      // When the size is under 256, some bands round to nothing; those colours never appear, as
      // with band 4 of 22 rows.
      if (first >= last) continue;
      RECT band = columns ? RECT{first, 0, last, height} : RECT{0, first, width, last};
      win::FillSolid(mem, band, GradientBandColor(start_color_, end_color_, i));
    }
  }
  return c.bitmap;
}

// Geometry follows the whole client rectangle; the paint DC is already clipped to what needs
// painting, so a partial repaint draws the same pixels as a full one.
void TQuarnButton::Paint(HDC dc, const RECT& client) {
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  // r becomes the face, and edge the ring for the 3D edge. For a 30 by 22 flat button with border:
  // the frame is ring 0, the edge is ring 1, and the face is columns 2..27 by rows 2..19.
  RECT r = client;
  InflateRect(&r, -1, -1);
  RECT edge = client;
  if (gradient_ == GradientStyle::gsNone) {
    if (draw_border_) {
      win::FillSolid(dc, client, border_color_);
      InflateRect(&r, -1, -1);
      InflateRect(&edge, -1, -1);
    }
    // On tiny buttons the insets leave an empty face. A 2 by 2 bordered button keeps only its
    // frame.
    if (r.right > r.left && r.bottom > r.top) win::FillSolid(dc, r, color_);
  } else {
    HBITMAP bitmap = Gradient(dc, width, height);
    {
      const win::MemoryDC mem(dc);
      win::Selected keep(mem, bitmap);
      if (draw_border_) {
        // Over a gradient the frame is always black, not border_color_. Only the part inside it is
        // copied, from the same offset in the bitmap, so each pixel gets the colour a full copy
        // would give it.
        win::FillSolid(dc, client, RGB(0, 0, 0));
        InflateRect(&edge, -1, -1);
        BitBlt(dc, edge.left, edge.top, edge.right - edge.left, edge.bottom - edge.top, mem, edge.left - client.left,
               edge.top - client.top, SRCCOPY);
      } else {
        BitBlt(dc, client.left, client.top, width, height, mem, 0, 0, SRCCOPY);
      }
    }
  }
  if (edge.right > edge.left && edge.bottom > edge.top) {
    // Swapping the two colours makes the raised edge look sunken while pressed.
    if (pressed_)
      Frame3D(dc, edge, bottom_color_, top_color_, 1);
    else
      Frame3D(dc, edge, top_color_, bottom_color_, 1);
  }
  if (!caption_.empty() && r.right > r.left && r.bottom > r.top) {
    win::Selected font(dc, font_.handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, font_color_);
    SIZE text{};
    GetTextExtentPoint32A(dc, caption_.c_str(), int(caption_.size()), &text);
    // The caption is centred on the whole client rectangle. A press moves it one pixel right and
    // down. ETO_CLIPPED keeps it within r, even when the text is wider than the button.
    int x = client.left + width / 2 - text.cx / 2, y = client.top + height / 2 - text.cy / 2;
    if (pressed_) ++x, ++y;
    ExtTextOutA(dc, x, y, ETO_CLIPPED, &r, caption_.c_str(), UINT(caption_.size()), nullptr);
  }
}

void TQuarnButton::Click() {
  // A modal result of mrNone sends nothing. A button that is its own root window has no form to
  // tell.
  if (modal_result_ != mrNone) {
    HWND form = GetAncestor(hwnd(), GA_ROOT);
    // SendMessage returns only after the form has handled the result, so the form always hears it
    // before OnClick runs.
    if (form && form != hwnd()) SendMessageA(form, kSetModalResultMessage, WPARAM(modal_result_), 0);
  }
  if (OnClick) OnClick(*this);
}

LRESULT TQuarnButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  // HandlePaint takes the paint messages and calls Paint with the client rectangle. Everything not
  // handled below goes to Window::HandleMessage.
  if (HandlePaint(msg, wp, [this](HDC dc, const RECT& client) { Paint(dc, client); }, result)) return result;
  switch (msg) {
    case WM_MOUSEACTIVATE:
      // A speed button: clicking it leaves the focus where it was.
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      // TME_LEAVE yields a single WM_MOUSELEAVE and then stops tracking. Clearing mouse_inside_
      // there makes the next move ask for tracking again.
      if (!mouse_inside_) {
        mouse_inside_ = true;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd(), 0};
        TrackMouseEvent(&tme);
        Refresh();
      }
      return 0;
    case WM_MOUSELEAVE:
      mouse_inside_ = false;
      Refresh();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // Capture delivers the button-up even when the mouse has left the button. A double click
      // counts as a press, so a quick second click is not lost.
      SetCapture(hwnd());
      pressed_ = true;
      Refresh();
      return 0;
    case WM_LBUTTONUP: {
      // Capture and the pressed state are read before ReleaseCapture, because releasing capture
      // sends WM_CAPTURECHANGED. A click needs all three: capture held, pressed, and a release
      // inside the client. On a 22 by 22 button, a release at (50,50) is no click.
      const bool captured = GetCapture() == hwnd();
      const bool was_pressed = pressed_;
      pressed_ = false;
      if (captured) ReleaseCapture();
      Refresh();
      RECT client;
      GetClientRect(hwnd(), &client);
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (captured && was_pressed && PtInRect(&client, pt)) Click();
      return 0;
    }
    case BM_CLICK:
      // As the platform's buttons do, for keyboard handlers and automation.
      Click();
      return 0;
    case WM_CAPTURECHANGED:
      // Losing capture to another window cancels the press without a click.
      if (pressed_) {
        pressed_ = false;
        Refresh();
      }
      return 0;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace quarnel::skin
