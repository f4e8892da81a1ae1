#pragma once
// Container panels of the main window and the splitters between them. A panel routes its
// controls' reports to the objects that own them and the rest up to the main window.
#include <functional>
#include <string>

#include "Window.h"

namespace tolva {

class TDCPanel : public TWindow {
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
  Options options_;
  bool border_top_left_ = false;
  HBRUSH white_ = nullptr;
};

// A bar the user drags to resize the pane before it; reports the wanted size.
class TSplitter : public TWindow {
 public:
  TSplitter(HWND parent, bool vertical);
  void SetBounds(int x, int y, int w, int h) { MoveWindow(Handle(), x, y, w, h, TRUE); }
  // Receives the pointer's position in the parent's coordinates along the drag axis.
  std::function<void(int)> on_drag;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool vertical_;
  int grab_ = 0;
};

}  // namespace tolva
