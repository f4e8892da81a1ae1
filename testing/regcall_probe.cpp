// Records the arguments of its one register-convention export, so a test can call it the way the
// host does (from assembly) and check that every argument arrived.
#include <cstdint>

#include "core/regcall.h"

namespace {
std::uint32_t g_args[4];
}

QUARNEL_EXPORT(std::uint32_t) Probe4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  g_args[0] = a;
  g_args[1] = b;
  g_args[2] = c;
  g_args[3] = d;
  return 0xC0FFEE;
}

QUARNEL_EXPORT(std::uint32_t) ProbeArg(std::uint32_t index) { return index < 4 ? g_args[index] : 0; }
