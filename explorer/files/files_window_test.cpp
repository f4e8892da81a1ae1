// The file commands on real folders through the real main window: the listing, copy and move to
// a chosen folder, the clipboard verbs, delete by focus and the recycle bin, new folders and
// shortcuts, network drives behind their seam, and what the Tools menu starts.
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>
#include <winioctl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "core/handles.h"
#include "explorer_fixture.h"
#include "files/FileCommands.h"
#include "files/file_texts.h"
#include "files/shell_open.h"
#include "testing/dialog_answerer.h"
#include "testing/pump.h"
#include "testing/shell_open.h"
#include "web/test_engine.h"

namespace tolva::test {
namespace {

using quarnel::testing::DialogAnswerer;
using quarnel::testing::Expect;
using quarnel::testing::PumpFor;
using quarnel::testing::PumpUntil;
using quarnel::testing::ShellOpenLog;

// Narrow text for gtest messages, made by the production encoder under test.
std::string Utf8(const std::wstring& s) { return files::Utf8(s); }

// Each UTF-8 byte yields at most one UTF-16 unit, so s.size() + 1 units are enough for the result.
std::wstring FromUtf8(const std::string& s) {
  std::wstring out(s.size() + 1, L'\0');
  // The buffer is cut to the count that MultiByteToWideChar reports. A failed conversion reports 0
  // and leaves an empty string.
  out.resize(std::size_t(MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), int(out.size()))));
  return out;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A file of `bytes` bytes; large ones are sparse and take no room.
void MakeFile(const std::wstring& path, std::uint64_t bytes) {
  // ASSERT_NE returns from this void function when the file cannot be made, and that fails the
  // calling test.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE) << Utf8(path);
  DWORD ignored = 0;
  // Files over 1 MiB are marked sparse before they are extended, so the 5 GB test file does not
  // need 5 GB of disk.
  if (bytes > (1u << 20)) DeviceIoControl(f, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &ignored, nullptr);
  LARGE_INTEGER end;
  end.QuadPart = LONGLONG(bytes);
  // Moving the pointer and setting the end there gives the file its size without writing any data.
  SetFilePointerEx(f, end, nullptr, FILE_BEGIN);
  SetEndOfFile(f);
  CloseHandle(f);
}

// The lines of a listing file without its byte-order mark, CR LF taken off.
std::vector<std::wstring> ListingLines(const std::wstring& file, bool* had_mark = nullptr) {
  // Reads the raw bytes so the byte-order mark itself can be checked.
  std::string bytes = quarnel::testing::ReadFile(Utf8(file));
  // rfind with start position 0 matches only at the beginning, so this is a starts-with test.
  const bool mark = bytes.rfind("\xEF\xBB\xBF", 0) == 0;
  if (had_mark) *had_mark = mark;
  if (mark) bytes.erase(0, 3);
  std::vector<std::wstring> lines;
  std::size_t start = 0;
  // Splits on CR LF. A piece after the last CR LF is not added, and the check below reports it.
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(FromUtf8(bytes.substr(start, end - start)));
  // Everything was consumed only if the last byte read ended a line.
  EXPECT_EQ(start, bytes.size()) << "every line ends with CR LF";
  return lines;
}

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  // Only the pointer is kept, so `name` must outlive the object; string literals do.
  ScopedVariable(const char* name, const std::string& value) : name_(name) { SetEnvironmentVariableA(name, value.c_str()); }
  // Passing null removes the variable rather than setting it empty.
  ~ScopedVariable() { SetEnvironmentVariableA(name_, nullptr); }

 private:
  const char* name_;
};

// What the explorer's ShellOpen would have started, while the record variable is set.
class RecordedOpens {
 public:
  // Members are built in declaration order: dir_ before file_, which uses it, and file_ before
  // variable_, which takes its value. Destruction runs in reverse, so the variable is removed
  // before dir_ goes.
  RecordedOpens() : file_(dir_ / "opened.txt"), variable_(files::kRecordVariable, file_) {}
  // Splits the record file on LF, one opened command per line; text after the last LF is not
  // returned.
  std::vector<std::wstring> Lines() const {
    std::vector<std::wstring> out;
    const std::string text = quarnel::testing::ReadFile(file_);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(FromUtf8(text.substr(start, end - start)));
    return out;
  }

 private:
  quarnel::testing::TempDir dir_;
  std::string file_;
  ScopedVariable variable_;
};

// Names directly inside `folder`, without "." and "..", sorted so that they can be compared with
// sorted expected lists. Empty when the search finds nothing.
std::vector<std::wstring> NamesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  {
    // The handle is scoped to this block, so it is released before the names are sorted.
    const quarnel::win::FindHandle h(FindFirstFileW((folder + L"\\*").c_str(), &fd));
    if (!h) return names;
    do {
      if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L"..")) names.push_back(fd.cFileName);
    } while (FindNextFileW(h.get(), &fd));
  }
  // Sorting uses wide-character order, the same order std::sort gives the expected names in the
  // tests.
  std::sort(names.begin(), names.end());
  return names;
}

class FilesTest : public ExplorerTest {
 protected:
  // The main window's command object, which the tests use to replace the network dialogs.
  files::TFileCommands& Commands() { return *form_->fileCommands; }
  // Finds menu items that the tests reach only by name.
  TMenuItem* Item(const wchar_t* name) { return form_->menus.MainMenu.FindByName(name); }
  // A new folder below the test's tree.
  std::wstring Folder(const std::wstring& name) {
    // If the folder already exists, CreateDirectoryW fails quietly and the existing path is
    // returned.
    const std::wstring path = root_ + L"\\" + name;
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
  }
};

// ---- Generate File Listing -------------------------------------------------------------------

TEST_F(FilesTest, ListingOfAFolderHasItsItemsInListOrderWithSizesAndTimes) {
  TfmMain& f = *form_;
  const std::wstring dir = Folder(L"sizes");
  MakeFile(dir + L"\\one byte.bin", 1);
  MakeFile(dir + L"\\kilo.bin", 1025);
  MakeFile(dir + L"\\empty.bin", 0);
  // 5 GiB is 5 * 1024 * 1024 = 5,242,880 KB, a size past 32 bits.
  MakeFile(dir + L"\\huge.bin", 5ull << 30);
  MakeFile(dir + L"\\\u017c\u00f3\u0142w \u65e5\u672c.txt", 2048);
  CreateDirectoryW((dir + L"\\sub").c_str(), nullptr);
  BrowseTo(dir);
  // Five files plus "sub".
  ASSERT_EQ(f.lv2->Count(), 6);

  ShellOpenLog opened;
  SYSTEMTIME before;
  // The date is taken before the click so it can be matched against the header and each item's
  // time column.
  GetLocalTime(&before);
  f.menus.miToolsGenerateFileListing->Click();
  const std::wstring file = dir + L"\\Folder-Contents.txt";
  bool mark = false;
  const auto lines = ListingLines(file, &mark);
  EXPECT_TRUE(mark) << "UTF-8 with a byte-order mark";
  // Three header lines (two headers and the empty line) and six item lines.
  ASSERT_EQ(lines.size(), 9u);
  wchar_t date[80];
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &before, nullptr, date, 80);
  EXPECT_EQ(lines[0].rfind(L"Listing of " + dir + L" ", 0), 0u) << Utf8(lines[0]);
  // The 4 is the length of " on ", so the header must end with " on " followed by today's short
  // date.
  EXPECT_EQ(lines[0].substr(lines[0].size() - wcslen(date) - 4), std::wstring(L" on ") + date);
  EXPECT_EQ(lines[1], L"5 file(s)     1 subfolder(s)");
  EXPECT_EQ(lines[2], L"");

  const std::map<std::wstring, std::wstring> sizes = {
      {L"one byte.bin", L"1KB"}, {L"kilo.bin", L"2KB"}, {L"empty.bin", L"0KB"}, {L"huge.bin", L"5,242,880KB"},
      {L"\u017c\u00f3\u0142w \u65e5\u672c.txt", L"2KB"}, {L"sub", L""}};
  for (int i = 0; i < f.lv2->Count(); ++i) {
    const std::wstring& line = lines[std::size_t(3 + i)];
    const std::wstring name = f.lv2->ItemName(i);
    SCOPED_TRACE(Utf8(name));
    ASSERT_GE(line.size(), 48u);
    EXPECT_EQ(line.substr(48), name) << "list order, display names intact";
    EXPECT_EQ(line.substr(0, 6), L"      ");
    EXPECT_EQ(line.substr(27, 5), f.lv2->ItemIsFolder(i) ? L"<DIR>" : L"     ");
    const std::wstring size = sizes.at(name);
    // Padding is 12 minus the expected size; "sub" has an empty size and so gets 12 blanks.
    EXPECT_EQ(line.substr(34, 12), std::wstring(12 - size.size(), L' ') + size);
    // The time column holds today's date (the files were just made).
    EXPECT_NE(line.substr(6, 19).find(date), std::wstring::npos) << Utf8(line);
  }
  // The command hands the written file to ShellOpen, and the log records that open.
  ASSERT_TRUE(opened.WaitFor(1)) << "the listing is opened";
  EXPECT_NE(FromUtf8(opened.Lines()[0]).find(file), std::wstring::npos) << opened.Lines()[0];

  // A second listing replaces the first, and now lists it too.
  f.lv2->Refresh();
  f.menus.miToolsGenerateFileListing->Click();
  const auto again = ListingLines(file);
  // Nine lines would mean the list was not refreshed or the old file was not replaced.
  ASSERT_EQ(again.size(), 10u);
  EXPECT_EQ(again[1], L"6 file(s)     1 subfolder(s)");

  // An empty folder: the two header lines and the empty line.
  BrowseTo(Folder(L"nothing"));
  // "nothing" is created below root_ and browsed to before the command runs, so its listing must
  // have no item lines.
  f.menus.miToolsGenerateFileListing->Click();
  const auto empty = ListingLines(root_ + L"\\nothing\\Folder-Contents.txt");
  ASSERT_EQ(empty.size(), 3u);
  EXPECT_EQ(empty[1], L"0 file(s)     0 subfolder(s)");
  EXPECT_EQ(empty[2], L"");
}

TEST_F(FilesTest, ListingThatCannotBeWrittenSaysSoAndOpensNothing) {
  TfmMain& f = *form_;
  const struct {
    const char* what;
    std::function<std::wstring()> place;  // browses somewhere; answers the folder's display text
    std::function<std::wstring()> message;
  } rows[] = {
      {"a folder in the way of the file",
       [&] {
         const std::wstring dir = Folder(L"blocked");
         CreateDirectoryW((dir + L"\\Folder-Contents.txt").c_str(), nullptr);
         BrowseTo(dir);
         return dir;
       },
       [&] { return L"Cannot create file " + root_ + L"\\blocked\\Folder-Contents.txt"; }},
      {"a folder that is not on disk",
       [&] {
         LPITEMIDLIST drives = nullptr;
         SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives);
         EXPECT_TRUE(f.nav.Browse(shell::Pidl(drives)));
         Settle();
         return std::wstring();
       },
       [&] { return files::NotOnDiskText(L"A file listing", shell::DisplayName(f.lv2->Folder())); }},
  };
  // Each row sets its own record variable, so an open started by an earlier row cannot count here.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    RecordedOpens recorded;
    row.place();
    // Expects exactly one message box captioned "Tolva" and presses OK on it.
    DialogAnswerer answerer({Expect("Tolva").Press(IDOK)});
    f.menus.miToolsGenerateFileListing->Click();
    ASSERT_TRUE(answerer.WaitAll());
    // The expected text is built after the click, because the second row's text depends on the
    // folder that is now shown.
    EXPECT_EQ(FromUtf8(answerer.Seen(0).Text()), row.message());
    EXPECT_TRUE(recorded.Lines().empty()) << "nothing is opened";
  }
  // Neither failure may fall back to writing the file at the root of drive C.
  EXPECT_FALSE(Exists(L"C:\\Folder-Contents.txt")) << "never at the root of the current drive";
}

// ---- Copy To / Move To ---------------------------------------------------------------------

TEST_F(FilesTest, CopyToAndMoveToAskForAFolderAndRunTheShellsOperation) {
  TfmMain& f = *form_;
  // The target is made below the shown folder, so the list must be refreshed to show it before
  // selections are made.
  const std::wstring target = Folder(L"target");
  f.lv2->Refresh();
  Settle();

  // One item: named in the prompt; the dialog opens on the shown folder; cancelling copies nothing.
  SelectOnly({IndexOf(L"a.txt")});
  {
    // Cancelling the folder dialog is also where its prompt text is read.
    DialogAnswerer answerer({Expect().Press(IDCANCEL)});
    f.menus.miEditCopyTo->Click();
    ASSERT_TRUE(answerer.WaitAll());
    const auto statics = answerer.Seen(0).statics;
    EXPECT_NE(std::find(statics.begin(), statics.end(),
                        "Select the place where you want to copy 'a.txt'. Then click the Ok button."),
              statics.end());
  }
  EXPECT_TRUE(NamesIn(target).empty());
  {
    // Picks `target` in the folder dialog, then presses OK.
    DialogAnswerer answerer({Expect().Folder(Utf8(target)).Press(IDOK)});
    f.menus.miEditCopyTo->Click();
    ASSERT_TRUE(answerer.WaitAll());
  }
  // Only the one selected item was copied.
  EXPECT_EQ(NamesIn(target), std::vector<std::wstring>{L"a.txt"});
  EXPECT_TRUE(Exists(root_ + L"\\a.txt")) << "a copy leaves the source";

  // Several: counted in the prompt; the move takes them away.
  SelectOnly({IndexOf(L"b.txt"), IndexOf(L"c.doc"), IndexOf(L"beta")});
  {
    DialogAnswerer answerer({Expect().Folder(Utf8(target)).Press(IDOK)});
    f.menus.miEditMoveTo->Click();
    ASSERT_TRUE(answerer.WaitAll());
    const auto statics = answerer.Seen(0).statics;
    EXPECT_NE(std::find(statics.begin(), statics.end(),
                        "Select the place where you want to move these 3 items. Then click the Ok button."),
              statics.end());
  }
  // The target now holds the copied a.txt and the three moved items, in sorted order.
  EXPECT_EQ(NamesIn(target), (std::vector<std::wstring>{L"a.txt", L"b.txt", L"beta", L"c.doc"}));
  for (const wchar_t* gone : {L"b.txt", L"c.doc", L"beta"}) EXPECT_FALSE(Exists(root_ + L"\\" + gone)) << Utf8(gone);
}

TEST_F(FilesTest, FiveHundredItemsWithBlanksAreCopiedThenMovedInOneOperationEach) {
  TfmMain& f = *form_;
  const std::wstring from = Folder(L"many items");
  // One of them a folder: Wine's move of plain files alone into a folder cancels itself.
  std::vector<std::wstring> names = {L"a folder  with blanks"};
  // The folder is entry 0 of the names; files 1 to 499 have sizes equal to their numbers.
  CreateDirectoryW((from + L"\\" + names[0]).c_str(), nullptr);
  for (int i = 1; i < 500; ++i) {
    wchar_t name[64];
    swprintf(name, 64, L"item %03d with  blanks .txt", i);
    names.push_back(name);
    MakeFile(from + L"\\" + name, std::uint64_t(i));
  }
  // Sorted to compare with NamesIn, which sorts its result too.
  std::sort(names.begin(), names.end());
  const std::wstring copied = Folder(L"copied to"), moved = Folder(L"moved to");
  BrowseTo(from);
  // The list must show all 500 before Select All.
  ASSERT_EQ(f.lv2->Count(), 500);
  f.menus.miEditSelectAll->Click();
  // Cancelled: nothing moves. (Under Wine the first folder dialog of a process also takes a
  // selection set while it opens back to its initial folder; this one has no selection to keep.)
  {
    DialogAnswerer answerer({Expect().Press(IDCANCEL)});
    f.menus.miEditMoveTo->Click();
    ASSERT_TRUE(answerer.WaitAll());
    const auto statics = answerer.Seen(0).statics;
    EXPECT_NE(std::find(statics.begin(), statics.end(),
                        "Select the place where you want to move these 500 items. Then click the Ok button."),
              statics.end());
  }
  EXPECT_EQ(NamesIn(from), names);
  {
    DialogAnswerer answerer({Expect().Folder(Utf8(copied)).Press(IDOK)});
    f.menus.miEditCopyTo->Click();
    // A copy of 500 items can take longer than the default wait, so 30 seconds are allowed.
    ASSERT_TRUE(answerer.WaitAll(30000));
  }
  EXPECT_EQ(NamesIn(copied), names);
  EXPECT_EQ(NamesIn(from), names);
  f.menus.miEditSelectAll->Click();
  {
    DialogAnswerer answerer({Expect().Folder(Utf8(moved)).Press(IDOK)});
    f.menus.miEditMoveTo->Click();
    ASSERT_TRUE(answerer.WaitAll(30000));
  }
  EXPECT_EQ(NamesIn(moved), names);
  EXPECT_TRUE(NamesIn(from).empty());
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // After sorting, "a folder..." comes first and "item 499 ..." last, so names[499] is the file
  // made with 499 bytes.
  ASSERT_TRUE(GetFileAttributesExW((moved + L"\\" + names[499]).c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 499u) << "contents travel with the names";
  EXPECT_TRUE(GetFileAttributesW((moved + L"\\" + names[0]).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// ---- Clipboard, delete, rename --------------------------------------------------------------

TEST_F(FilesTest, CutCopyAndPasteGoThroughTheClipboard) {
  TfmMain& f = *form_;
  ASSERT_TRUE(OpenClipboard(f.hwnd()));
  // Starts from an empty clipboard, so the CF_HDROP check below can only pass because of Copy.
  EmptyClipboard();
  CloseClipboard();

  // Without the list's focus Copy puts nothing on the clipboard.
  SelectOnly({IndexOf(L"a.txt")});
  // Focus on the filter edit, outside both the list and the tree.
  SetFocus(f.edFilter);
  f.menus.miEditCopy->Click();
  // With focus elsewhere Copy has no effect, so no file list is on the clipboard.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

  SetFocus(f.lv2->hwnd());
  f.menus.miEditCopy->Click();
  Settle();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
  BrowseTo(root_ + L"\\alpha");
  // Updates the menu states, so Paste's enabled flag reflects the clipboard before it is checked.
  f.UpdateFileCommands();
  ASSERT_TRUE(f.menus.miEditPaste->enabled);
  f.menus.miEditPaste->Click();
  // The paste completes while messages are pumped, so this waits for the copy to appear.
  ASSERT_TRUE(PumpUntil([&] { return Exists(root_ + L"\\alpha\\a.txt"); }));
  EXPECT_TRUE(Exists(root_ + L"\\a.txt"));

  // A file and a folder (Wine's move of plain files alone into a folder cancels itself).
  BrowseTo(root_);
  SelectOnly({IndexOf(L"b.txt"), IndexOf(L"alpha")});
  SetFocus(f.lv2->hwnd());
  f.menus.miEditCut->Click();
  BrowseTo(root_ + L"\\beta");
  SetFocus(f.tv2->hwnd());  // paste goes to the shown folder wherever the focus is
  f.menus.miEditPaste->Click();
  ASSERT_TRUE(PumpUntil([&] { return Exists(root_ + L"\\beta\\b.txt") && Exists(root_ + L"\\beta\\alpha\\a.txt"); }));
  EXPECT_TRUE(PumpUntil([&] { return !Exists(root_ + L"\\b.txt") && !Exists(root_ + L"\\alpha"); }))
      << "cut items move";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP)) << "what was cut is gone from where the clipboard names it";
}

TEST_F(FilesTest, DeleteAndRenameActOnWhatHasTheFocus) {
  TfmMain& f = *form_;
  // Neither the list nor the tree: nothing happens and nothing asks.
  SelectOnly({IndexOf(L"a.txt")});
  {
    // An answerer with no expected dialogs, so any box that appears makes it fail.
    DialogAnswerer none({});
    SetFocus(f.edFilter);
    f.menus.miFileDelete->Click();
    f.menus.miFileRename->Click();
    // Gives any dialog or edit 300 ms to appear before checking that none did.
    PumpFor(300);
  }
  EXPECT_TRUE(Exists(root_ + L"\\a.txt"));
  // Rename did not start editing a label in the list.
  EXPECT_EQ(ListView_GetEditControl(f.lv2->hwnd()), nullptr);

  // The list: its selection.
  {
    // Confirms the shell's delete question.
    DialogAnswerer answerer({Expect().Press(IDYES)});
    SetFocus(f.lv2->hwnd());
    f.menus.miFileDelete->Click();
    ASSERT_TRUE(answerer.WaitAll());
  }
  EXPECT_TRUE(PumpUntil([&] { return !Exists(root_ + L"\\a.txt"); }));
  EXPECT_TRUE(Exists(root_ + L"\\b.txt"));

  // The tree: its selected folder.
  BrowseTo(root_ + L"\\beta");
  {
    // With the tree focused, the folder selected in the tree (beta, just browsed to) is deleted,
    // not the list's selection.
    DialogAnswerer answerer({Expect().Press(IDYES)});
    SetFocus(f.tv2->hwnd());
    f.menus.miFileDelete->Click();
    ASSERT_TRUE(answerer.WaitAll());
  }
  EXPECT_TRUE(PumpUntil([&] { return !Exists(root_ + L"\\beta"); }));
  EXPECT_TRUE(Exists(root_ + L"\\alpha"));

  // Rename with the list's focus edits the first selected name.
  BrowseTo(root_);
  // Two items are selected; only the first, d.doc, should be opened for editing.
  SelectOnly({IndexOf(L"d.doc"), IndexOf(L"f.log")});
  SetFocus(f.lv2->hwnd());
  f.menus.miFileRename->Click();
  HWND edit = ListView_GetEditControl(f.lv2->hwnd());
  ASSERT_NE(edit, nullptr);
  wchar_t text[64] = L"";
  GetWindowTextW(edit, text, 64);
  EXPECT_STREQ(text, L"d.doc");
  // Escape cancels the edit, leaving the name unchanged for later tests.
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
  Settle();
}

// Items in the recycle bin, by the names the shell shows.
std::set<std::wstring> InRecycleBin() {
  // Returns an empty set when the bin cannot be located, bound or listed.
  std::set<std::wstring> names;
  LPITEMIDLIST bin = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin))) return names;
  shell::Pidl owned(bin);
  auto folder = shell::BindFolder(owned);
  if (!folder) return names;
  quarnel::win::ComPtr<IEnumIDList> items;
  // Only S_OK counts: S_FALSE means there is nothing to enumerate, which also gives an empty set.
  if (folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.put()) != S_OK || !items) return names;
  LPITEMIDLIST raw = nullptr;
  while (items->Next(1, &raw, nullptr) == S_OK) {
    shell::Pidl child(raw);
    // Each child's ID list is owned by a Pidl for the length of this iteration.
    names.insert(shell::ChildName(folder.get(), child.get(), SHGDN_INFOLDER));
  }
  return names;
}

TEST_F(FilesTest, DeletedItemsGoToTheRecycleBinAndEmptyingItTakesThemAway) {
  // Emptying the bin is never asked about: only ever under a session's own home folder.
  char data[MAX_PATH] = "", session[MAX_PATH] = "";
  // Runs only when a session name is set and non-empty and the data home begins with it, so the
  // bin being emptied belongs to that home.
  if (!GetEnvironmentVariableA("QUARNEL_SESSION", session, MAX_PATH) ||
      !GetEnvironmentVariableA("XDG_DATA_HOME", data, MAX_PATH) || !*session || std::string(data).rfind(session, 0) != 0)
    GTEST_SKIP() << "not in a test session with a home of its own";
  TfmMain& f = *form_;
  const std::wstring name = L"to the bin \u00e9.txt";
  MakeFile(root_ + L"\\" + name, 10);
  f.lv2->Refresh();
  SelectOnly({IndexOf(name)});
  SetFocus(f.lv2->hwnd());
  {
    DialogAnswerer answerer({Expect().Press(IDYES)});
    f.menus.miFileDelete->Click();
    ASSERT_TRUE(answerer.WaitAll());
  }
  ASSERT_TRUE(PumpUntil([&] { return !Exists(root_ + L"\\" + name); }));
  // The bin's record of an item can follow the item's leaving its folder by a moment.
  ASSERT_TRUE(PumpUntil([&] { return InRecycleBin().count(name) != 0; })) << "deleted into the bin, not destroyed";

  // Emptying must show no dialog at all; any dialog would fail the answerer.
  DialogAnswerer none({});
  Item(L"miToolsEmptyRecycleBin")->Click();
  EXPECT_TRUE(PumpUntil([&] { return InRecycleBin().empty(); }));
}

// ---- New Folder, New Shortcut --------------------------------------------------------------

TEST_F(FilesTest, NewFolderTakesTheFirstFreeNameAndOpensItForRenaming) {
  TfmMain& f = *form_;
  const struct {
    const char* what;
    int taken;             // "New Folder" ... that many names exist already
    bool taken_by_file;    // the first of them is a file
    const wchar_t* made;   // null: refused with a warning
  } rows[] = {
      {"free", 0, false, L"New Folder"},
      {"first taken", 1, false, L"New Folder (2)"},
      {"taken by a file", 1, true, L"New Folder (2)"},
      {"three taken", 3, false, L"New Folder (4)"},
      {"all fifty taken", files::kNewFolderTries, false, nullptr},
  };
  // Each row gets a fresh folder, new0, new1 and so on, so the rows do not see each other's names.
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::wstring dir = Folder(L"new" + std::to_wstring(n++));
    // Makes the first `taken` names. Name 1 becomes a file when the row asks for it, and that
    // still blocks the name.
    for (int k = 1; k <= row.taken; ++k) {
      const std::wstring path = dir + L"\\" + files::NewFolderName(k);
      if (k == 1 && row.taken_by_file) MakeFile(path, 1);
      else CreateDirectoryW(path.c_str(), nullptr);
    }
    BrowseTo(dir);
    const auto before = NamesIn(dir);
    // With all fifty names taken, nothing is made and a warning names the last one tried.
    if (!row.made) {
      DialogAnswerer answerer({Expect("Tolva").Press(IDOK)});
      f.menus.miFileNewFolder->Click();
      ASSERT_TRUE(answerer.WaitAll());
      // Only the start of the text is fixed; the system's reason follows it.
      EXPECT_EQ(answerer.Seen(0).Text().rfind("Unable to create the folder 'New Folder (50)'", 0), 0u)
          << answerer.Seen(0).Text();
      EXPECT_EQ(NamesIn(dir), before);
      continue;
    }
    f.menus.miFileNewFolder->Click();
    const std::wstring made = dir + L"\\" + row.made;
    ASSERT_TRUE(Exists(made));
    EXPECT_TRUE(GetFileAttributesW(made.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // Exactly one new entry, so no other name was also taken.
    EXPECT_EQ(NamesIn(dir).size(), before.size() + 1);
    HWND edit = ListView_GetEditControl(f.lv2->hwnd());
    ASSERT_NE(edit, nullptr) << "the new folder's name is being edited";
    wchar_t text[64] = L"";
    GetWindowTextW(edit, text, 64);
    EXPECT_STREQ(text, row.made);
    // Escape ends the label edit without renaming.
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
    Settle();
  }
}

TEST_F(FilesTest, NewShortcutGivesTheWizardTheShownFolderEndedBySeparator) {
  TfmMain& f = *form_;
  const std::wstring spaced = Folder(L"with blanks");
  const struct {
    std::wstring folder;
    std::wstring given;
  } rows[] = {{root_, root_ + L"\\"}, {spaced, spaced + L"\\"}, {L"C:\\", L"C:\\"}};
  for (const auto& row : rows) {
    RecordedOpens recorded;
    BrowseTo(row.folder);
    f.menus.miFileNewShortcut->Click();
    // The wizard runs as a single recorded command; the tab separates the program from its
    // arguments.
    EXPECT_EQ(recorded.Lines(), std::vector<std::wstring>{L"RunDLL32\tAppWiz.Cpl,NewLinkHere " + row.given});
  }
  // The pop-up's entry runs the same command.
  RecordedOpens recorded;
  BrowseTo(root_);
  // plvNewShortcut is the list pop-up's entry; one recorded line shows it runs the same command.
  f.menus.plvNewShortcut->Click();
  EXPECT_EQ(recorded.Lines().size(), 1u);

  // A folder that is not on disk gets no wizard.
  LPITEMIDLIST drives = nullptr;
  // The drives folder has no file-system path, so a warning is shown and nothing is recorded.
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives);
  ASSERT_TRUE(f.nav.Browse(shell::Pidl(drives)));
  Settle();
  RecordedOpens none;
  DialogAnswerer answerer({Expect("Tolva").Press(IDOK)});
  f.menus.miFileNewShortcut->Click();
  ASSERT_TRUE(answerer.WaitAll());
  EXPECT_TRUE(none.Lines().empty());
}

// ---- Network drives ------------------------------------------------------------------------

// Answers the connect dialog as a user would have, and counts the disconnect dialogs.
class ScriptedNetworkDialogs : public files::TNetworkDialogs {
 public:
  // `result` and `device` are what Connect reports; `disconnects` counts Disconnect calls and must
  // outlive the object.
  ScriptedNetworkDialogs(DWORD result, DWORD device, int* disconnects)
      : result_(result), device_(device), disconnects_(disconnects) {}
  DWORD Connect(HWND owner, DWORD& device) override {
    EXPECT_NE(owner, nullptr);
    // The device is set even on a failed or cancelled result, so those rows test that the command
    // ignores it.
    device = device_;
    return result_;
  }
  DWORD Disconnect(HWND owner) override {
    EXPECT_NE(owner, nullptr);
    // Disconnect always succeeds here and is only counted.
    ++*disconnects_;
    return NO_ERROR;
  }

 private:
  DWORD result_, device_;
  int* disconnects_;
};

// Hears the shell's drive-added notifications.
class DriveAddedWatch {
 public:
  // A hidden 1x1 pop-up window receives the shell's notifications as kMessage.
  DriveAddedWatch() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FilesTestDriveWatch";
    RegisterClassW(&wc);
    window_ = CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    // Proc finds this object through the window's user data.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Watches the desktop recursively (TRUE), so a new drive anywhere is reported.
    SHChangeNotifyEntry entry{nullptr, TRUE};
    shell::Pidl desktop;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, desktop.put());
    entry.pidl = desktop.get();
    // Registers for drive additions only, posted as kMessage; an id of 0 means registration
    // failed.
    id_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel, SHCNE_DRIVEADD, kMessage, 1, &entry);
  }
  // Deregisters only a registration that succeeded.
  ~DriveAddedWatch() {
    if (id_) SHChangeNotifyDeregister(id_);
    DestroyWindow(window_);
  }
  std::vector<std::wstring> added;

 private:
  static constexpr UINT kMessage = WM_APP + 0x51;
  // wp holds the notification's ID lists and lp its event flags.
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kMessage) {
      auto* self = reinterpret_cast<DriveAddedWatch*>(GetWindowLongPtrW(w, GWLP_USERDATA));
      auto* pidls = reinterpret_cast<LPITEMIDLIST*>(wp);
      wchar_t path[MAX_PATH] = L"";
      // The path stays empty when no ID list comes with the event or it has no file-system path,
      // and the event is still counted.
      if (self && (lp & SHCNE_DRIVEADD)) {
        if (pidls && pidls[0]) SHGetPathFromIDListW(pidls[0], path);
        self->added.push_back(path);
      }
      return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
  }
  HWND window_{};
  ULONG id_ = 0;
};

TEST_F(FilesTest, MapNetworkDriveTellsTheShellOfALetteredDriveOnly) {
  TfmMain& f = *form_;
  const struct {
    const char* what;
    DWORD result, device;
    const wchar_t* added;  // null: no notification
  } rows[] = {
      {"connected without a letter", NO_ERROR, 0, nullptr},
      {"A:", NO_ERROR, 1, L"A:\\"},
      {"Z:", NO_ERROR, 26, L"Z:\\"},
      {"past Z:", NO_ERROR, 27, nullptr},
      {"cancelled", DWORD(-1), 5, nullptr},
      {"failed", ERROR_NO_NETWORK, 5, nullptr},
  };
  // Shared by every row; only the final Disconnect click below may raise it.
  int disconnects = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    DriveAddedWatch watch;
    // Each row installs fresh scripted dialogs with its own result and device number.
    f.fileCommands->SetNetworkDialogs(std::make_unique<ScriptedNetworkDialogs>(row.result, row.device, &disconnects));
    Item(L"miToolsMapDrive")->Click();
    if (row.added) {
      ASSERT_TRUE(PumpUntil([&] { return !watch.added.empty(); }));
      EXPECT_EQ(watch.added.front(), row.added);
    } else {
      // Waits 200 ms for a notification that must not come.
      PumpFor(200);
      EXPECT_TRUE(watch.added.empty());
    }
  }
  Item(L"miToolsDisconnectDrive")->Click();
  // One click, one call to the scripted Disconnect.
  EXPECT_EQ(disconnects, 1);

  // The system's own dialogs: there is no network here, so nothing is connected and nothing is
  // shown beyond what the system shows.
  f.fileCommands->SetNetworkDialogs(std::make_unique<files::TSystemNetworkDialogs>());
  DriveAddedWatch watch;
  DWORD device = 0;
  files::TSystemNetworkDialogs real;
  // With no network, the system's Connect returns an error.
  EXPECT_NE(real.Connect(f.hwnd(), device), DWORD(NO_ERROR));
  Item(L"miToolsMapDrive")->Click();
  Item(L"miToolsDisconnectDrive")->Click();
  PumpFor(200);
  EXPECT_TRUE(watch.added.empty());
}

// ---- What the Tools menu starts ------------------------------------------------------------

// Processes whose parent is this one, by executable name (lower case).
std::set<DWORD> ChildProcesses(const wchar_t* exe) {
  // Takes a snapshot of all processes and keeps the ids whose parent is this process and whose
  // executable matches `exe`, ignoring case.
  std::set<DWORD> ids;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof(pe);
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe))
    if (pe.th32ParentProcessID == GetCurrentProcessId() && _wcsicmp(pe.szExeFile, exe) == 0) ids.insert(pe.th32ProcessID);
  CloseHandle(snap);
  return ids;
}

TEST_F(FilesTest, DosWindowStartsTheCommandProcessor) {
  // Children already running are noted first, so only a new cmd.exe counts.
  const std::set<DWORD> before = ChildProcesses(L"cmd.exe");
  Item(L"miToolsDOSWindow")->Click();
  DWORD started = 0;
  // Pumps until a cmd.exe appears that was not in `before`.
  ASSERT_TRUE(PumpUntil([&] {
    for (DWORD id : ChildProcesses(L"cmd.exe"))
      if (!before.count(id)) started = id;
    return started != 0;
  }));
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, started);
  ASSERT_NE(process, nullptr);
  // The started window is ended and waited for, so it does not outlive the test.
  TerminateProcess(process, 0);
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
}

TEST_F(FilesTest, SendToOpensTheItemInTheWebViewAndTheShellCommandsShowNothingWhenRefused) {
  TfmMain& f = *form_;
  // One file is selected and the menu states updated before Send To is clicked.
  SelectOnly({IndexOf(L"e.bmp")});
  f.UpdateFileCommands();
  Item(L"miSendToBrowser")->Click();
  EXPECT_TRUE(f.IsWebView());
  ASSERT_FALSE(web::TTestEngine::Live().empty());
  // The web view is given the selected file's full path.
  EXPECT_EQ(web::TTestEngine::Live().front()->url, root_ + L"\\e.bmp");
  f.menus.miViewWebBrowser->Click();

  // The shell's searches and Run: the automation object refuses here, and nothing is shown.
  DialogAnswerer none({});
  // Called directly, the shell's automation object refuses each of the three methods.
  for (const wchar_t* kind : {L"FindFiles", L"FindComputer", L"FileRun"}) EXPECT_FALSE(files::ShellAppCommand(kind));
  Item(L"miToolsSearchFiles")->Click();
  Item(L"miToolsSearchComputers")->Click();
  f.menus.miFileRun->Click();
  PumpFor(200);
}

TEST_F(FilesTest, ClearRecentDocumentsEmptiesTheRecentList) {
  // The shell keeps the list in its registry key (Wine leaves the link files in the Recent
  // folder, Windows removes them too).
  const wchar_t* const kRecentDocs = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
  // True when the key opens and holds at least one value; a missing key counts as an empty list.
  auto listed = [&] {
    quarnel::win::RegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRecentDocs, 0, KEY_READ, key.put()) != ERROR_SUCCESS) return false;
    DWORD values = 0;
    RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                     nullptr);
    return values > 0;
  };
  // Adds a document first, so clearing has something to remove.
  SHAddToRecentDocs(SHARD_PATHW, (root_ + L"\\a.txt").c_str());
  ASSERT_TRUE(PumpUntil(listed)) << "the shell keeps recent documents";
  Item(L"miToolsClearRecent")->Click();
  // Waits until the key is gone or holds no values.
  EXPECT_TRUE(PumpUntil([&] { return !listed(); }));
}

}  // namespace
}  // namespace tolva::test
