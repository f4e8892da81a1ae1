#pragma once
// The path texts the find commands may hand to the shell's display-name parser. The text comes
// from any DDE client, and the parser is not safe with every text (Wine's ends the process on
// one starting with "/").
#include <optional>
#include <string>

namespace convlink {

// `text` as a full path when it is rooted at a drive (C:\...) or a share (\\server\share...)
// and names a folder that exists (or, with `file_too`, a file); nothing otherwise.
std::optional<std::string> ExistingFullPath(const std::string& text, bool file_too);

}  // namespace convlink
