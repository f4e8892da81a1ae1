#include "testing/pump.h"

#include <windows.h>

#include <algorithm>

namespace quarnel::testing {
namespace {
void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const ULONGLONG end = GetTickCount64() + ULONGLONG(timeout_ms);
  for (;;) {
    DispatchPending();
    if (done()) return true;
    ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // Wake on the next message, or after a short tick for conditions outside this thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(end - now, 10)), QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

}  // namespace quarnel::testing
