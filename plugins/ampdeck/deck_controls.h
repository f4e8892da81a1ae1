#pragma once
// The remote's windowless controls, painted by the bar window in order: edged panels, the
// owner-drawn sliders, the scrolling title and the picture buttons.
#include <windows.h>

#include <functional>
#include <string>

#include "fx/dib.h"
#include "win/form.h"
#include "win/gdi.h"

namespace ampdeck {

// A flat panel with one-pixel edge lines just outside it.
class TEdgePanel : public quarnel::win::GraphicControl {
 public:
  void SetPanel(const RECT& r);
  RECT panel{};
  COLORREF fill = 0, edge_top_left = 0, edge_bottom_right = 0, border_color = 0;
  bool border = false;   // a single line just inside
  bool edges = true;
  void Paint(HDC dc) override;
};

// A slider: a track with a thumb whose centre spans the panel; raised by the mouse only.
class TTrackSlider : public quarnel::win::GraphicControl {
 public:
  RECT panel{};  // the visible part (the slider itself reaches past it on both sides)
  int minimum = 0, maximum = 100, value = 0;
  bool enabled = true;
  COLORREF back = 0, track = 0, thumb = 0;
  std::function<void(int)> OnChange;
  void SetPanel(const RECT& r) {
    panel = r;
    bounds = r;
  }
  void SetRange(int lo, int hi);
  void SetValue(int v);
  // The mouse at client `x`: sets the value and raises OnChange.
  void MouseAt(int x);
  void Paint(HDC dc) override;
};

// The scrolling title: moves its text by `step` pixels a step, to the left round and round or
// to and fro; a text that fits stands centred.
class TMarquee : public quarnel::win::GraphicControl {
 public:
  TMarquee();
  const std::string& Text() const { return text_; }
  // A new text starts again from the right; the same text keeps its place.
  void SetText(const std::string& text);
  bool bounce = false;
  int step = 2;
  int top_offset = 0;
  COLORREF color = 0, back = 0;
  quarnel::win::Font font;
  // One step; answers whether anything moved. It invalidates nothing: its window draws the
  // step at once (an invalidation and its paint cost Wine server round trips at every step).
  bool Step();
  bool Fits() const { return TextWidth() <= bounds.right - bounds.left; }
  void Paint(HDC dc) override;
  int TextWidth() const;
  // Where the text's left stands within the bounds: centred when it fits, else where it moved.
  int TextLeft() const;

 private:
  std::string text_;
  mutable int width_ = -1;
  int offset_ = 0;
  int direction_ = -1;
};

// A picture with a normal and a pressed look.
class TPictureButton : public quarnel::win::GraphicControl {
 public:
  quarnel::fx::DibBitmap normal, pressed;
  bool down = false;
  int tag = 0;
  std::string hint;
  void Paint(HDC dc) override;
};

}  // namespace ampdeck
