#include "data_folder.h"

#include <windows.h>

namespace pinger {

std::string DataFolder() {
  char exe[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string folder(exe, n);
  folder.erase(folder.find_last_of("\\/") + 1);
  for (const char* part : {"Plugins\\", "Echo Watch\\"}) {
    folder += part;
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  const std::string clear = folder + "clear.dat";
  HANDLE f = CreateFileA(clear.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  return folder;
}

std::string ClearListPath() { return DataFolder() + "clear.dat"; }
std::string FallbackListPath() { return DataFolder() + "temp.ipl"; }

}  // namespace pinger
