#pragma once
// The pointer lives in the X server, not in a test process: a test that leaves it over the spot
// where the next program's menu or hint opens changes what that program sees. Tests that move it
// park it in the screen's far corner when they end, and tests that need it out of the way park
// it before they start.
#include <windows.h>

#include "pump.h"

namespace quarnel::testing {

inline void ParkPointer() {
  const int x = GetSystemMetrics(SM_CXSCREEN) - 1, y = GetSystemMetrics(SM_CYSCREEN) - 1;
  SetCursorPos(x, y);
  PumpUntil(
      [&] {
        POINT p{};
        GetCursorPos(&p);
        return p.x == x && p.y == y;
      },
      1000);
}

}  // namespace quarnel::testing
