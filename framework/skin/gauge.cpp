/*
 * Keeps a progress value clamped between a minimum and a maximum and draws it as a bar growing
 * from the left or from the bottom, with an optional one-pixel frame and a percentage caption.
 * Setters invalidate only on a real change, the font always. Paint asks FilledRect for the done
 * part, so the bar and the caption share the same range arithmetic.
 */
#include "skin/gauge.h"

#include <algorithm>

namespace quarnel::skin {

void TGauge::SetKind(GaugeKind k) {
  if (k == kind_) return;
  kind_ = k;
  Invalidate();
}

void TGauge::SetMinValue(long long v) {
  if (v == min_) return;
  min_ = v;
  // Raising the minimum past the maximum drags the maximum along: from 0..100 at 50,
  // SetMinValue(150) leaves 150..150 at 150.
  max_ = std::max(max_, min_);
  progress_ = std::clamp(progress_, min_, max_);
  Invalidate();
}

void TGauge::SetMaxValue(long long v) {
  if (v == max_) return;
  max_ = v;
  // Likewise SetMaxValue(-10) on 0..100 leaves -10..-10.
  min_ = std::min(min_, max_);
  progress_ = std::clamp(progress_, min_, max_);
  Invalidate();
}

void TGauge::SetProgress(long long v) {
  // Clamped before comparing, so repeated out-of-range values cause no repaint.
  v = std::clamp(v, min_, max_);
  if (v == progress_) return;
  progress_ = v;
  Invalidate();
}

int TGauge::PercentDone() const {
  const long long range = max_ - min_;
  if (range <= 0) return 0;
  // Truncates: progress 1 of 0..3 gives 33.
  return int((progress_ - min_) * 100 / range);
}

void TGauge::SetForeColor(COLORREF c) {
  if (c == fore_) return;
  fore_ = c;
  Invalidate();
}

void TGauge::SetBackColor(COLORREF c) {
  if (c == back_) return;
  back_ = c;
  Invalidate();
}

void TGauge::SetBorder(bool on) {
  if (on == border_) return;
  border_ = on;
  Invalidate();
}

void TGauge::SetBorderColor(COLORREF c) {
  if (c == border_color_) return;
  border_color_ = c;
  Invalidate();
}

void TGauge::SetShowText(bool on) {
  if (on == show_text_) return;
  show_text_ = on;
  Invalidate();
}

void TGauge::SetFont(const win::Font& f) {
  font_ = f;
  Invalidate();
}

RECT TGauge::FilledRect() const {
  RECT inner = bounds;
  if (border_) InflateRect(&inner, -1, -1);
  const long long range = max_ - min_;
  // An empty range draws an empty bar: no division by zero.
  const long long done = range > 0 ? progress_ - min_ : 0;
  const long long whole = range > 0 ? range : 1;
  RECT fill = inner;
  if (kind_ == GaugeKind::HorizontalBar) {
    // Long long arithmetic: an inner width of 98 with 1 of 3 done gives 32 pixels.
    fill.right = inner.left + LONG((inner.right - inner.left) * done / whole);
  } else {
    // Vertical bars grow upward from the bottom edge.
    fill.top = inner.bottom - LONG((inner.bottom - inner.top) * done / whole);
  }
  return fill;
}

void TGauge::Paint(HDC dc) {
  RECT inner = bounds;
  if (border_) {
    win::Brush frame(CreateSolidBrush(border_color_));
    FrameRect(dc, &bounds, frame);
    InflateRect(&inner, -1, -1);
  }
  win::FillSolid(dc, inner, back_);
  const RECT fill = FilledRect();
  // Skipped when nothing is done, leaving the back colour whole.
  if (fill.right > fill.left && fill.bottom > fill.top) win::FillSolid(dc, fill, fore_);
  if (show_text_) {
    const std::wstring text = std::to_wstring(PercentDone()) + L"%";
    win::Selected font(dc, font_.handle());
    SetBkMode(dc, TRANSPARENT);
    // Legible on both parts: the bar's colour over the empty part, the back colour over the bar.
    for (bool over_bar : {false, true}) {
      // Restored after each pass, so one pass's clip never carries into the next.
      SaveDC(dc);
      if (over_bar)
        IntersectClipRect(dc, fill.left, fill.top, fill.right, fill.bottom);
      else
        ExcludeClipRect(dc, fill.left, fill.top, fill.right, fill.bottom);
      SetTextColor(dc, over_bar ? back_ : fore_);
      RECT r = inner;
      DrawTextW(dc, text.c_str(), int(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      RestoreDC(dc, -1);
    }
  }
}

}  // namespace quarnel::skin
