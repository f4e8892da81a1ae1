/*
 * Builds one tab-separated line per call (local time, module, level, text) and appends it to a log
 * file beside the library that holds this code. LogPath finds that file once and keeps it in a
 * function-local static. Each call then opens the file, writes the whole line and closes it again,
 * so no handle is kept between calls.
 */
#include "debug_log.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "core/host_paths.h"

namespace quarnel::store {
namespace {

std::string LogPath() {
  HMODULE self = nullptr;
  // Passing the address of LogPath with FROM_ADDRESS yields this library's own module rather than
  // the host executable. UNCHANGED_REFCOUNT means no FreeLibrary is owed afterwards.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LogPath), &self);
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(self, buf, MAX_PATH);
  std::string path(buf, n);
  // With no separator at all, npos + 1 wraps to 0 and only the log name is left. For
  // "C:\x\QuarnAPI.dll" the cut keeps "C:\x\" and the log name is appended to it.
  return path.substr(0, path.find_last_of("\\/") + 1) + kDebugLogName;
}

std::string OneLine(const char* text, bool allow_tabs) {
  std::string s = text ? text : "";
  // Text is capped at 8192 characters before breaks are replaced, so one call can never write an
  // unbounded line.
  if (s.size() > 8192) s.resize(8192);
  for (char& c : s)
    if (c == '\r' || c == '\n' || (!allow_tabs && c == '\t')) c = ' ';
  return s;
}

}  // namespace

void AppendDebugLine(const char* module, const char* text, std::int32_t level) {
  static const std::string path = LogPath();
  SYSTEMTIME t;
  GetLocalTime(&t);
  char stamp[32];
  // The stamp is always 23 characters long (date, space, time with milliseconds), well inside the
  // 32-byte buffer.
  std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds);
  std::string line = std::string(stamp) + "\t" + OneLine(module, false) + "\t" + std::to_string(level) + "\t" +
                     OneLine(text, true) + "\r\n";
  // Appending with one write keeps lines whole when several processes log at once.
  HANDLE f = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // If the file cannot be opened, the line is dropped without any report.
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD written;
  WriteFile(f, line.data(), DWORD(line.size()), &written, nullptr);
  CloseHandle(f);
}

}  // namespace quarnel::store
