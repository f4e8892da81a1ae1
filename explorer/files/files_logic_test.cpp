// The file listing's text and the file commands' small rules, as tables.
#include <gtest/gtest.h>

#include "files/file_listing.h"
#include "files/file_texts.h"

namespace tolva::files {
namespace {

// Each row goes through a whole item line and only the line's tail is checked, so the size
// column's alignment and the name after it are tested together.
TEST(FileListingText, SizesAreKilobytesRoundedUpWithThousandsSeparators) {
  const struct {
    std::uint64_t bytes;
    const wchar_t* size;
  } rows[] = {
      {0, L"0KB"},
      {1, L"1KB"},
      {1024, L"1KB"},
      {1025, L"2KB"},
      {1024ull * 999, L"999KB"},
      {1024ull * 1000, L"1,000KB"},
      {1024ull * 1000 + 1, L"1,001KB"},
      // Past 4 GB the size needs 64 bits: 5 GB.
      {5ull << 30, L"5,242,880KB"},
      {~0ull, L"18,014,398,509,481,984KB"},
  };
  for (const auto& row : rows) {
    // The entry is a file named "x" with a fixed time. The comma separator gives expected texts
    // such as 1,000KB.
    const std::wstring line = ListingItemLine({L"x", false, row.bytes, L"1/2/2025 3:04 PM"}, L",");
    // The size column ends two blanks before the name, right-aligned in 12 characters (or
    // pushing the name along when longer).
    const std::wstring size = row.size;
    // The expected end of the line: the size right-aligned in 12 characters (unpadded at 12 or
    // more), then two blanks and the name.
    const std::wstring tail = (size.size() < 12 ? std::wstring(12 - size.size(), L' ') : L"") + size + L"  x";
    // Guards the substr below: for a line shorter than the tail the start position would wrap
    // around and substr would throw.
    ASSERT_GE(line.size(), tail.size());
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << row.bytes;
  }
  // Any separator text is copied as given, a non-breaking space included, and three digits or
  // fewer get no separator.
  EXPECT_EQ(GroupDigits(1234567, L"."), L"1.234.567");
  EXPECT_EQ(GroupDigits(123, L","), L"123");
  EXPECT_EQ(GroupDigits(1234, L"\u00a0"), L"1\u00a0234");
}

TEST(FileListingText, ItemLinesKeepTheirColumns) {
  const struct {
    ListingEntry entry;
    const wchar_t* line;
  } rows[] = {
      // Columns 1-6 blank, time right-aligned in 7-25, 28-32 "<DIR>" or blank, size in 35-46,
      // the name from 49 on.
      {{L"Report.doc", false, 1025, L"1/2/2025 3:04 PM"},
       L"         1/2/2025 3:04 PM                  2KB  Report.doc"},
      {{L"Letters", true, 4096, L"12/31/2024 11:59 PM"},
       L"      12/31/2024 11:59 PM  <DIR>                Letters"},
      // No time known: the column stays blank.
      {{L"odd", false, 0, L""}, L"                                           0KB  odd"},
      // A time longer than its column pushes the rest to the right.
      {{L"n", false, 1, L"Wednesday, 31 December 2025 23:59"},
       L"      Wednesday, 31 December 2025 23:59                  1KB  n"},
  };
  for (const auto& row : rows) {
    const std::wstring line = ListingItemLine(row.entry, L",");
    // The whole line is compared, so every blank of every column is checked.
    EXPECT_EQ(line, row.line) << row.entry.name;
  }
  const std::wstring dir = ListingItemLine({L"Letters", true, 0, L"1/2/2025 3:04 PM"}, L",");
  // These positions are zero-based: 27, 34 and 48 are columns 28, 35 and 49 in the one-based count
  // of the comment above.
  EXPECT_EQ(dir.substr(27, 5), L"<DIR>");
  // A folder of zero bytes still shows no "0KB".
  EXPECT_EQ(dir.substr(34, 12), std::wstring(12, L' ')) << "a folder has no size";
  EXPECT_EQ(dir.substr(48), L"Letters");
}

TEST(FileListingText, HeaderCountsFilesAndFoldersAndAnEmptyFolderHasNoItemLines) {
  const ListingHeader header{L"C:\\Docs", L"3:04:05 PM", L"1/2/2025"};
  const auto empty = FileListingLines(header, {}, L",");
  // An empty list still gives the two header lines and the empty line.
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[0], L"Listing of C:\\Docs 3:04:05 PM on 1/2/2025");
  EXPECT_EQ(empty[1], L"0 file(s)     0 subfolder(s)");
  EXPECT_EQ(empty[2], L"");

  const std::vector<ListingEntry> items = {
      {L"b", true, 0, L"t"}, {L"a.txt", false, 1, L"t"}, {L"c.txt", false, 2, L"t"}};
  const auto lines = FileListingLines(header, items, L",");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], L"2 file(s)     1 subfolder(s)");
  // The items keep the order they were given in.
  EXPECT_EQ(lines[3].substr(48), L"b");
  EXPECT_EQ(lines[4].substr(48), L"a.txt");
  EXPECT_EQ(lines[5].substr(48), L"c.txt");
}

TEST(FileListingText, FileIsUtf8WithAMarkAndCrLfAfterEveryLine) {
  const struct {
    std::wstring text;
    std::string bytes;
  } rows[] = {
      {L"plain", "plain"},
      {L"\u017c\u00f3\u0142w", "\xC5\xBC\xC3\xB3\xC5\x82w"},     // outside the ANSI page
      {L"\u65e5\u672c", "\xE6\x97\xA5\xE6\x9C\xAC"},                // three bytes each
      {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},                        // a surrogate pair
      {std::wstring(1, wchar_t(0xD800)) + L"x", "\xEF\xBF\xBDx"},  // a lone surrogate
  };
  // Each row checks Utf8 alone. The last check adds the mark in front and puts CR LF after each of
  // the three lines, the empty one included.
  for (const auto& row : rows) EXPECT_EQ(Utf8(row.text), row.bytes);
  EXPECT_EQ(ListingFileBytes({L"a", L"", L"\u00e9"}), "\xEF\xBB\xBF" "a\r\n\r\n\xC3\xA9\r\n");
}

TEST(FileListingText, TheListedTimeIsTheLastWriteElseTheCreation) {
  const struct {
    std::uint64_t written, created, listed;
  } rows[] = {{5, 7, 5}, {0, 7, 7}, {0, 0, 0}, {5, 0, 5}};
  // The rows cover both times set, only creation, neither, and only the write. A non-zero write
  // time is listed even when creation is zero.
  for (const auto& row : rows) EXPECT_EQ(ListedStamp(row.written, row.created), row.listed);
}

TEST(FileCommandTexts, CopyAndMovePromptsNameOneItemAndCountSeveral) {
  const struct {
    bool move;
    std::size_t count;
    const wchar_t* first;
    const wchar_t* prompt;
  } rows[] = {
      {false, 1, L"Report", L"Select the place where you want to copy 'Report'. Then click the Ok button."},
      {true, 3, L"Report", L"Select the place where you want to move these 3 items. Then click the Ok button."},
      {true, 1, L"a b.txt", L"Select the place where you want to move 'a b.txt'. Then click the Ok button."},
      {false, 2, L"x", L"Select the place where you want to copy these 2 items. Then click the Ok button."},
      {false, 500, L"x", L"Select the place where you want to copy these 500 items. Then click the Ok button."},
  };
  // With a count of 1 the name is quoted; counts of 2, 3 and 500 use "these N items" and ignore
  // the name.
  for (const auto& row : rows) EXPECT_EQ(CopyMovePrompt(row.move, row.count, row.first), row.prompt);
}

TEST(FileCommandTexts, NamesFoldersRootsAndWarnings) {
  EXPECT_EQ(NewFolderName(1), L"New Folder");
  EXPECT_EQ(NewFolderName(2), L"New Folder (2)");
  // kNewFolderTries (50) is the last name tried.
  EXPECT_EQ(NewFolderName(kNewFolderTries), L"New Folder (50)");
  EXPECT_EQ(NewFolderWarning(L"New Folder", L"Access is denied."),
            L"Unable to create the folder 'New Folder'\n\nAccess is denied.");

  // The wizard makes its shortcut in the folder it is given, which ends with a separator.
  const struct {
    const wchar_t* folder;
    const wchar_t* given;
  } folders[] = {{L"C:\\Docs\\Letters", L"C:\\Docs\\Letters\\"}, {L"C:\\", L"C:\\"},
                 {L"C:\\With Blanks", L"C:\\With Blanks\\"}, {L"", L""}};
  // An empty folder gives an empty string, not a lone separator.
  for (const auto& row : folders) EXPECT_EQ(ShortcutWizardFolder(row.folder), row.given);

  const struct {
    std::uint32_t device;
    const wchar_t* root;
  } drives[] = {{0, L""}, {1, L"A:\\"}, {26, L"Z:\\"}, {27, L""}, {0xFFFFFFFF, L""}};
  // 0, 27 and the largest 32-bit value are all outside 1 to 26 and give an empty root.
  for (const auto& row : drives) EXPECT_EQ(DriveRoot(row.device), row.root) << row.device;

  EXPECT_EQ(JoinPath(L"C:\\", L"a"), L"C:\\a");
  // A separator is added only when the folder does not already end with one.
  EXPECT_EQ(JoinPath(L"C:\\x", L"a"), L"C:\\x\\a");
}

}  // namespace
}  // namespace tolva::files
