/*
 * Finds the test executable's folder and gives tests scratch folders and files: TempDir makes a
 * new folder when constructed and removes it with its contents when destroyed.
 */
#include "testing/paths.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quarnel::testing {

std::string BinDir() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string path(buf, n);
  // Cuts at the last slash of either kind, which drops the executable's file name and leaves no
  // trailing separator.
  return path.substr(0, path.find_last_of("\\/"));
}

std::string BinPath(const std::string& name) { return BinDir() + "\\" + name; }

TempDir::TempDir() {
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  static unsigned counter = 0;
  // Moves on to the next counter value while CreateDirectoryA fails, so names that already exist
  // are skipped.
  for (;;) {
    path_ = std::string(base) + "qt" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++counter);
    if (CreateDirectoryA(path_.c_str(), nullptr)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace quarnel::testing
