// A test-only plug-in whose start fails: it creates its window in the slot, then answers 0, as a
// plug-in whose show handler failed would. Records its calls like barprobe.
#include <windows.h>

#include <cstdio>

#include "core/regcall.h"

namespace {

HWND g_main = nullptr;

void Record(const char* call) {
  char log[MAX_PATH];
  if (!GetEnvironmentVariableA("QUARNEL_BARPROBE_LOG", log, MAX_PATH)) return;
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "barzero %s\n", call);
    std::fclose(f);
  }
}

}  // namespace

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) {
  Record("StartModuleEx");
  g_main = CreateWindowExA(0, "STATIC", "half started", WS_CHILD | WS_VISIBLE, 0, 0, 40, 29, parent, nullptr,
                           nullptr, nullptr);
  return nullptr;
}

QUARNEL_EXPORT(void) CloseModule() {
  Record("CloseModule");
  // Leaves its window on purpose: the bar must not let it outlive the library.
}
