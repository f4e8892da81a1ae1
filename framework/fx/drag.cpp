/*
 * Starts the system's move loop for a window when its title is pressed. DragOnTitle tests a press
 * against a rectangle for windowless titles; TitleDrag subclasses a title control to catch its
 * presses; both end in DragWindow.
 */
#include "fx/drag.h"

#include <commctrl.h>
#include <windowsx.h>

namespace quarnel::fx {
namespace {

constexpr WPARAM kMoveByCaption = 0xF012;  // SC_MOVE with the caption hit in its low bits

// Left presses always count; right and middle ones only with DragButtons::Any.
bool IsPress(UINT msg, DragButtons buttons) {
  if (msg == WM_LBUTTONDOWN) return true;
  return buttons == DragButtons::Any && (msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN);
}

}  // namespace

void DragWindow(HWND window, DragBy how) {
  if (!window || !IsWindow(window)) return;
  // The press captured the mouse for the title; the system's loop needs it free.
  ReleaseCapture();
  if (how == DragBy::SystemMove) {
    SendMessageA(window, WM_SYSCOMMAND, kMoveByCaption, 0);
  } else {
    POINT pt;
    GetCursorPos(&pt);
    // A caption hit carries screen co-ordinates, hence the cursor position rather than the press's
    // client ones.
    SendMessageA(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y));
  }
}

bool DragOnTitle(HWND window, const RECT& title, UINT msg, LPARAM lp, DragButtons buttons, DragBy how) {
  if (!IsPress(msg, buttons)) return false;
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (!PtInRect(&title, pt)) return false;
  DragWindow(window, how);
  return true;
}

TitleDrag::TitleDrag(HWND title, HWND window, DragButtons buttons, DragBy how)
    : title_(title), window_(window ? window : GetAncestor(title, GA_ROOT)), buttons_(buttons), how_(how) {
  // This object is the subclass's reference data, so it must outlive the subclass, which the
  // destructor removes.
  SetWindowSubclass(title_, &TitleDrag::Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

TitleDrag::~TitleDrag() {
  if (IsWindow(title_)) RemoveWindowSubclass(title_, &TitleDrag::Proc, 1);
}

LRESULT CALLBACK TitleDrag::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  auto* drag = reinterpret_cast<TitleDrag*>(self);
  if (IsPress(msg, drag->buttons_)) {
    DragWindow(drag->window_, drag->how_);
    // The press is not passed on to the control.
    return 0;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace quarnel::fx
