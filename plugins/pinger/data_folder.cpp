#include "data_folder.h"

#include <windows.h>

#include "plugin/host_data.h"

namespace pinger {

std::string DataFolder() {
  const std::string folder = quarnel::plugin::HostDataFolder("Echo Watch");
  const std::string clear = folder + "clear.dat";
  HANDLE f = CreateFileA(clear.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
  return folder;
}

std::string ClearListPath() { return DataFolder() + "clear.dat"; }
std::string FallbackListPath() { return DataFolder() + "temp.ipl"; }

}  // namespace pinger
