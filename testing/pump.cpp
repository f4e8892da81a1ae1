#include "testing/pump.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace quarnel::testing {
namespace {
void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Where every instruction is emulated (the 32-bit lane on a kernel that starts no 32-bit
// program) everything takes many times as long: QUARNEL_TIMEOUT_SCALE stretches each ceiling.
ULONGLONG Scale() {
  static const ULONGLONG scale = [] {
    char text[16] = "";
    const DWORD n = GetEnvironmentVariableA("QUARNEL_TIMEOUT_SCALE", text, sizeof text);
    const int value = n && n < sizeof text ? std::atoi(text) : 1;
    return ULONGLONG(value > 1 ? value : 1);
  }();
  return scale;
}

bool Pump(const std::function<bool()>& done, ULONGLONG timeout_ms) {
  const ULONGLONG end = GetTickCount64() + timeout_ms;
  for (;;) {
    DispatchPending();
    if (done()) return true;
    ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // Wake on the next message, or after a short tick for conditions outside this thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(end - now, 10)), QS_ALLINPUT);
  }
}

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) { return Pump(done, ULONGLONG(timeout_ms) * Scale()); }

// Not stretched: it waits for something that must not happen.
void PumpFor(int ms) {
  Pump([] { return false; }, ULONGLONG(ms));
}

}  // namespace quarnel::testing
