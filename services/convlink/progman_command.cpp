/*
 * Turns raw execute data into commands. TextFromData stops at the first zero byte, SplitCommands
 * cuts the text after each unquoted ")]", and ParseCommand finds a known opening and hands the
 * text between its "(" and the final two characters to SplitArguments. The argument readers take
 * 1-based positions and fall back for missing pieces. SplitCommandLine and LinkNameFromProgram
 * serve AddItem, and the name checks decide which group and item names may become paths under the
 * Programs folder. Nothing here touches the file system except through the file_exists callback.
 */
#include "progman_command.h"

#include <array>

#include "core/text.h"

namespace convlink {
namespace {

struct Opening {
  std::string_view text;
  Command command;
};

// Searched in this order; the first one found anywhere decides.
constexpr std::array<Opening, 9> kOpenings{{
    {"[CreateGroup(", Command::CreateGroup},
    {"[DeleteGroup(", Command::DeleteGroup},
    {"[ShowGroup(", Command::ShowGroup},
    {"[AddItem(", Command::AddItem},
    {"[DeleteItem(", Command::DeleteItem},
    {"[ExploreFolder(", Command::ExploreFolder},
    {"[ViewFolder(", Command::ViewFolder},
    {"[FindFolder(", Command::FindFolder},
    {"[OpenFindFile(", Command::OpenFindFile},
}};

// Everything at or below space counts, so tabs, CR and LF are blanks; bytes above 127 are not.
constexpr bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(std::string_view s) {
  while (!s.empty() && IsBlankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(s.back())) s.remove_suffix(1);
  return std::string(s);
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$ open a device whatever folder they are
// in, also with an extension and trailing blanks ("nul.txt", "COM1 ").
bool IsReservedDeviceName(std::string_view component) {
  // Only the part before the first dot counts, so "nul.txt" and "lpt9.doc" test as NUL and LPT9.
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string upper = [&] {
    std::string u(base);
    for (char& c : u)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return u;
  }();
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$")
    return true;
  // Only a single digit from 1 to 9 makes a port name: "COM10" and "COM0" pass.
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

bool IsSafeComponent(std::string_view c) {
  if (c.empty()) return false;
  // "." and "..", and names the platform trims down to them ("...", ". .").
  if (c.find_first_not_of(". ") == std::string_view::npos) return false;
  for (char ch : c) {
    // Control characters and characters a file name cannot hold are refused; ':' also keeps out
    // drives and alternate streams.
    if (static_cast<unsigned char>(ch) < 32) return false;
    if (std::string_view(":<>\"|?*").find(ch) != std::string_view::npos) return false;
  }
  return !IsReservedDeviceName(c);
}

}  // namespace

std::string TextFromData(const char* data, std::size_t size) {
  std::string_view bytes(data, size);
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::vector<std::string> SplitCommands(std::string_view text) {
  std::vector<std::string> commands;
  auto add = [&commands](std::string_view command) {
    // Blanks between commands are layout; the first command keeps its text as sent.
    if (!commands.empty())
      while (!command.empty() && IsBlankOrControl(command.front())) command.remove_prefix(1);
    // Pieces that are empty after trimming, such as the blank tail after the last command, are
    // dropped.
    if (Trim(command).empty()) return;
    // A command cut before its ")]" loses two more characters of argument in ParseCommand, which
    // always drops the last two.
    commands.emplace_back(command.substr(0, kMaxCommandText));
  };
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each double quote toggles the state, so after an unmatched quote the rest of the text stays
    // one command.
    if (text[i] == '"') quoted = !quoted;
    // i > start keeps text[i - 1] inside the current piece and off index -1 at the very start.
    if (!quoted && text[i] == ']' && i > start && text[i - 1] == ')') {
      add(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  // Whatever follows the last cut becomes a command of its own, even without a closing ")]".
  add(text.substr(start));
  return commands;
}

ParsedCommand ParseCommand(std::string_view text) {
  std::size_t at = std::string_view::npos;
  const Opening* found = nullptr;
  for (const Opening& o : kOpenings) {
    std::size_t pos = text.find(o.text);
    if (pos == std::string_view::npos) continue;
    // When OpenFindFile is not at position 0 it is skipped, and as the last table entry that
    // leaves no match at all.
    if (o.command == Command::OpenFindFile && pos != 0) continue;
    at = pos;
    found = &o;
    break;
  }
  if (!found) return {};
  // Arguments start after the recognised opening, so whatever precedes the command (even text
  // with its own brackets) stays out of them; the closing ")]" is the last two characters.
  const std::size_t paren = at + found->text.size() - 1;
  // For "[CreateGroup(Games)]", paren is 12 and the size 20, so the arguments are the 5 characters
  // from 13: "Games". For "[CreateGroup(x)", the size is 15 and the argument text is empty.
  if (text.size() - paren < 3) return {};
  auto args = SplitArguments(text.substr(paren + 1, text.size() - paren - 3));
  if (!args) return {};
  return {found->command, std::move(*args)};
}

std::optional<std::vector<std::string>> SplitArguments(std::string_view text) {
  std::vector<std::string> pieces;
  for (;;) {
    std::size_t comma = text.find(',');
    pieces.push_back(Trim(text.substr(0, comma)));
    // The check follows each push, so ten commas give eleven pieces and refuse the whole text; an
    // empty text still gives one empty piece.
    if (pieces.size() > kMaxArguments) return std::nullopt;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return pieces;
}

int NumberArgument(const std::vector<std::string>& args, std::size_t n, int fallback) {
  if (n == 0 || n > args.size()) return fallback;
  // A piece that does not parse, an empty one included, gives fallback.
  return quarnel::ParseInt(args[n - 1]).value_or(fallback);
}

std::string TextArgument(const std::vector<std::string>& args, std::size_t n) {
  return (n == 0 || n > args.size()) ? std::string() : args[n - 1];
}

std::optional<bool> CommonFlagArgument(const std::vector<std::string>& args, std::size_t n) {
  if (n == 0 || n > args.size()) return std::nullopt;
  auto v = quarnel::ParseInt(args[n - 1]);
  if (!v || *v == kAbsentArgument) return std::nullopt;
  // Only the low byte decides: 257 gives true, 256 false.
  return (*v & 0xFF) != 0;
}

CommandLine SplitCommandLine(std::string_view command_line,
                             const std::function<bool(const std::string&)>& file_exists) {
  CommandLine out;
  bool split = false;
  // Characters go to program until a blank where the text so far names an existing file, also with
  // .exe, .com or .bat appended, or ends in a dot and three characters. The splitting blank is
  // dropped, and everything after it, blanks included, goes to parameters.
  for (char c : command_line) {
    if (split) {
      out.parameters += c;
      continue;
    }
    if (c != ' ') {
      out.program += c;
      continue;
    }
    const std::string& p = out.program;
    if (file_exists(p) || file_exists(p + ".exe") || file_exists(p + ".com") || file_exists(p + ".bat")) {
      split = true;
    } else if (p.size() < 4) {
      out.program += c;
    } else if (p[p.size() - 4] == '.') {
      split = true;  // ends in a three-letter extension
    } else {
      out.program += c;
    }
  }
  return out;
}

std::string LinkNameFromProgram(std::string_view program) {
  std::size_t slash = program.find_last_of("\\/");
  std::string_view file = slash == std::string_view::npos ? program : program.substr(slash + 1);
  // This yields "setup" for "setup.v2.exe" and an empty name for ".hidden".
  return std::string(file.substr(0, file.find('.')));
}

bool IsSafeGroupName(std::string_view name) {
  // A leading separator would root the path; an empty component, from a doubled or trailing
  // separator, fails IsSafeComponent.
  if (name.empty() || IsSeparator(name.front())) return false;
  for (;;) {
    std::size_t sep = name.find_first_of("\\/");
    if (!IsSafeComponent(name.substr(0, sep))) return false;
    if (sep == std::string_view::npos) return true;
    name.remove_prefix(sep + 1);
  }
}

bool IsSafeItemName(std::string_view name) {
  return name.find_first_of("\\/") == std::string_view::npos && IsSafeComponent(name);
}

// The text needs exactly two fields, each a colon and one or more digits: ":12:34" passes, while
// ":1:2:3", "12:34" and ":1:2 x" fail.
bool IsIdListReference(std::string_view text) {
  // ":digits:digits"
  int fields = 0;
  while (!text.empty()) {
    if (text.front() != ':') return false;
    text.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return false;
    text.remove_prefix(digits);
    ++fields;
  }
  return fields == 2;
}

}  // namespace convlink
