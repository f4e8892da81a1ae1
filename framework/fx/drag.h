#pragma once
// Moving a borderless window by dragging its title control: on a button press over the title,
// the window lets go of the mouse and the system runs its own move loop.
#include <windows.h>

namespace quarnel::fx {

enum class DragBy {
  SystemMove,  // the move-by-caption system command (0xF012)
  CaptionHit,  // a non-client left-button press on the caption
};
enum class DragButtons { LeftOnly, Any };

// Hands the move of `window` to the system now; returns when the user lets go.
void DragWindow(HWND window, DragBy how = DragBy::SystemMove);

// For windowless title controls: call from the form's message handler. When `msg` is a button
// press (as `buttons` allows) inside `title` (client co-ordinates), drags `window` and answers
// true.
bool DragOnTitle(HWND window, const RECT& title, UINT msg, LPARAM lp, DragButtons buttons = DragButtons::LeftOnly,
                 DragBy how = DragBy::SystemMove);

// For a title control with a window of its own: a press on it drags `window` (its top-level
// window when null) for as long as this object lives.
class TitleDrag {
 public:
  TitleDrag(HWND title, HWND window = nullptr, DragButtons buttons = DragButtons::LeftOnly,
            DragBy how = DragBy::SystemMove);
  ~TitleDrag();
  TitleDrag(const TitleDrag&) = delete;
  TitleDrag& operator=(const TitleDrag&) = delete;

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  HWND title_, window_;
  DragButtons buttons_;
  DragBy how_;
};

}  // namespace quarnel::fx
