#pragma once
// TGauge: the classic sample gauge as a windowless control its form paints. A bar (horizontal
// filling from the left, vertical filling from the bottom) in ForeColor over BackColor, an
// optional one-pixel border and an optional centred percentage. Progress is kept within
// MinValue..MaxValue; a range of 0 draws an empty bar.
#include <windows.h>

#include <string>

#include "win/form.h"
#include "win/gdi.h"

namespace quarnel::skin {

enum class GaugeKind { HorizontalBar, VerticalBar };

class TGauge : public win::GraphicControl {
 public:
  TGauge() = default;
  explicit TGauge(RECT r, GaugeKind kind = GaugeKind::HorizontalBar) : kind_(kind) { bounds = r; }

  GaugeKind Kind() const { return kind_; }
  void SetKind(GaugeKind k);
  long long MinValue() const { return min_; }
  long long MaxValue() const { return max_; }
  // A minimum above the maximum (or the other way round) moves the other bound with it.
  void SetMinValue(long long v);
  void SetMaxValue(long long v);
  long long Progress() const { return progress_; }
  void SetProgress(long long v);
  // Adds to the progress (within the bounds).
  void AddProgress(long long delta) { SetProgress(progress_ + delta); }
  // 0..100, rounded down; 0 for an empty range.
  int PercentDone() const;

  COLORREF ForeColor() const { return fore_; }
  void SetForeColor(COLORREF c);
  COLORREF BackColor() const { return back_; }
  void SetBackColor(COLORREF c);
  bool Border() const { return border_; }
  void SetBorder(bool on);
  COLORREF BorderColor() const { return border_color_; }
  void SetBorderColor(COLORREF c);
  bool ShowText() const { return show_text_; }
  void SetShowText(bool on);
  void SetFont(const win::Font& f);

  // The part of the bounds that the bar fills now.
  RECT FilledRect() const;
  void Paint(HDC dc) override;

 private:
  GaugeKind kind_ = GaugeKind::HorizontalBar;
  long long min_ = 0, max_ = 100, progress_ = 0;
  COLORREF fore_ = RGB(0, 0, 0), back_ = RGB(255, 255, 255), border_color_ = RGB(0, 0, 0);
  bool border_ = true, show_text_ = false;
  win::Font font_{"Tahoma", -11};
};

}  // namespace quarnel::skin
