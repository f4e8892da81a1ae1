/*
 * Draws a windowless label onto its form: a caption in a font and colour, over a fill unless
 * transparent. Each setter stores its value and invalidates the label's area; most return early
 * when the value is unchanged. SetTopColor and SetBottomColor always call Repaint, which also
 * forces the form to paint at once. Paint draws the text top-left with no prefix handling; when
 * disabled it draws a TopColor copy one pixel down-right and then the caption in BottomColor over
 * it.
 */
#include "skin/color_label.h"

namespace quarnel::skin {

TColorlabel::TColorlabel(RECT r, std::string caption, win::Font font, COLORREF font_color)
    : caption_(std::move(caption)), font_(std::move(font)), font_color_(font_color) {
  // bounds is the base class's rectangle and is what Paint fills and draws into.
  bounds = r;
}

void TColorlabel::SetCaption(const std::string& text) {
  // An equal caption returns early, so no repaint is caused.
  if (text == caption_) return;
  caption_ = text;
  Invalidate();
}

void TColorlabel::SetFont(const win::Font& f) {
  // The font is stored and invalidated without comparing.
  font_ = f;
  Invalidate();
}

void TColorlabel::SetFontColor(COLORREF c) {
  if (c == font_color_) return;
  font_color_ = c;
  Invalidate();
}

COLORREF TColorlabel::Color() const {
  if (color_) return *color_;
  // Without a colour of its own the label takes the form's colour, or the system button face when
  // it has no form.
  return form_ ? form_->Color() : GetSysColor(COLOR_BTNFACE);
}

void TColorlabel::SetColor(COLORREF c) {
  // An unset optional never equals a colour, so the first SetColor always invalidates.
  if (color_ == c) return;
  color_ = c;
  Invalidate();
}

void TColorlabel::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Invalidate();
}

void TColorlabel::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
}

void TColorlabel::SetRightToLeft(bool v) {
  if (v == right_to_left_) return;
  right_to_left_ = v;
  Invalidate();
}

void TColorlabel::SetTopColor(COLORREF c) {
  top_color_ = c;
  Repaint();
}

void TColorlabel::SetBottomColor(COLORREF c) {
  bottom_color_ = c;
  Repaint();
}

void TColorlabel::Repaint() {
  Invalidate();
  // UpdateWindow paints the invalid area before returning, so pixels can be read without a message
  // loop; it is skipped until the form's window exists.
  if (form_ && form_->IsCreated()) UpdateWindow(form_->hwnd());
}

void TColorlabel::Paint(HDC dc) {
  RECT r = bounds;
  if (!transparent_) win::FillSolid(dc, r, Color());
  // Transparent background mode makes DrawTextA draw only glyph pixels, so the fill or the form
  // shows between them.
  SetBkMode(dc, TRANSPARENT);
  win::Selected font(dc, font_.handle());
  // The label's own alignment and wrapping are not applied: always left and top.
  UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX;
  if (right_to_left_) format |= DT_RTLREADING;
  const int length = int(caption_.size());
  if (enabled_) {
    SetTextColor(dc, font_color_);
    DrawTextA(dc, caption_.c_str(), length, &r, format);
    return;
  }
  // The top copy is drawn first at +1, +1 so the BottomColor pass drawn after it wins wherever the
  // two overlap.
  OffsetRect(&r, 1, 1);
  SetTextColor(dc, top_color_);
  DrawTextA(dc, caption_.c_str(), length, &r, format);
  OffsetRect(&r, -1, -1);
  SetTextColor(dc, bottom_color_);
  DrawTextA(dc, caption_.c_str(), length, &r, format);
}

}  // namespace quarnel::skin
