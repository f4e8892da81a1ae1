#pragma once
// Which plug-in libraries the bar loads, and in what order: the list file, the names in it and
// the bar's command line. Plain text work, no windows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel::bar {

// The list file the bar reads when none is named on its command line.
inline constexpr const char* kDefaultListName = "quarnbar.lst";

enum class Edge { Bottom, Top };

struct Options {
  std::optional<std::string> list_file;  // "/list <file>"
  Edge edge = Edge::Bottom;              // "/edge top|bottom"
  std::vector<std::string> errors;       // what could not be understood, one text each
};

// Reads the bar's arguments (without the program name). Option names compare without case and
// may start with "/" or "-".
Options ParseOptions(const std::vector<std::string>& args);

// The library names of a list file in order: one per line, surrounding blanks and quotes
// dropped, blank lines and lines starting with ";" skipped.
std::vector<std::string> ParseListText(std::string_view text);

// A name from the list as a full path: an absolute name ("C:\x.dll", "\\server\share\x.dll")
// stays, a relative one is taken against `folder`. A drive-relative name ("C:x.dll") depends on
// the current folder of that drive and gives nothing.
std::optional<std::string> ResolveAgainst(const std::string& folder, const std::string& name);

// The last part of a path: "C:\a\b.dll" -> "b.dll".
std::string FileNameOf(const std::string& path);
// The folder of a path without the trailing separator: "C:\a\b.dll" -> "C:\a".
std::string FolderOf(const std::string& path);

}  // namespace quarnel::bar
