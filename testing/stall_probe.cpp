#include "testing/stall_probe.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace quarnel::testing {

namespace {
constexpr UINT kProbe = WM_APP + 0x51;
struct Probe {
  DWORD longest = 0;
  bool handled = false;
};
Probe* current = nullptr;
}  // namespace

LRESULT CALLBACK StallProbe::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kProbe && current) {
    current->longest = std::max(current->longest, GetTickCount() - DWORD(lp));
    current->handled = true;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

StallProbe::StallProbe() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QuarnelStallProbe";
  RegisterClassA(&wc);
  hwnd_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

StallProbe::~StallProbe() {
  if (hwnd_) DestroyWindow(hwnd_);
}

DWORD StallProbe::LongestWait(int ms) {
  Probe probe;
  current = &probe;
  // Another thread posts the probes at a steady pace; this thread runs an ordinary message loop,
  // so its timers come due and run between them as they would in the bar.
  std::atomic<bool> stop{false};
  HWND target = hwnd_;
  std::thread poster([&stop, target] {
    while (!stop) {
      PostMessageA(target, kProbe, 0, LPARAM(GetTickCount()));
      Sleep(20);
    }
  });
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < DWORD(ms)) {
    MSG m;
    if (GetMessageA(&m, nullptr, 0, 0) <= 0) break;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  stop = true;
  poster.join();
  MSG m;
  while (PeekMessageA(&m, hwnd_, kProbe, kProbe, PM_REMOVE)) DispatchMessageA(&m);
  current = nullptr;
  return probe.longest;
}

}  // namespace quarnel::testing
