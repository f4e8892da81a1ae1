#pragma once
// The one place where the explorer hands a file, a program or an address to the shell.
//
// ShellRun opens `file` with the shell's default verb. In the test build, when the environment
// variable QUARNEL_TOLVA_RECORD names a file, nothing is started: one line "<file>\t<parameters>"
// (UTF-8) is appended to that file instead. Only the test suite sets it, to read back what a
// command would start where the thing started cannot run here (the create-shortcut wizard).
#include <windows.h>

#include <string>

namespace tolva::files {

inline constexpr const char* kRecordVariable = "QUARNEL_TOLVA_RECORD";

void ShellRun(HWND owner, const std::wstring& file, const std::wstring& parameters = {});

}  // namespace tolva::files
