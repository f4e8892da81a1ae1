#include "shell_launch.h"

#include <shellapi.h>

#include <string>

#include "core/handles.h"

namespace napkick {

#ifdef QUARNEL_TEST_SEAMS
namespace {
// Whether the variable is present at all; `path` gets its value.
bool RecordFile(std::string& path) {
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableA(kRecordVariable, nullptr, 0);
  if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
  path.assign(size, '\0');
  DWORD n = size ? GetEnvironmentVariableA(kRecordVariable, path.data(), size) : 0;
  path.resize(n < size ? n : 0);
  return true;
}
}  // namespace
#endif

void ShellRun(HWND owner, const ShellCommand& command, int show) {
#ifdef QUARNEL_TEST_SEAMS
  std::string record;
  if (RecordFile(record)) {
    if (record.empty()) return;
    quarnel::win::FileHandle f(CreateFileA(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return;
    const std::string line = command.CommandLine() + "\tshow=" + std::to_string(show) + "\n";
    DWORD written = 0;
    WriteFile(f.get(), line.data(), DWORD(line.size()), &written, nullptr);
    return;
  }
#endif
  // The result is not looked at: a page that does not open is the shell's to report.
  ShellExecuteA(owner, "open", command.file.c_str(), command.parameters.c_str(), nullptr, show);
}

}  // namespace napkick
