#pragma once
#include <functional>

namespace quarnel::testing {

// Dispatches this thread's messages until `done` holds or `timeout_ms` passes; answers whether
// it held. Never sleeps blindly: it waits for the next message or a short tick. The time-out
// grows QUARNEL_TIMEOUT_SCALE-fold where the environment names it (emulated 32-bit runs).
bool PumpUntil(const std::function<bool()>& done, int timeout_ms = 5000);
// Dispatches messages for a while; for checks that something does NOT happen.
void PumpFor(int ms);

}  // namespace quarnel::testing
