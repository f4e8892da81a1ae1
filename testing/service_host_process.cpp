/*
 * Runs servicehost.exe with the quoted module path and takes its window of class
 * QuarnelServiceHost as the sign that it serves; Quit posts WM_CLOSE to that window and waits for
 * the exit code.
 */
#include "testing/service_host_process.h"

#include "testing/pump.h"

namespace quarnel::testing {

ServiceHostProcess::ServiceHostProcess(const std::string& module)
    : process_("servicehost.exe", "\"" + module + "\"") {}

ServiceHostProcess::~ServiceHostProcess() {
  if (process_.Running()) Quit(5000);  // the process ends it by its handle if it did not quit
}

HWND ServiceHostProcess::window() const { return process_.WindowOfClass("QuarnelServiceHost"); }

bool ServiceHostProcess::WaitUntilServing(int timeout_ms) {
  if (!process_.started()) return false;
  // Stops waiting early once the process has ended, since no window can appear then; the window is
  // looked up again afterwards for the answer.
  PumpUntil([&] { return window() || !process_.Running(); }, timeout_ms);
  return window() != nullptr;
}

std::optional<DWORD> ServiceHostProcess::Quit(int timeout_ms) {
  if (HWND w = window()) PostMessageA(w, WM_CLOSE, 0, 0);
  return WaitForExit(timeout_ms);
}

std::optional<DWORD> ServiceHostProcess::WaitForExit(int timeout_ms) { return process_.WaitForExit(timeout_ms); }

}  // namespace quarnel::testing
