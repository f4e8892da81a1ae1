/*
 * Makes the fixed English texts of the file commands and the small path and naming rules they
 * follow. Each function is pure: its result depends only on its arguments.
 */
#include "files/file_texts.h"

namespace tolva::files {

std::wstring CopyMovePrompt(bool move, std::size_t count, std::wstring_view first_name) {
  std::wstring text = L"Select the place where you want to ";
  text += move ? L"move " : L"copy ";
  // A count of 0 or 1 quotes `first_name`; only two or more switch to "these N items".
  if (count < 2) {
    text += L"'";
    text += first_name;
    text += L"'. ";
  } else {
    text += L"these " + std::to_wstring(count) + L" items. ";
  }
  return text + L"Then click the Ok button.";
}

std::wstring NewFolderName(int attempt) {
  // An attempt of 1 or lower gives the plain name, and 2 gives "New Folder (2)".
  return attempt <= 1 ? std::wstring(L"New Folder") : L"New Folder (" + std::to_wstring(attempt) + L")";
}

std::wstring NewFolderWarning(std::wstring_view name, std::wstring_view system_text) {
  std::wstring text = L"Unable to create the folder '";
  text += name;
  text += L"'\n\n";
  text += system_text;
  return text;
}

std::wstring ShortcutWizardFolder(std::wstring_view folder) {
  std::wstring out(folder);
  // An empty folder stays empty, and a folder already ending in either slash gets nothing added,
  // so "C:\" is returned as it is.
  if (!out.empty() && out.back() != L'\\' && out.back() != L'/') out += L'\\';
  return out;
}

std::wstring DriveRoot(std::uint32_t device) {
  if (device < 1 || device > 26) return {};
  // 64 + 1 is 'A' and 64 + 26 is 'Z'. The range check above keeps any other number from making a
  // character that is not a drive letter.
  return std::wstring(1, wchar_t(64 + device)) + L":\\";
}

std::wstring JoinPath(std::wstring_view folder, std::wstring_view name) {
  std::wstring out(folder);
  if (!out.empty() && out.back() != L'\\' && out.back() != L'/') out += L'\\';
  out += name;
  return out;
}

std::wstring NotOnDiskText(std::wstring_view what, std::wstring_view folder_name) {
  std::wstring text(what);
  text += L" can only be made in a folder on disk, and '";
  text += folder_name;
  text += L"' is not one.";
  return text;
}

}  // namespace tolva::files
