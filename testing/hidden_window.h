#pragma once
// For showing that a window nobody can see runs no timer: the ways a plug-in's window is hidden
// in its slot, and a count of the timer messages this thread takes out of its queue for one
// window (a hook on the thread's own queue).
#include <windows.h>

#include <functional>
#include <vector>

namespace quarnel::testing {

struct HideWay {
  const char* name;
  std::function<void()> hide, show;
};
// The slot (as the bar's window) hidden and minimised, and the window itself hidden.
std::vector<HideWay> HideWays(HWND slot, HWND window);

class FakeWinamp;
// For a window of a player plug-in in `slot`, each way of hiding in turn: while hidden it takes
// no timer message and asks `player` nothing; shown again, it asks the player again and takes
// at least `ticks` timer messages within two seconds.
void ExpectRestsWhileHidden(HWND slot, HWND window, FakeWinamp& player, int ticks);

class TimerCount {
 public:
  explicit TimerCount(HWND window);
  ~TimerCount();
  TimerCount(const TimerCount&) = delete;
  TimerCount& operator=(const TimerCount&) = delete;
  int Count() const { return count_; }
  void Reset() { count_ = 0; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
  HWND window_;
  HHOOK hook_ = nullptr;
  int count_ = 0;
  TimerCount* previous_ = nullptr;
};

}  // namespace quarnel::testing
