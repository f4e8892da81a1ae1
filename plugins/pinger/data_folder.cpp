/*
 * Asks the host for the plug-in's data folder and makes sure an empty "clear.dat" exists in it;
 * both list paths are built on this, so each call repeats that check.
 */
#include "data_folder.h"

#include <windows.h>

#include "core/handles.h"
#include "plugin/host_data.h"

namespace pinger {

std::string DataFolder() {
  const std::string folder = quarnel::plugin::HostDataFolder("Echo Watch");
  const std::string clear = folder + "clear.dat";
  // Made only when missing; nothing is written into it.
  const quarnel::win::FileHandle made(
      CreateFileA(clear.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  return folder;
}

std::string ClearListPath() { return DataFolder() + "clear.dat"; }
std::string FallbackListPath() { return DataFolder() + "temp.ipl"; }

}  // namespace pinger
