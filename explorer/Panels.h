#pragma once
// Container panels of the main window and the splitters between them. A panel's controls
// report to it; what their own objects do not take passes on up to the main window.
#include <functional>
#include <string>

#include "ui_font.h"
#include "win/gdi.h"
#include "win/window.h"

namespace tolva {

class TDCPanel : public quarnel::win::Window {
 public:
  struct Options {
    const wchar_t* caption = nullptr;  // header text drawn along the top ("Folders")
    bool white = false;                // white background (edit boxes in the tool bars)
    bool sunken = false;
  };
  TDCPanel(HWND parent, UINT id, Options options);
  TDCPanel(HWND parent, UINT id) : TDCPanel(parent, id, Options{}) {}
  void SetBounds(int x, int y, int w, int h);
  void SetVisible(bool visible);
  // The panel's own visibility, whatever its parents show.
  bool Visible() const;
  // The area left for children: below the header, inside the borders.
  RECT Inner() const;
  void SetBorderTopLeft(bool on);
  bool BorderTopLeft() const { return border_top_left_; }
  std::function<void()> on_resize;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void OnPaint();
  // Reports of the panel's controls that their own objects did not take go to the main window.
  LRESULT PassUp(UINT msg, WPARAM wp, LPARAM lp) { return SendMessageW(GetParent(hwnd()), msg, wp, lp); }

  Options options_;
  bool border_top_left_ = false;
  quarnel::win::Brush white_;
};

// A bar the user drags to resize the pane before it; reports the wanted size.
class TSplitter : public quarnel::win::Window {
 public:
  TSplitter(HWND parent, bool vertical);
  // Receives the pointer's position in the parent's coordinates along the drag axis.
  std::function<void(int)> on_drag;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void OnLButtonDown(POINT at);
  void OnMouseMove(POINT at);
  bool vertical_;
  int grab_ = 0;
};

}  // namespace tolva
