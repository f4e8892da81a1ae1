#pragma once
// Internet shortcut files (".url"): an INI text with the section "InternetShortcut" and the key
// "URL", written and read through the system's INI functions; and the texts the Favorites menu
// makes from their names.
#include <string>

namespace tolva {

// The "URL" value of the "InternetShortcut" section; empty when the file, section or key is
// missing.
std::wstring ReadShortcutUrl(const std::wstring& file);
// Writes (or rewrites) the "URL" value; answers whether the system wrote it.
bool WriteShortcutUrl(const std::wstring& file, const std::wstring& url);
// A menu caption for a shortcut file name: the name without its last four characters (".url"),
// cut to 40 characters followed by "..." when longer, with "&" doubled so that it shows as
// itself rather than marking a mnemonic.
std::wstring FavoriteCaption(const std::wstring& file_name);
// A folder name as a menu caption ("&" doubled).
std::wstring MenuText(const std::wstring& text);
// A display name made usable as a file name: each of \ / : * ? " < > | becomes "_".
std::wstring SafeFileName(const std::wstring& name);
// The display name without its extension (the text from its last dot); a name that is nothing
// but an extension (".profile") stays whole.
std::wstring WithoutExtension(const std::wstring& name);

}  // namespace tolva
