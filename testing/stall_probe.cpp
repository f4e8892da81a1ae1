#include "testing/stall_probe.h"

#include <algorithm>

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
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < DWORD(ms)) {
    probe.handled = false;
    PostMessageA(hwnd_, kProbe, 0, LPARAM(GetTickCount()));
    // Wait for it like any message loop: everything queued before it runs first.
    while (!probe.handled) {
      MSG m;
      if (GetMessageA(&m, nullptr, 0, 0) <= 0) break;
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    // Between probes the loop idles briefly, as a bar does.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  current = nullptr;
  return probe.longest;
}

}  // namespace quarnel::testing
