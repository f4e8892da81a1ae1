#include "win/modal.h"

namespace quarnel::win {
namespace {

// The modal calls run on the thread that calls the module's entry points; the innermost last.
ModalCall* innermost = nullptr;
bool refused = false;

// The watch whose dialog has not opened yet (only one can be: a dialog opens before its loop).
detail::DialogWatch* awaiting = nullptr;

}  // namespace

ModalCall::ModalCall(std::function<void()> end) : end_(std::move(end)), outer_(innermost) { innermost = this; }

ModalCall::~ModalCall() { innermost = outer_; }

bool ModalCall::Refused() { return refused; }

void EndModals() {
  refused = true;
  for (ModalCall* call = innermost; call; call = call->outer_)
    if (call->end_) call->end_();
}

void AllowModals() { refused = false; }

namespace detail {

DialogWatch::DialogWatch(bool message_box) : message_box_(message_box) {
  // Only while a dialog opens: under Wine every hook costs each message of the thread.
  hook_ = SetWindowsHookExW(WH_CBT, &DialogWatch::Created, nullptr, GetCurrentThreadId());
  if (hook_) awaiting = this;
}

DialogWatch::~DialogWatch() {
  if (awaiting == this) awaiting = nullptr;
  if (hook_) UnhookWindowsHookEx(hook_);
}

LRESULT CALLBACK DialogWatch::Created(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND && awaiting) {
    const auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lp)->lpcs;
    const HWND w = reinterpret_cast<HWND>(wp);
    wchar_t cls[16] = L"";
    // Helpers a dialog may make first (an input method's window, a message-only window) are
    // passed by: the dialog is the first top-level window of the dialog class.
    if (!(create->style & WS_CHILD) && create->hwndParent != HWND_MESSAGE && GetClassNameW(w, cls, 16) &&
        std::wstring(cls) == L"#32770") {
      DialogWatch* watch = awaiting;
      awaiting = nullptr;
      watch->window_ = w;
      HHOOK hook = watch->hook_;
      watch->hook_ = nullptr;
      const LRESULT r = CallNextHookEx(hook, code, wp, lp);
      UnhookWindowsHookEx(hook);
      return r;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

void DialogWatch::End() {
  if (!window_ || !IsWindow(window_)) return;
  // Either way the dialog's loop returns at its next turn.
  if (message_box_)
    EndDialog(window_, IDCANCEL);
  else
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

}  // namespace detail

int ShowMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  return detail::RunWatched(true, IDCANCEL, [&] { return MessageBoxA(owner, text.c_str(), caption.c_str(), flags); });
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags) {
  return detail::RunWatched(true, IDCANCEL, [&] { return MessageBoxW(owner, text.c_str(), caption.c_str(), flags); });
}

}  // namespace quarnel::win
