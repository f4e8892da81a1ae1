// Which texts from a DDE client reach the shell's parser through the find commands.
#include <gtest/gtest.h>

#include "find_path.h"

namespace {

TEST(FindPath, OnlyDriveRootedPathsOfWhatExistsPass) {
  const struct {
    const char* text;
    bool folder;  // passes as a folder
    bool file;    // passes where a file will do too
  } cases[] = {
      {"C:\\windows", true, true},
      {"c:/windows/", true, true},
      {"C:\\windows\\..\\windows", true, true},
      {"C:\\windows\\notepad.exe", false, true},
      {"C:\\no such folder", false, false},
      {"/x", false, false},
      {"/", false, false},
      {"//x/y", false, false},
      {"x", false, false},
      {"\\windows", false, false},
      {"C:", false, false},
      {"C:windows", false, false},
      {"\\\\.\\C:", false, false},
      {"\\\\?\\C:\\windows", false, false},
      {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(convlink::ExistingFullPath(c.text, false).has_value(), c.folder);
    EXPECT_EQ(convlink::ExistingFullPath(c.text, true).has_value(), c.file);
  }
  EXPECT_EQ(convlink::ExistingFullPath("c:/windows/../windows", false), std::optional<std::string>("c:\\windows"));
}

}  // namespace
