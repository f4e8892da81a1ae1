// The entry points the shell's service host calls, in its register convention.
#include <windows.h>

#include "core/regcall.h"
#include "dde_service.h"
#include "win/failure_log.h"

QUARNEL_EXPORT(int) Start(int /*unused*/) {
  try {
    return convlink::StartService() ? 1 : 0;
  } catch (...) {
    quarnel::win::LogCurrentFailure("convlink Start");
    return 0;
  }
}

QUARNEL_EXPORT(void) Stop() {
  try {
    convlink::StopService();
  } catch (...) {
    // The service host ignores what Stop answers; the trace is all that is left of a failure.
    quarnel::win::LogCurrentFailure("convlink Stop");
  }
}

QUARNEL_EXPORT(int) Configure() {
  MessageBoxA(nullptr, "convlink has no settings: there is nothing to configure.", "convlink",
              MB_OK | MB_ICONINFORMATION);
  return 0;
}

QUARNEL_EXPORT(int) SCMsg(const char* /*text*/) { return 1; }

QUARNEL_EXPORT(const char*) CmdList() { return "green,red,blue"; }
