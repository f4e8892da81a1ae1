/*
 * Does text-only work for the bar's startup: turns arguments into Options, collecting every
 * problem as a message rather than stopping; splits a list file into library names; and resolves,
 * splits and shortens paths purely as strings, never touching the file system.
 */
#include "plugin_list.h"

#include <algorithm>
#include <cctype>

namespace quarnel::bar {
namespace {

bool SameText(std::string_view a, std::string_view b) {
  // Each byte is case-folded through std::tolower on its unsigned value.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  std::size_t a = s.find_first_not_of(blanks);
  // A string made only of blanks gives an empty view.
  if (a == std::string_view::npos) return {};
  std::size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view a = args[i];
    // An argument without a leading "/" or "-" gets an empty name, matches no option and is
    // reported as unknown.
    std::string_view name = (!a.empty() && (a[0] == '/' || a[0] == '-')) ? a.substr(1) : std::string_view{};
    bool has_value = i + 1 < args.size();
    if (SameText(name, "list")) {
      if (has_value)
        o.list_file = args[++i];
      else
        o.errors.push_back("/list needs a file name");
    } else if (SameText(name, "edge")) {
      // The next argument is consumed even when it is not a valid edge: "/edge /list x" reports a
      // bad edge and then "x" as unknown.
      std::string_view v = has_value ? std::string_view(args[++i]) : std::string_view{};
      if (SameText(v, "top"))
        o.edge = Edge::Top;
      else if (SameText(v, "bottom"))
        o.edge = Edge::Bottom;
      else
        o.errors.push_back("/edge takes top or bottom");
    } else {
      o.errors.push_back("unknown argument: " + args[i]);
    }
  }
  return o;
}

std::vector<std::string> ParseListText(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // A last line without a newline is still read.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line[0] == ';') continue;
    // Quotes are dropped only when they close both ends, and the inside is trimmed again: "\"
    // a.dll \"" gives "a.dll".
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = Trim(line.substr(1, line.size() - 2));
    if (!line.empty()) names.emplace_back(line);
  }
  return names;
}

std::optional<std::string> ResolveAgainst(const std::string& folder, const std::string& name) {
  if (name.empty()) return std::nullopt;
  // "C:\x.dll" is kept as given, while "C:x.dll" gives nothing.
  if (name.size() >= 2 && name[1] == ':') {
    if (name.size() >= 3 && IsSeparator(name[2])) return name;
    return std::nullopt;
  }
  // A leading separator, as in "\dir\x.dll" or a UNC path, is kept as given.
  if (IsSeparator(name[0])) return name;
  // No separator is added when folder is empty or already ends in one: "C:\" plus "x.dll" gives
  // "C:\x.dll".
  if (folder.empty() || IsSeparator(folder.back())) return folder + name;
  return folder + "\\" + name;
}

std::string FileNameOf(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  // Without a separator the whole path is the name; "C:\a\" gives "".
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string FolderOf(const std::string& path) {
  std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string{} : path.substr(0, cut);
}

}  // namespace quarnel::bar
