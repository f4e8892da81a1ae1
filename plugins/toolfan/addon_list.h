#pragma once
// What the add-on menu shows for the programs it finds: pure text work, no window handles.
#include <string>

namespace toolfan {

// The "Addons" folder beside the host program, with a trailing backslash.
std::string AddonFolder(const std::string& host_program);
// A menu caption: the file name with the first occurrence of its extension removed, letter
// case ignored ("Tool.EXE" -> "Tool", "my.exe.tool.exe" -> "my.tool.exe").
std::string AddonCaption(const std::string& file_name);

}  // namespace toolfan
