#pragma once
// Modal calls of a module (a message box, a common dialog, a pop-up menu, an input box) run
// message loops of their own, inside which the host may close the module: the bar ends, or a
// slot's Close is chosen while the box is up. Each such call is registered here while it runs,
// so that the module's close ends it (EndModals) before its windows go; from then on no new
// one starts, and the code that resumes after the call gets the "cancelled" answer.
// Registered calls count as code of the module on the stack (win/window.h, CodeScope).
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "win/window.h"

namespace quarnel::win {

class ModalCall {
 public:
  // `end` makes the call's loop return at its next turn, answering "cancelled".
  explicit ModalCall(std::function<void()> end);
  ~ModalCall();
  ModalCall(const ModalCall&) = delete;
  ModalCall& operator=(const ModalCall&) = delete;

  // Whether the module was closed: a modal call then answers "cancelled" without showing.
  static bool Refused();

 private:
  friend void EndModals();
  CodeScope scope_;
  std::function<void()> end_;
  ModalCall* outer_;
};

// Ends every modal call of this module that runs (innermost first) and refuses new ones until
// AllowModals; CloseModule calls it before it frees the windows.
void EndModals();
void AllowModals();

// Runs a system dialog (`call` shows it and returns its answer): the first top-level dialog
// made on this thread while it opens is the one, which EndModals cancels as its Cancel button
// does. Answers `refused` without calling when the module was closed.
template <class R, class F>
R RunDialog(R refused, F&& call);

// MessageBox through RunDialog: IDCANCEL when refused or ended.
int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);
int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);

namespace detail {
// Notes the first top-level dialog this thread makes from now on. End() cancels it: a message
// box answers IDCANCEL; other dialogs are sent their Cancel button's command, so each ends
// itself as it does then (the common dialogs answer FALSE).
class DialogWatch {
 public:
  explicit DialogWatch(bool message_box);
  ~DialogWatch();
  DialogWatch(const DialogWatch&) = delete;
  DialogWatch& operator=(const DialogWatch&) = delete;
  void End();

 private:
  bool message_box_;
  HHOOK hook_ = nullptr;
  HWND window_ = nullptr;
  static LRESULT CALLBACK Created(int code, WPARAM wp, LPARAM lp);
};
}  // namespace detail

namespace detail {
template <class R, class F>
R RunWatched(bool message_box, R refused, F&& call) {
  if (ModalCall::Refused()) return refused;
  DialogWatch watch(message_box);
  ModalCall modal([&watch] { watch.End(); });
  return call();
}
}  // namespace detail

template <class R, class F>
R RunDialog(R refused, F&& call) {
  return detail::RunWatched(false, refused, std::forward<F>(call));
}

}  // namespace quarnel::win
