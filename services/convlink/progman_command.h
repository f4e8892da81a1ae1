#pragma once
// The Program Manager command language as setup programs send it over DDE: cutting an execute
// text into its bracketed commands, recognising each command, splitting its arguments, and the pieces of AddItem that need no
// file system beyond an existence test. No window handles here, so everything is table-tested.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convlink {

enum class Command {
  None,  // not recognised or malformed: the client is told "not processed"
  CreateGroup,
  DeleteGroup,
  ShowGroup,
  AddItem,
  DeleteItem,
  ExploreFolder,
  ViewFolder,
  FindFolder,
  OpenFindFile,
};

struct ParsedCommand {
  Command command = Command::None;
  std::vector<std::string> args;  // at least one piece whenever command is not None
};

// Execute data arrives as raw bytes; the text ends at the first zero byte.
std::string TextFromData(const char* data, std::size_t size);

// Each command of an execute text is cut after this many characters.
inline constexpr std::size_t kMaxCommandText = 255;

// An execute text as setup programs send it may hold several commands in a row
// ("[CreateGroup(G)][AddItem(a,A)]"). Cuts it after each ")]" that is not inside double quotes,
// each command cut after kMaxCommandText characters; blanks between commands and after the last
// are dropped. An empty or blank text gives no command.
std::vector<std::string> SplitCommands(std::string_view text);

// At most this many arguments; a text with more is not processed.
inline constexpr std::size_t kMaxArguments = 10;
// Clients put this number where they mean "no argument".
inline constexpr int kAbsentArgument = 898;

ParsedCommand ParseCommand(std::string_view text);

// Splits an argument text at every comma and trims each piece of blanks and control characters;
// nothing when there would be more than kMaxArguments pieces.
std::optional<std::vector<std::string>> SplitArguments(std::string_view text);

// Argument n (1-based) as a decimal number; `fallback` when absent or not a number.
int NumberArgument(const std::vector<std::string>& args, std::size_t n, int fallback);
// Argument n (1-based) as text; empty when absent.
std::string TextArgument(const std::vector<std::string>& args, std::size_t n);
// The common flag an argument sets, if it sets one: a number other than kAbsentArgument, by its
// low byte.
std::optional<bool> CommonFlagArgument(const std::vector<std::string>& args, std::size_t n);

// AddItem's command line split into the program and its parameters. `file_exists` says whether
// a text names an existing file (relative texts against the current folder).
struct CommandLine {
  std::string program;
  std::string parameters;
};
CommandLine SplitCommandLine(std::string_view command_line,
                             const std::function<bool(const std::string&)>& file_exists);

// The link name AddItem falls back to: the program's file name up to its first ".".
std::string LinkNameFromProgram(std::string_view program);

// Group and item names come from any program that can open a DDE conversation. A group name may
// name nested folders ("Company\Product") but never leave the "Programs" folder: no "..", no
// drive, stream or rooted path, no reserved device name, no characters a file name cannot hold.
bool IsSafeGroupName(std::string_view name);
// An item is a file directly inside the current group: a group-name component without separators.
bool IsSafeItemName(std::string_view name);

// ExploreFolder and ViewFolder hand their second argument to explorer.exe after "/idlist,"; it is
// the shared-memory reference ":handle:process" that the Program Manager protocol defines.
bool IsIdListReference(std::string_view text);

}  // namespace convlink
