/*
 * Hands a file and its parameters to the shell's "open" verb. In a build with the test seams, a
 * set record variable turns each call into one appended UTF-8 line, and nothing is started.
 */
#include "files/shell_open.h"

#include <shellapi.h>

#include "core/handles.h"
#include "files/file_listing.h"

namespace tolva::files {
#ifdef QUARNEL_TEST_SEAMS
namespace {
// Whether the variable is set at all; `path` gets its value.
bool RecordFile(std::wstring& path) {
  // The error is cleared first so that a zero size with ERROR_ENVVAR_NOT_FOUND means the variable
  // is unset, not a stale error from an earlier call.
  SetLastError(ERROR_SUCCESS);
  const std::wstring name(kRecordVariable, kRecordVariable + lstrlenA(kRecordVariable));
  const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return false;
  path.assign(size, L'\0');
  const DWORD n = size ? GetEnvironmentVariableW(name.c_str(), path.data(), size) : 0;
  // On success the count excludes the terminator, so a value of "C:\r.txt" gives size 9 and n 8,
  // and path keeps 8 characters. Any other count leaves path empty.
  path.resize(n < size ? n : 0);
  return true;
}
}  // namespace
#endif

void ShellRun(HWND owner, const std::wstring& file, const std::wstring& parameters) {
#ifdef QUARNEL_TEST_SEAMS
  std::wstring record;
  if (RecordFile(record)) {
    // A variable that is set but empty still means record mode, so nothing starts and nothing is
    // written.
    if (record.empty()) return;
    quarnel::win::FileHandle f(CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return;
    const std::string line = Utf8(file) + "\t" + Utf8(parameters) + "\n";
    DWORD written = 0;
    WriteFile(f.get(), line.data(), DWORD(line.size()), &written, nullptr);
    return;
  }
#endif
  // Nothing is reported: what does not open is the shell's to say.
  ShellExecuteW(owner, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr,
                SW_SHOWNORMAL);
}

}  // namespace tolva::files
