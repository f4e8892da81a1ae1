#include "find_path.h"

#include <windows.h>

#include <cctype>

namespace convlink {

std::optional<std::string> ExistingFullPath(const std::string& text, bool file_too) {
  auto slash = [](char c) { return c == '\\' || c == '/'; };
  const bool drive = text.size() >= 3 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
                     slash(text[2]);
  // Device and long-path prefixes (\\.\ and \\?\) are no shares.
  const bool share = text.size() >= 3 && text[0] == '\\' && text[1] == '\\' && !slash(text[2]) && text[2] != '.' &&
                     text[2] != '?';
  if (!drive && !share) return std::nullopt;
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(text.c_str(), MAX_PATH, full, nullptr);
  // A result of MAX_PATH or more is the size the full path would need.
  if (n == 0 || n >= MAX_PATH) return std::nullopt;
  DWORD a = GetFileAttributesA(full);
  if (a == INVALID_FILE_ATTRIBUTES || (!file_too && !(a & FILE_ATTRIBUTE_DIRECTORY))) return std::nullopt;
  return std::string(full, n);
}

}  // namespace convlink
