#include "win/seen_watch.h"

#include <commctrl.h>

namespace quarnel::win {

namespace {
// Posted to the watched window by an ancestor that was shown, restored or moved. Handled there
// rather than in the ancestor's message: the listening ends at once, from outside the subclass.
constexpr UINT kLookAgain = WM_APP + 0x3A1;
constexpr UINT_PTR kRetryTimer = 0x5EE1;

bool CanBeSeen(HWND w) {
  if (!IsWindowVisible(w)) return false;
  HWND root = GetAncestor(w, GA_ROOT);
  return !(root && IsIconic(root));
}
}  // namespace

SeenWatch::~SeenWatch() { StopListening(); }

void SeenWatch::Attach(HWND window, std::function<void(bool)> changed) {
  StopListening();
  window_ = window;
  changed_ = std::move(changed);
  seen_ = CanBeSeen(window_);
  if (!seen_) Listen();
}

bool SeenWatch::Check() {
  if (!window_) return seen_;
  const bool now = CanBeSeen(window_);
  if (now == seen_) return seen_;
  seen_ = now;
  if (seen_)
    StopListening();
  else
    Listen();
  if (changed_) changed_(seen_);
  return seen_;
}

bool SeenWatch::HandleMessage(UINT msg) {
  switch (msg) {
    case kLookAgain:
      Check();
      return true;
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
      // A hide arrives before the window is hidden: looked at once the message has settled.
      if (window_) PostMessageW(window_, kLookAgain, 0, 0);
      return false;
  }
  return false;
}

void SeenWatch::Listen() {
  StopListening();
  for (HWND a = GetAncestor(window_, GA_PARENT); a && a != GetDesktopWindow(); a = GetAncestor(a, GA_PARENT)) {
    if (GetWindowThreadProcessId(a, nullptr) == GetCurrentThreadId() &&
        SetWindowSubclass(a, &SeenWatch::AncestorProc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(window_))) {
      listened_.push_back(a);
    } else if (!retrying_) {
      retrying_ = SetTimer(window_, kRetryTimer, 1000, &SeenWatch::Retry) != 0;
    }
  }
}

void SeenWatch::StopListening() {
  for (HWND a : listened_)
    if (IsWindow(a)) RemoveWindowSubclass(a, &SeenWatch::AncestorProc, reinterpret_cast<UINT_PTR>(this));
  listened_.clear();
  if (retrying_ && window_ && IsWindow(window_)) KillTimer(window_, kRetryTimer);
  retrying_ = false;
}

LRESULT CALLBACK SeenWatch::AncestorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  if (msg == WM_WINDOWPOSCHANGED || msg == WM_SHOWWINDOW || msg == WM_SIZE)
    PostMessageW(reinterpret_cast<HWND>(ref), kLookAgain, 0, 0);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void CALLBACK SeenWatch::Retry(HWND hwnd, UINT, UINT_PTR, DWORD) { PostMessageW(hwnd, kLookAgain, 0, 0); }

}  // namespace quarnel::win
