#pragma once
// The texts and small rules of the file commands, apart from any window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolva::files {

// The folder dialog's title for Copy To (move false) and Move To: the one item by name, or
// the count of several.
std::wstring CopyMovePrompt(bool move, std::size_t count, std::wstring_view first_name);

// A new folder is named "New Folder", then "New Folder (2)", "New Folder (3)" ... up to this
// many names.
inline constexpr int kNewFolderTries = 50;
// The `attempt`-th name (1 is "New Folder").
std::wstring NewFolderName(int attempt);
std::wstring NewFolderWarning(std::wstring_view name, std::wstring_view system_text);

// The folder the create-shortcut wizard is given: the shown folder itself, ended by a separator
// (the wizard treats what follows the last separator as a file name).
std::wstring ShortcutWizardFolder(std::wstring_view folder);

// The root of the drive a connection dialog chose ("A:\" for 1 ... "Z:\" for 26); empty for any
// other device number.
std::wstring DriveRoot(std::uint32_t device);

// `folder` joined with `name`, with one separator between them.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);

// Why a command that writes into the shown folder does nothing in a folder that is not on disk.
std::wstring NotOnDiskText(std::wstring_view what, std::wstring_view folder_name);

}  // namespace tolva::files
