/*
 * Implements a child panel window that paints bevels, a fill, a caption and, in the skinned
 * variants, a one-pixel outer frame. Which of the two paint paths it takes depends on the variant
 * fixed at construction. Setters store a value and, through Set and Changed, invalidate only when
 * it differs, so the repaint comes later from the message loop; Basic bevel colours repaint at
 * once instead. With QuarnColors on, ApplyColorScheme reloads the shell scheme and pushes one of
 * two colour triples through those same setters, on every skinned paint and, for Full panels, from
 * the scheme-change callback.
 */
#include "skin/color_panel.h"

#include <windowsx.h>

#include <stdexcept>

#include "skin/scheme_notify_window.h"

namespace quarnel::skin {
namespace {
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Only Right and Center map explicitly; every other Align value, Left included, draws
// left-aligned.
UINT AlignFlag(Align a) { return a == Align::Right ? DT_RIGHT : a == Align::Center ? DT_CENTER : DT_LEFT; }
}  // namespace

TColorPanel::TColorPanel(PanelVariant variant)
    : variant_(variant), alignment_(variant == PanelVariant::Basic ? Align::Center : Align::Left) {
  // The callback captures this, so the destructor resets notify_ first to keep it from reaching a
  // half-destroyed panel.
  if (variant_ == PanelVariant::Full) notify_ = std::make_unique<SchemeNotifyWindow>([this] { SchemeChanged(); });
}

// The utility window goes first, before the panel's own window.
TColorPanel::~TColorPanel() { notify_.reset(); }

void TColorPanel::CreateIn(HWND parent, int left, int top, int width, int height) {
  win::WindowSpec spec;
  spec.class_name = "TColorPanel";
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  spec.parent = parent;
  spec.x = left, spec.y = top, spec.width = width, spec.height = height;
  Create(spec);
  // Create reports failure only through a null handle; this turns it into an exception.
  if (!hwnd()) throw std::runtime_error("panel not created");
}

HWND TColorPanel::UtilityWindow() const { return notify_ ? notify_->hwnd() : nullptr; }

void TColorPanel::Changed() {
  // Before CreateIn, setters only store values and the first paint picks them all up; FALSE asks
  // for no background erase.
  if (IsCreated()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void TColorPanel::SetColor(COLORREF c) { Set(color_, c); }
void TColorPanel::SetCaption(const std::string& text) { Set(caption_, text); }
void TColorPanel::SetFont(const win::Font& f) {
  font_ = f;
  Changed();
}
void TColorPanel::SetFontColor(COLORREF c) { Set(font_color_, c); }
void TColorPanel::SetBevelOuter(Bevel b) { Set(bevel_outer_, b); }
void TColorPanel::SetBevelInner(Bevel b) { Set(bevel_inner_, b); }
// Clamped before comparing: SetBevelWidth(0) and SetBevelWidth(-3) both store 1, and repeating
// either is a no-op.
void TColorPanel::SetBevelWidth(int w) { Set(bevel_width_, w < 1 ? 1 : w); }
void TColorPanel::SetBorderWidth(int w) { Set(border_width_, w < 0 ? 0 : w); }
void TColorPanel::SetRightToLeft(bool v) { Set(right_to_left_, v); }

void TColorPanel::SetTopColor(COLORREF c) {
  // Basic bypasses Set: once the window exists, Refresh repaints straight away even when the
  // colour is unchanged.
  if (variant_ == PanelVariant::Basic) {
    top_color_ = c;
    if (IsCreated()) Refresh();
    return;
  }
  Set(top_color_, c);
}

void TColorPanel::SetBottomColor(COLORREF c) {
  if (variant_ == PanelVariant::Basic) {
    bottom_color_ = c;
    if (IsCreated()) Refresh();
    return;
  }
  Set(bottom_color_, c);
}

void TColorPanel::SetAlignment(Align a) { Set(alignment_, a); }

void TColorPanel::SetOuterBorder(bool v) {
  if (variant_ != PanelVariant::Basic) Set(outer_border_, v);
}

void TColorPanel::SetOuterBColor(COLORREF c) {
  if (variant_ != PanelVariant::Basic) Set(outer_bcolor_, c);
}

void TColorPanel::SetQuarnColors(bool v) {
  if (variant_ == PanelVariant::Basic || v == quarn_colors_) return;
  // Must be set before ApplyColorScheme, which returns at once while the flag is off.
  quarn_colors_ = v;
  if (v) {
    LoadScheme();
    ApplyColorScheme();
  } else {
    // Back to the constructor's colours, not to whatever the panel had before.
    SetTopColor(kBlack);
    SetBottomColor(kBlack);
    SetColor(GetSysColor(COLOR_BTNFACE));
  }
  Changed();
}

void TColorPanel::SetAutoUpdate(bool v) {
  if (variant_ == PanelVariant::Basic) return;
  // Compared with "on, or no scheme at all": without QuarnColors it can be switched off, never on.
  if (v == (auto_update_ || !quarn_colors_)) return;
  // Example: with QuarnColors and AutoUpdate both off, the comparison value is true, so
  // SetAutoUpdate(true) returns early while SetAutoUpdate(false) stores false again and
  // invalidates; with QuarnColors on, true is stored.
  auto_update_ = v;
  Changed();
}

void TColorPanel::SetIsThrobber(bool v) {
  if (variant_ != PanelVariant::Basic) Set(is_throbber_, v);
}

void TColorPanel::LoadScheme() {
  ColorScheme s{};
  LoadColorScheme(&s);
  scheme_ = s;
}

void TColorPanel::ApplyColorScheme() {
  if (!quarn_colors_) return;
  // Re-read on every call, so a scheme stored without any broadcast still shows on the next paint.
  LoadScheme();
  if (is_throbber_) {
    SetTopColor(scheme_.ThrobberLight);
    SetColor(scheme_.ThrobberBack);
    SetBottomColor(scheme_.ThrobberDark);
  } else {
    SetTopColor(scheme_.WorkareaLight);
    SetColor(scheme_.WorkareaBack);
    SetBottomColor(scheme_.WorkareaDark);
  }
}

void TColorPanel::SchemeChanged() {
  if (!quarn_colors_ || !auto_update_) return;
  ApplyColorScheme();
  // Refresh, not Changed, so the new colours are on screen as soon as the broadcast returns.
  if (IsCreated()) Refresh();
}

void TColorPanel::DrawCaption(HDC dc, RECT r, int inset) {
  SetBkMode(dc, TRANSPARENT);
  win::Selected font(dc, font_.handle());
  SIZE w{};
  GetTextExtentPoint32A(dc, "W", 1, &w);
  // Line height of "W" centred by integer division: with r.top 1, r.bottom 28 and a height of 13,
  // the box becomes rows 8 to 21.
  r.top = (r.top + r.bottom - w.cy) / 2;
  r.bottom = r.top + w.cy;
  r.left += inset;
  r.right -= inset;
  // Without DT_NOPREFIX an ampersand marks a mnemonic, and "&&" draws a single ampersand.
  UINT format = DT_EXPANDTABS | DT_VCENTER | AlignFlag(alignment_);
  if (right_to_left_) format |= DT_RTLREADING;
  SetTextColor(dc, font_color_);
  DrawTextA(dc, caption_.c_str(), int(caption_.size()), &r, format);
}

void TColorPanel::PaintSkinned(HDC dc, RECT r) {
  // A colour that changed invalidates again through Set; an unchanged scheme schedules no further
  // paint.
  if (quarn_colors_) ApplyColorScheme();
  const RECT border = r;
  if (outer_border_) InflateRect(&r, -1, -1);
  DrawBevel(dc, r, bevel_outer_, top_color_, bottom_color_, bevel_width_);
  DrawBevel(dc, r, bevel_inner_, top_color_, bottom_color_, bevel_width_);
  FillIfAny(dc, r, color_);
  DrawCaption(dc, r, 2);
  // Last, so the frame lies over whatever the bevels drew at the edge.
  if (outer_border_) {
    win::Pen pen(CreatePen(PS_SOLID, 1, outer_bcolor_));
    win::Selected p(dc, pen);
    win::Selected b(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, border.left, border.top, border.right, border.bottom);
  }
}

void TColorPanel::PaintBasic(HDC dc, RECT r) {
  DrawBevel(dc, r, bevel_outer_, top_color_, bottom_color_, bevel_width_);
  Frame3D(dc, r, color_, color_, border_width_);
  DrawBevel(dc, r, bevel_inner_, top_color_, bottom_color_, bevel_width_);
  FillIfAny(dc, r, color_);
  DrawCaption(dc, r, 0);
}

void TColorPanel::Paint(HDC dc, const RECT& client) {
  if (variant_ == PanelVariant::Basic)
    PaintBasic(dc, client);
  else
    PaintSkinned(dc, client);
}

LRESULT TColorPanel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  if (HandlePaint(msg, wp, [this](HDC dc, const RECT& client) { Paint(dc, client); }, result)) return result;
  switch (msg) {
    case WM_MOUSEMOVE:
      // TrackMouseEvent asks for one WM_MOUSELEAVE; clearing mouse_inside_ on leave lets the next
      // move arm it again. Other variants never set the flag, so they report no leave either.
      if (variant_ == PanelVariant::Full && !mouse_inside_) {
        mouse_inside_ = true;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd(), 0};
        TrackMouseEvent(&tme);
        if (OnMouseEnter) OnMouseEnter(*this);
      }
      break;
    case WM_MOUSELEAVE:
      if (mouse_inside_) {
        mouse_inside_ = false;
        if (OnMouseLeave) OnMouseLeave(*this);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the second press of a quick pair is still a press
      SetCapture(hwnd());
      if (OnMouseDown) OnMouseDown(*this, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_LBUTTONUP: {
      // Read before ReleaseCapture, which would otherwise always make it false.
      const bool captured = GetCapture() == hwnd();
      if (captured) ReleaseCapture();
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (OnMouseUp) OnMouseUp(*this, pt.x, pt.y);
      RECT client;
      // Example: on a 40 by 20 panel a release at (-5, 3) or (40, 3) lies outside, so OnMouseUp
      // fires but OnClick does not.
      GetClientRect(hwnd(), &client);
      // A click is a press and release on the panel, as with the platform's controls.
      if (captured && PtInRect(&client, pt) && OnClick) OnClick(*this);
      return 0;
    }
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace quarnel::skin
