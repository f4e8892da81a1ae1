#pragma once
// Where a plug-in keeps files of its own: "Plugins\<name>\" in the folder of the host program
// (the bar), as the shell's plug-ins have always done. Created on first demand.
#include <windows.h>

#include <string>
#include <string_view>

#include "win/text.h"

namespace quarnel::plugin {

// The folder with a trailing backslash; empty when it cannot be made.
inline std::wstring HostDataFolderW(std::wstring_view plugin_name) {
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, program.data(), DWORD(program.size()));
    if (n == 0) return {};
    if (n < program.size()) {
      program.resize(n);
      break;
    }
    program.resize(program.size() * 2);  // a long path
  }
  std::wstring folder = program.substr(0, program.find_last_of(L"\\/") + 1) + L"Plugins\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  folder.append(plugin_name);
  folder += L'\\';
  CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return folder;
}

// The same in the ANSI code page, for the plug-ins' ANSI file calls.
inline std::string HostDataFolder(std::string_view plugin_name) {
  return win::Narrow(HostDataFolderW(win::Widen(plugin_name)));
}

}  // namespace quarnel::plugin
