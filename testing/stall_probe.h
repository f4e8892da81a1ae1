#pragma once
// Measures how long this thread's message loop is held up: a message posted to a window of the
// probe is handled after at most the longest wait it reports. Tests use it to show that a
// plug-in never freezes the bar while an outside program hangs.
#include <windows.h>

namespace quarnel::testing {

class StallProbe {
 public:
  StallProbe();
  ~StallProbe();
  StallProbe(const StallProbe&) = delete;
  StallProbe& operator=(const StallProbe&) = delete;
  // Runs this thread's message loop for `ms` while another thread posts a probe every 20 ms;
  // answers the longest time a probe waited before it was handled, in milliseconds.
  DWORD LongestWait(int ms);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

// What a stall test allows while an outside program is stuck: 100 ms, or 50 ms over the longest
// wait the same probe saw with nothing stuck (`calm`), on a machine busy enough to hold the
// thread up longer by itself. A wait on the stuck program (its time-out, 200 ms and more) shows
// above either.
inline DWORD StallBudget(DWORD calm) { return calm + 50 > 100 ? calm + 50 : 100; }

}  // namespace quarnel::testing
