/*
 * Reads a whole file into a string through the platform's file calls. It refuses files over a size
 * cap and stops early if the file shrinks while being read.
 */
#include "win/file_text.h"

#include <windows.h>

#include <algorithm>

#include "core/handles.h"

namespace quarnel::win {

std::optional<std::string> ReadFileBytes(const std::string& path, size_t max_bytes) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || ULONGLONG(size.QuadPart) > max_bytes)
    return std::nullopt;
  std::string bytes(size_t(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD got = 0;
    // Each call asks for at most 1 MiB, so a request always fits a DWORD; a 3 MiB file takes three
    // reads.
    const DWORD want = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
    if (!ReadFile(file.get(), bytes.data() + done, want, &got, nullptr)) return std::nullopt;
    if (got == 0) break;  // the file shrank while we read
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace quarnel::win
