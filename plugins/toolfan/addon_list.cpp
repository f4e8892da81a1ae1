/*
 * Turns the host program's path into the add-on folder's path, and a program's file name into its
 * menu caption, by string searches alone. Nothing here touches the disk, so a missing folder or
 * file still gives a result.
 */
#include "addon_list.h"

#include <algorithm>
#include <cctype>

namespace toolfan {

std::string AddonFolder(const std::string& host_program) {
  const std::size_t slash = host_program.find_last_of("\\/:");
  std::string folder = slash == std::string::npos ? std::string() : host_program.substr(0, slash + 1);
  // A folder that is only a drive, such as "C:", gets a backslash so the result reads "C:\Addons\"
  // rather than "C:Addons\".
  if (!folder.empty() && folder.back() == ':') folder += '\\';
  return folder + "Addons\\";
}

std::string AddonCaption(const std::string& file_name) {
  const std::size_t dot = file_name.find_last_of('.');
  if (dot == std::string::npos) return file_name;
  const std::string extension = file_name.substr(dot);
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  // The extension is matched from the front, so "my.exe.tool.exe" loses its first ".exe", and a
  // name that is only ".exe" becomes empty.
  auto at = std::search(file_name.begin(), file_name.end(), extension.begin(), extension.end(), same);
  std::string caption = file_name;
  caption.erase(std::size_t(at - file_name.begin()), extension.size());
  return caption;
}

}  // namespace toolfan
