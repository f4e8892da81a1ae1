#pragma once
// servicehost.exe running a service module in a second process, as the shell runs it, for tests
// that talk to the module across processes.
#include <windows.h>

#include <optional>
#include <string>

#include "testing/child_process.h"

namespace quarnel::testing {

class ServiceHostProcess {
 public:
  // Starts servicehost.exe (from BinDir) with `module`; does not wait for the module to start.
  explicit ServiceHostProcess(const std::string& module);
  // Asks a host still running to quit, and ends it by its handle if it does not.
  ~ServiceHostProcess();
  ServiceHostProcess(const ServiceHostProcess&) = delete;
  ServiceHostProcess& operator=(const ServiceHostProcess&) = delete;

  bool started() const { return process_.started(); }
  DWORD pid() const { return process_.pid(); }
  // Pumps messages until the host's window is up (Start returned success) or the host ended.
  bool WaitUntilServing(int timeout_ms = 10000);
  HWND window() const;
  // Asks the host to quit through its window and answers its exit code (nothing on time-out).
  std::optional<DWORD> Quit(int timeout_ms = 10000);
  // Pumps messages until the host has ended; its exit code (nothing on time-out).
  std::optional<DWORD> WaitForExit(int timeout_ms = 10000);

 private:
  ChildProcess process_;
};

}  // namespace quarnel::testing
