// The command language as tables: cutting a text into commands, recognition, argument text, splitting, numbers, AddItem's
// command-line split and the names that must never leave the "Programs" folder.
#include <gtest/gtest.h>

#include <set>

#include "progman_command.h"

namespace convlink {
namespace {

using Args = std::vector<std::string>;

struct ParseCase {
  const char* text;
  Command command;
  Args args;
};

TEST(ProgmanCommand, RecognisesOneCommandAndItsArguments) {
  const ParseCase cases[] = {
      {"[CreateGroup(Games)]", Command::CreateGroup, {"Games"}},
      {"[CreateGroup(Games,1)]", Command::CreateGroup, {"Games", "1"}},
      {"[DeleteGroup(Games)]", Command::DeleteGroup, {"Games"}},
      {"[ShowGroup(Games,1)]", Command::ShowGroup, {"Games", "1"}},
      {"[AddItem(C:\\Tools\\app.exe -x,My App)]", Command::AddItem, {"C:\\Tools\\app.exe -x", "My App"}},
      {"[DeleteItem(My App.lnk)]", Command::DeleteItem, {"My App.lnk"}},
      {"[ExploreFolder(C:\\x,:12:34,1)]", Command::ExploreFolder, {"C:\\x", ":12:34", "1"}},
      {"[ViewFolder(C:\\x,:12:34,1)]", Command::ViewFolder, {"C:\\x", ":12:34", "1"}},
      {"[FindFolder(\"C:\\x\")]", Command::FindFolder, {"\"C:\\x\""}},
      {"[OpenFindFile(C:\\a.fnd)]", Command::OpenFindFile, {"C:\\a.fnd"}},
      // Pieces are trimmed of blanks and control characters; quotes stay.
      {"[AddItem( \"a b\" ,\tName\r\n, ,7 )]", Command::AddItem, {"\"a b\"", "Name", "", "7"}},
      {"[CreateGroup()]", Command::CreateGroup, {""}},
      // Text before a command does not matter...
      {"junk[CreateGroup(Games)]", Command::CreateGroup, {"Games"}},
      {"f(x)[DeleteItem(a.lnk)]", Command::DeleteItem, {"a.lnk"}},
      // ...except for OpenFindFile, which counts only at the very start.
      {" [OpenFindFile(C:\\a.fnd)]", Command::None, {}},
      {"x[OpenFindFile(C:\\a.fnd)]", Command::None, {}},
      // The table order decides, not the position in the text.
      {"[AddItem(a) [CreateGroup(G)]", Command::CreateGroup, {"G"}},
      // The last two characters are the closing ")]", whatever they are.
      {"[CreateGroup(Games)", Command::CreateGroup, {"Game"}},
      {"[CreateGroup(x)", Command::CreateGroup, {""}},
      // Too short after the "(", unknown, misspelt or differently cased openings.
      {"[CreateGroup(", Command::None, {}},
      {"[CreateGroup(x", Command::None, {}},
      {"[createGroup(Games)]", Command::None, {}},
      {"[CreateGroup Games]", Command::None, {}},
      {"[Reload(Games)]", Command::None, {}},
      {"", Command::None, {}},
      // Ten arguments are the most; ten commas make eleven.
      {"[AddItem(1,2,3,4,5,6,7,8,9,10)]", Command::AddItem, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
      {"[AddItem(1,2,3,4,5,6,7,8,9,10,11)]", Command::None, {}},
      {"[CreateGroup(,,,,,,,,,,)]", Command::None, {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    ParsedCommand p = ParseCommand(c.text);
    EXPECT_EQ(p.command, c.command);
    if (c.command != Command::None) {
      EXPECT_EQ(p.args, c.args);
    }
  }
}

TEST(ProgmanCommand, AnExecuteTextIsCutIntoItsCommands) {
  struct Case {
    const char* text;
    std::vector<std::string> commands;
  } cases[] = {
      {"[CreateGroup(A)]", {"[CreateGroup(A)]"}},
      {"[CreateGroup(G)][AddItem(a,A)][AddItem(b,B)]", {"[CreateGroup(G)]", "[AddItem(a,A)]", "[AddItem(b,B)]"}},
      // Blanks between and after commands are layout; text before the first stays with it.
      {"please [CreateGroup(G)]  \r\n [AddItem(a)] \r\n", {"please [CreateGroup(G)]", "[AddItem(a)]"}},
      // A ")]" inside quotes does not end a command.
      {"[AddItem(\"C:\\odd)]name\\x.exe\",X)][DeleteItem(Y)]",
       {"[AddItem(\"C:\\odd)]name\\x.exe\",X)]", "[DeleteItem(Y)]"}},
      // What follows the last ")]" is a command of its own (and not a known one).
      {"[CreateGroup(G)]trailing", {"[CreateGroup(G)]", "trailing"}},
      {"[CreateGroup(G)", {"[CreateGroup(G)"}},
      {"", {}},
      {" \r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCommands(c.text), c.commands);
  }
  // After the later commands' leading blanks go, OpenFindFile still counts only at a command's start.
  EXPECT_EQ(ParseCommand(SplitCommands("[CreateGroup(G)] [OpenFindFile(C:\\a.fnd)]").at(1)).command,
            Command::OpenFindFile);
}

TEST(ProgmanCommand, TheTextEndsAtZeroAndEachCommandAfter255Characters) {
  const char with_zero[] = "[CreateGroup(A)]\0[DeleteGroup(A)]";
  EXPECT_EQ(TextFromData(with_zero, sizeof with_zero), "[CreateGroup(A)]");
  const std::string long_command = "[CreateGroup(" + std::string(300, 'g') + ")]";
  auto commands = SplitCommands(long_command + "[DeleteGroup(A)]");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0], long_command.substr(0, 255));
  EXPECT_EQ(commands[1], "[DeleteGroup(A)]") << "the limit is each command's, not the whole text's";
  // Cut before its ")]", such a command loses the last two characters of what remains.
  EXPECT_EQ(ParseCommand(commands[0]).args.at(0).size(), 255u - 13u - 2u);
}

TEST(ProgmanCommand, NumbersAndTheCommonFlag) {
  const Args args = {"Games", "1", "x", "-3", "898", "257", "256", ""};
  EXPECT_EQ(NumberArgument(args, 2, 5), 1);
  EXPECT_EQ(NumberArgument(args, 3, 5), 5);  // not a number: the default
  EXPECT_EQ(NumberArgument(args, 4, 5), -3);
  EXPECT_EQ(NumberArgument(args, 8, 5), 5);  // empty
  EXPECT_EQ(NumberArgument(args, 9, 5), 5);  // absent
  EXPECT_EQ(TextArgument(args, 1), "Games");
  EXPECT_EQ(TextArgument(args, 9), "");

  EXPECT_EQ(CommonFlagArgument(args, 2), std::optional<bool>(true));
  EXPECT_EQ(CommonFlagArgument(args, 3), std::nullopt);  // not a number: leaves the flag
  EXPECT_EQ(CommonFlagArgument(args, 5), std::nullopt);  // 898 stands for "absent"
  EXPECT_EQ(CommonFlagArgument(args, 6), std::optional<bool>(true));   // low byte 1
  EXPECT_EQ(CommonFlagArgument(args, 7), std::optional<bool>(false));  // low byte 0
  EXPECT_EQ(CommonFlagArgument(args, 9), std::nullopt);
}

TEST(ProgmanCommand, SplitsTheCommandLineWhereTheProgramEnds) {
  const std::set<std::string> files = {"C:\\Tools\\app.exe", "C:\\bin\\run", "C:\\bin\\go.exe", "ab"};
  auto exists = [&](const std::string& p) { return files.count(p) > 0; };
  struct Case {
    const char* line;
    const char* program;
    const char* parameters;
  } cases[] = {
      {"C:\\Tools\\app.exe -x", "C:\\Tools\\app.exe", "-x"},
      {"C:\\Tools\\app.exe", "C:\\Tools\\app.exe", ""},
      // No file "C:\Program": the blank stays in the path.
      {"C:\\Program Files\\Tool\\tool.exe", "C:\\Program Files\\Tool\\tool.exe", ""},
      {"C:\\Program Files\\Tool\\tool.exe /s  two", "C:\\Program Files\\Tool\\tool.exe", "/s  two"},
      // An existing file splits even without an extension, also with one appended.
      {"C:\\bin\\run now please", "C:\\bin\\run", "now please"},
      {"C:\\bin\\go -v", "C:\\bin\\go", "-v"},
      // Blanks among the first four characters stay, unless the text so far exists.
      {"a b c.exe x", "a b c.exe", "x"},
      {"ab c", "ab", "c"},
      // Not existing, no three-letter extension: the blank stays.
      {"C:\\dir\\prog arg", "C:\\dir\\prog arg", ""},
      // Quotes get no special treatment: the closing one hides the extension.
      {"\"C:\\a b\\x.exe\" -q", "\"C:\\a b\\x.exe\" -q", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CommandLine split = SplitCommandLine(c.line, exists);
    EXPECT_EQ(split.program, c.program);
    EXPECT_EQ(split.parameters, c.parameters);
  }
}

TEST(ProgmanCommand, LinkNameIsTheFileNameUpToItsFirstDot) {
  EXPECT_EQ(LinkNameFromProgram("C:\\Program Files\\Tool\\tool.exe"), "tool");
  EXPECT_EQ(LinkNameFromProgram("C:/x/setup.v2.exe"), "setup");
  EXPECT_EQ(LinkNameFromProgram("notepad"), "notepad");
  EXPECT_EQ(LinkNameFromProgram("C:\\x\\.hidden"), "");
}

TEST(ProgmanCommand, NamesThatWouldLeaveTheProgramsFolderAreRefused) {
  const char* safe_groups[] = {"Games", "My Games", "Company\\Product", "Company/Product", "v1.2", "Games.",
                               "CONSOLE", "COM10", "nulx", "a..b"};
  const char* unsafe_groups[] = {"", "..", ".", "...", ". .", "..\\Evil", "Games\\..\\..\\Evil", "Games\\..",
                                 "Games/../x", "\\Evil", "/Evil", "\\\\server\\share", "C:\\Evil", "C:Evil",
                                 "Games:stream", "Games\\", "Games\\\\x", "NUL", "nul.txt", "Con", "aux ",
                                 "COM1", "lpt9.doc", "Games\\PRN", "CONOUT$", "a*b", "a?b", "a<b", "a|b",
                                 "a\"b", "tab\there"};
  for (const char* n : safe_groups) EXPECT_TRUE(IsSafeGroupName(n)) << n;
  for (const char* n : unsafe_groups) EXPECT_FALSE(IsSafeGroupName(n)) << n;

  EXPECT_TRUE(IsSafeItemName("My App.lnk"));
  EXPECT_TRUE(IsSafeItemName("readme"));
  for (const char* n : {"", "..", "..\\victim.txt", "Sub\\keep.txt", "Sub/keep.txt", "C:\\x.lnk", "nul", "x:y"})
    EXPECT_FALSE(IsSafeItemName(n)) << n;
}

TEST(ProgmanCommand, ExplorerGetsOnlyAnIdListReference) {
  for (const char* ok : {":123:456", ":0:0"}) EXPECT_TRUE(IsIdListReference(ok)) << ok;
  for (const char* bad : {"", ":1", ":1:2:3", "12:34", ":a:1", ":1:2 /root,C:\\", "C:\\Windows", "::"})
    EXPECT_FALSE(IsIdListReference(bad)) << bad;
}

}  // namespace
}  // namespace convlink
