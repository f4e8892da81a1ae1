#pragma once
// servicehost.exe running a service module in a second process, as the shell runs it, for tests
// that talk to the module across processes.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace quarnel::testing {

class ServiceHostProcess {
 public:
  // Starts servicehost.exe (from BinDir) with `module`; does not wait for the module to start.
  explicit ServiceHostProcess(const std::string& module);
  // Asks a host still running to quit, and ends it by its handle if it does not.
  ~ServiceHostProcess();
  ServiceHostProcess(const ServiceHostProcess&) = delete;
  ServiceHostProcess& operator=(const ServiceHostProcess&) = delete;

  bool started() const { return process_ != nullptr; }
  DWORD pid() const { return pid_; }
  // Pumps messages until the host's window is up (Start returned success) or the host ended.
  bool WaitUntilServing(int timeout_ms = 10000);
  HWND window() const;
  // Asks the host to quit through its window and answers its exit code (nothing on time-out).
  std::optional<DWORD> Quit(int timeout_ms = 10000);
  // Pumps messages until the host has ended; its exit code (nothing on time-out).
  std::optional<DWORD> WaitForExit(int timeout_ms = 10000);

 private:
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

// The visible and hidden top-level windows of a process.
std::vector<HWND> TopLevelWindowsOf(DWORD pid);
// The first top-level window of `pid` with this caption, or null.
HWND FindWindowOf(DWORD pid, const std::string& caption);
// The texts of a dialog's static controls joined by newlines (a message box's message).
std::string StaticTexts(HWND dialog);

}  // namespace quarnel::testing
