// A service module for testing the host alone: Start answers what QUARNEL_PROBE_START says
// (default 1), and every call is written with its thread to the file QUARNEL_PROBE_LOG names.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "core/regcall.h"

namespace {
void Record(const char* call) {
  const char* log = std::getenv("QUARNEL_PROBE_LOG");
  if (!log) return;
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%s %lu\n", call, GetCurrentThreadId());
    std::fclose(f);
  }
}
}  // namespace

QUARNEL_EXPORT(int) Start(int) {
  Record("Start");
  const char* answer = std::getenv("QUARNEL_PROBE_START");
  return answer ? std::atoi(answer) : 1;
}

QUARNEL_EXPORT(void) Stop() { Record("Stop"); }
