/*
 * Paints and updates the remote's windowless controls. Each control keeps the geometry and colours
 * its owner sets and draws itself into the DC passed to Paint. Changes of value or text call
 * Invalidate so the owning window repaints; TMarquee::Step is the exception and leaves drawing to
 * its caller. TTrackSlider turns a mouse x into a value through SliderValueAt and reports only
 * real changes through OnChange. TMarquee caches its text width, measured with its own font, until
 * a new text arrives.
 */
#include "deck_controls.h"

#include <algorithm>

#include "deck_logic.h"
#include "media/winamp_text.h"

namespace ampdeck {

using quarnel::win::FillSolid;

void TEdgePanel::SetPanel(const RECT& r) {
  panel = r;
  // The bounds reach one pixel past the panel on each side, so Paint's edge lines fall inside
  // them: panel {10,5,50,20} gives bounds {9,4,51,21}.
  bounds = RECT{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

void TEdgePanel::Paint(HDC dc) {
  FillSolid(dc, panel, fill);
  if (border) {
    quarnel::win::Brush b(CreateSolidBrush(border_color));
    FrameRect(dc, &panel, b);
  }
  if (!edges) return;
  const RECT& o = bounds;
  // The bottom and right lines are drawn last, so the top-right and bottom-left corner pixels take
  // the bottom-right colour.
  FillSolid(dc, RECT{o.left, o.top, o.right, o.top + 1}, edge_top_left);
  FillSolid(dc, RECT{o.left, o.top, o.left + 1, o.bottom}, edge_top_left);
  FillSolid(dc, RECT{o.left, o.bottom - 1, o.right, o.bottom}, edge_bottom_right);
  FillSolid(dc, RECT{o.right - 1, o.top, o.right, o.bottom}, edge_bottom_right);
}

void TTrackSlider::SetRange(int lo, int hi) {
  if (lo == minimum && hi == maximum) return;
  minimum = lo;
  // A reversed range collapses to one value: SetRange(10, 5) gives 10..10 and clamps the value to
  // 10.
  maximum = std::max(lo, hi);
  value = std::clamp(value, minimum, maximum);
  Invalidate();
}

void TTrackSlider::SetValue(int v) {
  v = std::clamp(v, minimum, maximum);
  if (v == value) return;
  value = v;
  Invalidate();
}

void TTrackSlider::MouseAt(int x) {
  if (!enabled || maximum <= minimum) return;
  // The client x is made relative to the visible panel before it is converted to a value.
  const int v = SliderValueAt(x - panel.left, panel.right - panel.left, minimum, maximum);
  // A drag that stays on one value sends the player nothing more.
  if (v == value) return;
  value = v;
  Invalidate();
  if (OnChange) OnChange(v);
}

void TTrackSlider::Paint(HDC dc) {
  FillSolid(dc, panel, back);
  const int h = panel.bottom - panel.top;
  const int mid = panel.top + h / 2;
  FillSolid(dc, RECT{panel.left, mid, panel.right, mid + 1}, track);
  if (!enabled || maximum <= minimum) return;
  const int w = panel.right - panel.left;
  // The product is widened to long long so it cannot overflow. For 0..100, value 50 and a panel
  // 200 wide at left 73, x = 173 and the thumb covers 171 to 175.
  const int x = panel.left + int((long long)(value - minimum) * w / (maximum - minimum));
  FillSolid(dc, RECT{x - 2, panel.top, x + 3, panel.bottom}, thumb);
}

// A negative height asks for a character height: 7 points at 96 DPI gives MulDiv(7, 96, 72) = 9
// pixels.
TMarquee::TMarquee() : font("tahoma", -MulDiv(7, 96, 72)) {}

void TMarquee::SetText(const std::string& text) {
  const std::string clean = quarnel::media::WithoutControlChars(text);
  // The cleaned text is compared, so a text that differs only in control characters keeps its
  // place.
  if (clean == text_) return;
  text_ = clean;
  // Clearing the cached width makes the next TextWidth call measure the new text.
  width_ = -1;
  offset_ = bounds.right - bounds.left;  // enters from the right
  direction_ = -1;
  Invalidate();
}

int TMarquee::TextWidth() const {
  // The width is measured once per text, on a screen DC with this control's font selected.
  if (width_ < 0) {
    quarnel::win::ScreenDC dc;
    quarnel::win::Selected f(dc, font.handle());
    SIZE size{};
    GetTextExtentPoint32A(dc, text_.c_str(), int(text_.size()), &size);
    width_ = size.cx;
  }
  return width_;
}

bool TMarquee::Step() {
  const int w = bounds.right - bounds.left, tw = TextWidth();
  if (tw <= w) return false;
  if (bounce) {
    offset_ += direction_ * step;
    // For w = 100 and tw = 130 the offset stays between -30 and 0. The first step after SetText
    // takes 100 to 98, which is clamped to 0, so the text jumps into place.
    if (offset_ <= w - tw) offset_ = w - tw, direction_ = 1;
    if (offset_ >= 0) offset_ = 0, direction_ = -1;
  } else {
    offset_ -= step;
    // Once the whole text has left on the left, for example at -132 when tw = 130, it restarts at
    // w, just past the right edge.
    if (offset_ < -tw) offset_ = w;
  }
  return true;
}

void TMarquee::Paint(HDC dc) {
  FillSolid(dc, bounds, back);
  quarnel::win::Selected f(dc, font.handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  TextOutA(dc, bounds.left + TextLeft(), bounds.top + top_offset, text_.c_str(), int(text_.size()));
}

int TMarquee::TextLeft() const {
  const int w = bounds.right - bounds.left, tw = TextWidth();
  // A text 60 wide in bounds 100 wide starts at 20.
  return tw <= w ? (w - tw) / 2 : offset_;
}

void TPictureButton::Paint(HDC dc) {
  // The pressed picture is used only while the button is down and that picture exists; an empty
  // normal picture draws nothing.
  const auto& pic = down && !pressed.empty() ? pressed : normal;
  if (!pic.empty()) pic.Draw(dc, bounds.left, bounds.top);
}

}  // namespace ampdeck
