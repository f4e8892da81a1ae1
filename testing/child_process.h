#pragma once
// A program of the build running as a second process, for tests that watch it from outside.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/handles.h"

namespace quarnel::testing {

class ChildProcess {
 public:
  // Starts `exe` from BinDir, in BinDir, with `args` after its quoted path (quote them as the
  // program needs); does not wait for it. Ends it by its handle if it still runs when this goes.
  explicit ChildProcess(const std::string& exe, const std::string& args = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return bool(process_); }
  DWORD pid() const { return pid_; }
  bool Running() const;
  // Its first top-level window of this class (a shown one when `visible_only`), or null.
  HWND WindowOfClass(const char* window_class, bool visible_only = false) const;
  // Pumps messages until it has ended; its exit code (nothing on time-out).
  std::optional<DWORD> WaitForExit(int timeout_ms = 20000) const;

 private:
  win::KernelHandle process_;
  DWORD pid_ = 0;
};

// The visible and hidden top-level windows of a process.
std::vector<HWND> TopLevelWindowsOf(DWORD pid);
// The first top-level window of `pid` with this caption, or null.
HWND FindWindowOf(DWORD pid, const std::string& caption);
// The texts of a dialog's static controls joined by newlines (a message box's message).
std::string StaticTexts(HWND dialog);

}  // namespace quarnel::testing
