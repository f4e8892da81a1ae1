#pragma once
// The one place where the launcher hands a program to the shell.
//
// ShellRun starts `file` with `parameters` through ShellExecute. In the test build, when the
// environment variable QUARNEL_NAPKICK_RECORD names a file, nothing is started: the command line and the show
// command are appended to that file as one line ("<command line>\tshow=<n>"). Only the test suite
// sets the variable, to read back what each menu entry starts without opening control-panel
// windows that Wine cannot show.
#include <windows.h>

#include "launch_commands.h"

namespace napkick {

inline constexpr const char* kRecordVariable = "QUARNEL_NAPKICK_RECORD";

void ShellRun(HWND owner, const ShellCommand& command, int show);

}  // namespace napkick
