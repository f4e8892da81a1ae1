// A stand-in add-on program for the tests: it leaves a file named after itself, with the
// extension ".ran" and its own path inside, and exits.
#include <windows.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self, n);
  std::string marker = path.substr(0, path.find_last_of('.')) + ".ran";
  std::string partial = marker + ".part";
  HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, path.data(), DWORD(path.size()), &written, nullptr);
  CloseHandle(file);
  // Whole or not at all: the test waits for the final name.
  return MoveFileExA(partial.c_str(), marker.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
