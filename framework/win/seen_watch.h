#pragma once
// Whether a window can be seen: it and every ancestor visible and its top-level window not
// minimised. A window nobody can see has nothing to move and nothing to watch, so its owner
// stops its timers. The system tells a child nothing when an ancestor is hidden or minimised:
// the owner asks Check() at its own ticks (cheap, no server round trip), and once the window
// cannot be seen its ancestors are listened to (subclassed, on this thread only) until one of
// them is shown, restored or moved, so the owner wakes without a timer of its own. A window
// whose ancestor cannot be listened to (another thread's) is looked at again once a second.
#include <windows.h>

#include <functional>
#include <vector>

namespace quarnel::win {

class SeenWatch {
 public:
  SeenWatch() = default;
  ~SeenWatch();
  SeenWatch(const SeenWatch&) = delete;
  SeenWatch& operator=(const SeenWatch&) = delete;

  // Starts watching `window`; `changed(seen)` runs on this thread at each change.
  void Attach(HWND window, std::function<void(bool seen)> changed);
  bool Seen() const { return seen_; }
  // Reads the window's state again and reports a change; answers whether it can be seen.
  bool Check();
  // The watched window's own messages: a move, show or hide of it, and the news an ancestor
  // sent. Answers true for the watch's own message (the caller answers 0).
  bool HandleMessage(UINT msg);

 private:
  static LRESULT CALLBACK AncestorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR ref);
  static void CALLBACK Retry(HWND hwnd, UINT msg, UINT_PTR id, DWORD ms);
  void Listen();
  void StopListening();

  HWND window_ = nullptr;
  std::function<void(bool)> changed_;
  bool seen_ = true;
  std::vector<HWND> listened_;
  bool retrying_ = false;
};

}  // namespace quarnel::win
