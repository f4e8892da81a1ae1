// A service module for testing the host alone: Start answers what QUARNEL_PROBE_START says
// (default 1), and every call is written with its thread to the file QUARNEL_PROBE_LOG names.
// Started, it serves a hidden window captioned "service probe", as a module's DDE window would:
// message WM_APP+7 makes it write through a null pointer, WM_APP+8 answers 42.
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

LRESULT CALLBACK ProbeWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP + 7) {
    Record("Fault");
    volatile int* nothing = nullptr;
    *nothing = 1;
  }
  if (msg == WM_APP + 8) return 42;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

QUARNEL_EXPORT(int) Start(int) {
  Record("Start");
  WNDCLASSA wc{};
  wc.lpfnWndProc = ProbeWindowProc;
  wc.hInstance = GetModuleHandleA("service_probe.dll");
  wc.lpszClassName = "QuarnelServiceProbe";
  RegisterClassA(&wc);
  CreateWindowA(wc.lpszClassName, "service probe", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  const char* answer = std::getenv("QUARNEL_PROBE_START");
  return answer ? std::atoi(answer) : 1;
}

QUARNEL_EXPORT(void) Stop() { Record("Stop"); }
