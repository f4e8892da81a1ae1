#pragma once
// The machine's load as Linux reports it (Wine shows its /proc on drive Z:): the benchmarks print
// it beside their figures, which are only comparable within one run.
#include <windows.h>

#include <string>

namespace tolva::bench {

inline std::string LoadAverage() {
  HANDLE h = CreateFileW(L"Z:\\proc\\loadavg", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "unknown";
  char text[128] = "";
  DWORD got = 0;
  ReadFile(h, text, sizeof(text) - 1, &got, nullptr);
  CloseHandle(h);
  std::string s(text, got);
  // The three averages only.
  std::size_t end = 0;
  for (int k = 0; k < 3 && end != std::string::npos; ++k) end = s.find(' ', end + (k ? 1 : 0));
  return s.substr(0, end);
}

}  // namespace tolva::bench
