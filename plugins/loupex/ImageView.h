#pragma once
// TImageView: the magnifier view. Shows the screen from (ScreenLeft, ScreenTop) enlarged by
// Zoom, with a pixel grid above zoom 5, composed in one 32-bit bitmap and drawn in one go.
// The wheel zooms, the arrow keys move the shown area, a left drag roves a lens over the screen
// and a right (or Ctrl+left) drag measures a rectangle over the view.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "fx/dib.h"
#include "view_geometry.h"
#include "win/gdi.h"
#include "win/window.h"

namespace loupex {

enum class BorderStyle { None, Single };

class TImageView : public quarnel::win::Window {
 public:
  TImageView();
  ~TImageView() override;
  // Makes the view's window as a visible child of `parent`.
  void CreateIn(HWND parent, int left, int top, int width, int height);

  int ScreenLeft() const { return left_; }
  int ScreenTop() const { return top_; }
  void SetScreenLeft(int x) { SetScreenPos(x, top_); }
  void SetScreenTop(int y) { SetScreenPos(left_, y); }
  // Both at once: one repaint when either differs.
  void SetScreenPos(int x, int y);

  std::uint16_t Zoom() const { return zoom_; }
  void SetZoom(std::uint16_t zoom);
  bool DrawGrid() const { return draw_grid_; }
  void SetDrawGrid(bool v);
  bool TimerRefresh() const { return timer_refresh_; }
  void SetTimerRefresh(bool v);
  // Tens of milliseconds; below 1 counts as 1.
  int TimerInterval() const { return timer_interval_; }
  void SetTimerInterval(int tens);
  COLORREF BorderColor() const { return border_color_; }
  void SetBorderColor(COLORREF c);
  loupex::BorderStyle GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(loupex::BorderStyle s);

  std::function<void(TImageView&)> OnZoomChanged;

  // Asks for a repaint when the message loop gets to it.
  void Repaint() { if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE); }
  // Composes the picture for the current client size (what a paint shows).
  const quarnel::fx::DibBitmap& Compose();
  // The finished measurement (source pixels, corners ordered), if any.
  bool HasMeasurement() const { return measure_ == Measure::Done; }
  Rect Measurement() const;
  // Whether a lens or measuring drag holds the mouse.
  bool Dragging() const { return drag_ != Drag::None; }
  // Whether a lens mark is on the screen now.
  bool LensShown() const;
  HWND LensWindow() const;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc);
  enum class Drag { None, Lens, Measure };
  enum class Measure { None, Running, Done };
  Size ClientSize() const;
  void StartTimer();
  void OnButtonDown(UINT msg, WPARAM wp, LPARAM lp);
  void OnMouseMove(LPARAM lp);
  void OnButtonUp();
  void OnWheel(int delta);
  void OnKey(WPARAM vk);
  void MoveLens();
  void EndLens();
  void ShowLensMark(const Rect& r);
  void HideLensMark();

  int left_ = 0, top_ = 0;
  std::uint16_t zoom_ = 1;
  bool draw_grid_ = false;
  bool timer_refresh_ = false;
  int timer_interval_ = 2;
  COLORREF border_color_ = RGB(0, 0, 0);
  loupex::BorderStyle border_style_ = loupex::BorderStyle::None;
  quarnel::fx::DibBitmap buffer_;
  // A memory DC with buffer_ selected, kept between paints.
  std::unique_ptr<quarnel::win::MemoryDC> canvas_;
  HGDIOBJ canvas_old_ = nullptr;
  void ReleaseCanvas();

  Drag drag_ = Drag::None;
  Measure measure_ = Measure::None;
  Point start_, end_;
  // The mark around the lens area: a frame-shaped top-most window, so that no pixel of it can be
  // left behind on the screen, whatever happens to the drag.
  class LensMark;
  std::unique_ptr<LensMark> lens_;
};

}  // namespace loupex
