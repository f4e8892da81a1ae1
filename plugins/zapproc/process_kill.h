#pragma once
// Ending a listed process. Nothing here shows a window; the caller asks and reports.
#include <windows.h>

#include <cstdint>
#include <string_view>

namespace zapproc {

// Opens the listed process for termination, checks that the number still names a process of
// that name (a number freed by an exited process may have been given to another one), and ends
// it: by the graceful route when asked, else terminated with exit code 0. False when the
// process is gone, is another one, or cannot be ended.
bool EndListedProcess(std::uint32_t pid, std::string_view name, bool graceful);

// The graceful route: each visible top-level window of the process is sent the close message
// with a time-out of 5000 ms (given up early if it hangs); if a window is still there afterwards,
// or the process has no window to ask, the process is terminated with exit code 0.
bool EndProcessGracefully(std::uint32_t pid, HANDLE process);

}  // namespace zapproc
