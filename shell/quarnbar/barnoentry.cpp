// A test-only library that is no plug-in: no StartModuleEx. Loading it would run DllMain, which
// records "barnoentry loaded", so a test sees whether the bar ran any of its code.
#include <windows.h>

#include <cstdio>

#include "core/regcall.h"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  char log[MAX_PATH];
  if (reason == DLL_PROCESS_ATTACH && GetEnvironmentVariableA("QUARNEL_BARPROBE_LOG", log, MAX_PATH)) {
    if (FILE* f = std::fopen(log, "a")) {
      std::fprintf(f, "barnoentry loaded\n");
      std::fclose(f);
    }
  }
  return TRUE;
}

QUARNEL_EXPORT(void) CloseModule() {}
