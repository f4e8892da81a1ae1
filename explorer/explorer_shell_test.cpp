// The shell controls on real folders: tree, list and combo in step, typed addresses, folders
// that change or vanish, rename in place and shell verbs.
#include <shlwapi.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "explorer_fixture.h"
#include "testing/pump.h"
#include "win/failure_log.h"

namespace tolva::test {
namespace {

using quarnel::testing::PumpUntil;

std::wstring TreeSelectionPath(TfmMain& f) { return shell::FileSystemPath(f.tv2->SelectedFolder()); }

std::wstring ComboShown(TfmMain& f) { return f.cb2->ItemText(f.cb2->Selected()); }

HTREEITEM FindChild(HWND tree, HTREEITEM parent, const std::wstring& text) {
  for (HTREEITEM c = TreeView_GetChild(tree, parent); c; c = TreeView_GetNextSibling(tree, c)) {
    wchar_t buf[MAX_PATH] = L"";
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = c;
    item.pszText = buf;
    item.cchTextMax = MAX_PATH;
    TreeView_GetItem(tree, &item);
    if (text == buf) return c;
  }
  return nullptr;
}

// Until the list first drops down it holds the way to the shown folder alone (reading the
// desktop's folders and every drive costs a start-up dearly); dropped down, it gains them, and
// keeps them for the browses after, with the shown folder still the chosen entry.
TEST_F(ExplorerTest, TheAddressListGainsTheDrivesWhenItDropsDown) {
  TfmMain& f = *form_;
  const auto has_drive_z = [&] {
    for (int i = 0; i < f.cb2->ItemCount(); ++i)
      if (f.cb2->ItemText(i).find(L"Z:") != std::wstring::npos) return true;
    return false;
  };
  const int path_length = int(shell::Ancestry(f.nav.Current()).size());
  EXPECT_EQ(f.cb2->ItemCount(), path_length);
  EXPECT_EQ(f.cb2->Selected(), path_length - 1);
  EXPECT_FALSE(has_drive_z());

  f.cb2->DropDown();
  EXPECT_GT(f.cb2->ItemCount(), path_length);
  EXPECT_TRUE(has_drive_z());
  EXPECT_EQ(ComboShown(f), root_);
  SendMessageW(f.cb2->hwnd(), CB_SHOWDROPDOWN, FALSE, 0);

  f.lv2->Activate(IndexOf(L"alpha"));
  Settle();
  EXPECT_EQ(ComboShown(f), root_ + L"\\alpha");
  EXPECT_TRUE(has_drive_z());
  // The entry above the shown folder is its parent, drives listed or not.
  const int up = f.cb2->Selected() - 1;
  ASSERT_GE(up, 0);
  EXPECT_EQ(f.cb2->ItemText(up), root_);
}

// A start shows the list first: while the followers are held, only the list moves; released,
// the tree and the combo catch up with the last folder browsed.
TEST_F(ExplorerTest, HeldFollowersCatchUpWithTheLastFolderOnRelease) {
  TfmMain& f = *form_;
  f.nav.HoldFollowers(true);
  ASSERT_TRUE(f.nav.BrowsePath(root_ + L"\\beta"));
  ASSERT_TRUE(f.nav.BrowsePath(root_ + L"\\alpha"));
  EXPECT_EQ(ListFolder(), root_ + L"\\alpha");
  EXPECT_EQ(TreeSelectionPath(f), root_);
  EXPECT_EQ(ComboShown(f), root_);
  f.nav.HoldFollowers(false);
  EXPECT_EQ(TreeSelectionPath(f), root_ + L"\\alpha");
  EXPECT_EQ(ComboShown(f), root_ + L"\\alpha");
  // Released, a browse moves all three at once again.
  ASSERT_TRUE(f.nav.BrowsePath(root_));
  EXPECT_EQ(TreeSelectionPath(f), root_);
  EXPECT_EQ(ComboShown(f), root_);
}

TEST_F(ExplorerTest, TreeListAndComboFollowAChoiceInAnyOfThem) {
  TfmMain& f = *form_;
  EXPECT_EQ(TreeSelectionPath(f), root_);
  EXPECT_EQ(ComboShown(f), root_);

  // In the tree.
  HTREEITEM here = TreeView_GetSelection(f.tv2->hwnd());
  TreeView_Expand(f.tv2->hwnd(), here, TVE_EXPAND);
  HTREEITEM beta = FindChild(f.tv2->hwnd(), here, L"beta");
  ASSERT_NE(beta, nullptr);
  TreeView_SelectItem(f.tv2->hwnd(), beta);
  Settle();
  EXPECT_EQ(ListFolder(), root_ + L"\\beta");
  EXPECT_EQ(ComboShown(f), root_ + L"\\beta");

  // In the combo, typed.
  SetWindowTextW(f.cb2->Edit(), (root_ + L"\\alpha").c_str());
  Press(f.cb2->Edit(), VK_RETURN);
  EXPECT_EQ(ListFolder(), root_ + L"\\alpha");
  EXPECT_EQ(TreeSelectionPath(f), root_ + L"\\alpha");

  // In the combo, picked from the list: the parent entry.
  const int up = f.cb2->Selected() - 1;
  ASSERT_GE(up, 0);
  SendMessageW(f.cb2->hwnd(), CB_SETCURSEL, up, 0);
  SendMessageW(GetParent(f.cb2->hwnd()), WM_COMMAND, MAKEWPARAM(idcb2, CBN_SELENDOK), LPARAM(f.cb2->hwnd()));
  ASSERT_TRUE(PumpUntil([&] { return ListFolder() == root_; }));
  EXPECT_EQ(TreeSelectionPath(f), root_);

  // In the list: opening a folder item.
  f.lv2->Activate(IndexOf(L"alpha"));
  Settle();
  EXPECT_EQ(ListFolder(), root_ + L"\\alpha");
  EXPECT_EQ(TreeSelectionPath(f), root_ + L"\\alpha");
  EXPECT_EQ(ComboShown(f), root_ + L"\\alpha");

  f.menus.miViewUpOneLevel->Click();
  EXPECT_EQ(ListFolder(), root_);
  EXPECT_EQ(TreeSelectionPath(f), root_);
}

TEST_F(ExplorerTest, ListIconsAreTheShellsInADirectoryAndOnTheDesktop) {
  // In a directory icons are shared by type; on the desktop every item is asked for, since its
  // folders are the shell's special ones.
  TfmMain& f = *form_;
  for (const bool desktop : {false, true}) {
    if (desktop) {
      ASSERT_TRUE(f.nav.Browse(shell::DesktopPidl()));
    }
    Settle();
    ASSERT_GT(f.lv2->Count(), 0);
    for (int i = 0; i < f.lv2->Count(); ++i)
      EXPECT_EQ(f.lv2->ItemIcon(i), shell::IconIndex(f.lv2->ItemPidl(i), true)) << f.lv2->ItemName(i);
  }
}

TEST_F(ExplorerTest, TreeNodesShowTheShellsIconsForPlainAndMarkedFolders) {
  // Icons are filled in when a node is drawn; a plain folder takes the shared folder icon, a
  // folder marked as system (how customised folders are marked) asks the shell for its own.
  TfmMain& f = *form_;
  SetFileAttributesW((root_ + L"\\beta").c_str(), FILE_ATTRIBUTE_SYSTEM);
  HWND tree = f.tv2->hwnd();
  HTREEITEM here = TreeView_GetSelection(tree);
  TreeView_Expand(tree, here, TVE_EXPAND);
  Settle();
  for (const wchar_t* name : {L"alpha", L"beta"}) {
    HTREEITEM node = FindChild(tree, here, name);
    ASSERT_NE(node, nullptr) << name;
    TVITEMW item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = node;
    ASSERT_TRUE(TreeView_GetItem(tree, &item));
    const shell::Pidl pidl = shell::ParseAddress(root_ + L"\\" + name);
    EXPECT_EQ(item.iImage, shell::IconIndex(pidl, true, false)) << name;
    EXPECT_EQ(item.iSelectedImage, shell::IconIndex(pidl, true, true)) << name;
  }
  SetFileAttributesW((root_ + L"\\beta").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Closes the next message box of this thread and remembers its text.
std::wstring g_box_text;
BOOL CALLBACK FindBox(HWND h, LPARAM out) {
  wchar_t cls[16] = L"";
  GetClassNameW(h, cls, 16);
  if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(h)) {
    *reinterpret_cast<HWND*>(out) = h;
    return FALSE;
  }
  return TRUE;
}
void CALLBACK CloseMessageBox(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), &FindBox, LPARAM(&box));
  if (!box) return;
  KillTimer(nullptr, id);
  wchar_t text[512] = L"";
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  g_box_text = text;
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST_F(ExplorerTest, AFileSystemFolderListsWhatTheShellShows) {
  // Read straight from the directory, the list must still show the shell's names and kinds:
  // extensions as the shell shows them per type, folders with dots, no hidden files.
  TfmMain& f = *form_;
  const std::wstring dir = root_ + L"\\mixed";
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  CreateDirectoryW((dir + L"\\v1.2").c_str(), nullptr);
  const std::pair<const wchar_t*, std::string> files[] = {
      {L"Notes", "n"}, {L"UPPER.TXT", "four"}, {L"lower.txt", "x"}, {L"hidden.txt", "h"},
      {L"archive.zip", std::string("PK\5\6", 4) + std::string(18, '\0')}, {L"two.dots.doc", "d"}};
  for (const auto& [name, bytes] : files) {
    HANDLE h = CreateFileW((dir + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(h);
  }
  SetFileAttributesW((dir + L"\\hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
  {
    shell::ComPtr<IShellLinkW> link;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void()));
    link->SetPath((root_ + L"\\a.txt").c_str());
    shell::ComPtr<IPersistFile> file;
    ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void()));
    ASSERT_HRESULT_SUCCEEDED(file->Save((dir + L"\\shortcut.lnk").c_str(), TRUE));
  }
  BrowseTo(dir);

  std::vector<std::pair<std::wstring, bool>> shown;
  for (int i = 0; i < f.lv2->Count(); ++i) shown.emplace_back(f.lv2->ItemName(i), f.lv2->ItemIsFolder(i));
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(shown.front().second && shown.front().first == L"v1.2") << "folders come first";
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, ShellChildrenOf(shell::BindFolder(shell::ParseAddress(dir)).get()));
  EXPECT_EQ(IndexOf(L"hidden.txt"), -1);

  // Every item still reaches its own file through the shell.
  std::vector<std::wstring> paths;
  for (int i = 0; i < f.lv2->Count(); ++i) paths.push_back(f.lv2->ItemPath(i));
  std::sort(paths.begin(), paths.end());
  const std::vector<std::wstring> expected = {dir + L"\\Notes", dir + L"\\UPPER.TXT", dir + L"\\archive.zip",
                                              dir + L"\\lower.txt", dir + L"\\shortcut.lnk", dir + L"\\two.dots.doc",
                                              dir + L"\\v1.2"};
  std::vector<std::wstring> sorted_expected = expected;
  std::sort(sorted_expected.begin(), sorted_expected.end());
  EXPECT_EQ(paths, sorted_expected);

  // Details come from the directory too: size and type as the shell words them.
  f.menus.miViewDetails->Click();
  int upper = -1;
  for (int i = 0; i < f.lv2->Count(); ++i)
    if (f.lv2->ItemPath(i) == dir + L"\\UPPER.TXT") upper = i;
  ASSERT_GE(upper, 0);
  wchar_t text[128] = L"";
  ListView_GetItemText(f.lv2->hwnd(), upper, 1, text, 128);
  wchar_t one_kb[64] = L"";
  StrFormatKBSizeW(4, one_kb, 64);
  EXPECT_STREQ(text, one_kb);
  SHFILEINFOW fi{};
  SHGetFileInfoW((dir + L"\\UPPER.TXT").c_str(), 0, &fi, sizeof(fi), SHGFI_TYPENAME);
  ListView_GetItemText(f.lv2->hwnd(), upper, 2, text, 128);
  EXPECT_STREQ(text, fi.szTypeName);
}

TEST_F(ExplorerTest, AnAddressThatDoesNotExistIsReportedAndNothingMoves) {
  TfmMain& f = *form_;
  g_box_text.clear();
  const std::wstring nowhere = root_ + L"\\no such folder";
  SetWindowTextW(f.cb2->Edit(), nowhere.c_str());
  UINT_PTR timer = SetTimer(nullptr, 0, 50, &CloseMessageBox);
  Press(f.cb2->Edit(), VK_RETURN);
  KillTimer(nullptr, timer);
  EXPECT_EQ(g_box_text, shell::AddressNotFoundText(nowhere));
  EXPECT_EQ(ListFolder(), root_);
  EXPECT_EQ(ComboShown(f), root_);
}

TEST_F(ExplorerTest, TheListFollowsChangesInTheShownFolder) {
  TfmMain& f = *form_;
  HANDLE h = CreateFileW((root_ + L"\\new.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  EXPECT_TRUE(PumpUntil([&] { return IndexOf(L"new.txt") >= 0; }));
  EXPECT_EQ(f.lv2->Count(), 13);
  DeleteFileW((root_ + L"\\new.txt").c_str());
  EXPECT_TRUE(PumpUntil([&] { return IndexOf(L"new.txt") < 0; }));
}

// A change that leaves the same items (a file written in place) is read like any other: the
// written file shows its new size, the others theirs, and the selection and the view stay.
TEST_F(ExplorerTest, AFileWrittenInPlaceShowsItsNewSizeAndTheViewStays) {
  TfmMain& f = *form_;
  HWND list = f.lv2->hwnd();
  f.menus.miViewDetails->Click();
  Settle();
  auto size_of = [&](const wchar_t* name) {
    wchar_t text[64] = L"";
    ListView_GetItemText(list, IndexOf(name), 1, text, 64);
    return std::wstring(text);
  };
  const std::wstring other = size_of(L"c.doc");
  SelectOnly({IndexOf(L"a.txt"), IndexOf(L"d.doc")});
  const int count = f.lv2->Count();
  const std::wstring before = size_of(L"b.txt");
  HANDLE h = CreateFileW((root_ + L"\\b.txt").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  std::string bytes(5000, 'x');
  DWORD written = 0;
  WriteFile(h, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(h);
  EXPECT_TRUE(PumpUntil([&] { return size_of(L"b.txt") != before; })) << before;
  EXPECT_EQ(size_of(L"c.doc"), other);
  EXPECT_EQ(f.lv2->Count(), count);
  EXPECT_EQ(f.lv2->Selected(), (std::vector<int>{IndexOf(L"a.txt"), IndexOf(L"d.doc")}));
  // Replaced by a folder of the same name, an item is read anew, not kept from before.
  DeleteFileW((root_ + L"\\b.txt").c_str());
  CreateDirectoryW((root_ + L"\\b.txt").c_str(), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return IndexOf(L"b.txt") >= 0 && f.lv2->ItemIsFolder(IndexOf(L"b.txt")); }));
  EXPECT_EQ(size_of(L"b.txt"), L"");
  RemoveDirectoryW((root_ + L"\\b.txt").c_str());
}

// The folder watch rests while the list cannot be seen, and catches up when it can again.
TEST_F(ExplorerTest, TheFolderWatchRestsWhileTheListCannotBeSeen) {
  TfmMain& f = *form_;
  const struct {
    const char* while_;
    std::function<void()> hide, show;
    const wchar_t* added;
  } cases[] = {
      {"the web view", [&] { f.menus.miViewWebBrowser->Click(); }, [&] { f.menus.miViewWebBrowser->Click(); },
       L"\\while-web.txt"},
      {"minimised", [&] { ShowWindow(f.hwnd(), SW_MINIMIZE); }, [&] { ShowWindow(f.hwnd(), SW_RESTORE); },
       L"\\while-minimised.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.while_);
    c.hide();
    EXPECT_FALSE(f.lv2->Watching());
    CloseHandle(CreateFileW((root_ + c.added).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    quarnel::testing::PumpFor(700);  // the watch would have looked twice
    EXPECT_LT(IndexOf(c.added + 1), 0) << "the hidden list read its folder";
    c.show();
    EXPECT_TRUE(f.lv2->Watching());
    EXPECT_TRUE(PumpUntil([&] { return IndexOf(c.added + 1) >= 0; }, 2000));
  }
}

TEST_F(ExplorerTest, AChangeInTheFolderKeepsTheScrollPositionAndSelection) {
  // The folder is read again whenever something in it changes; a user scrolled far down must
  // not be thrown back to the top each time, in any view style, with or without a selection.
  TfmMain& f = *form_;
  const std::wstring dir = root_ + L"\\many";
  ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr));
  for (int i = 0; i < 400; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"\\item%03d.txt", i);
    CloseHandle(CreateFileW((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  BrowseTo(dir);
  HWND list = f.lv2->hwnd();
  TMenuItem* styles[] = {f.menus.miViewIcons, f.menus.miViewSmallIcons, f.menus.miViewList, f.menus.miViewDetails};
  for (int k = 0; k < 8; ++k) {
    TMenuItem* style = styles[k % 4];
    const bool select = k >= 4;
    style->Click();
    Settle();
    const int target = IndexOf(L"item300.txt");
    SelectOnly(select ? std::initializer_list<int>{target} : std::initializer_list<int>{});
    ListView_EnsureVisible(list, target, FALSE);
    Settle();
    // Icon views scroll by pixels, the list and details views by items.
    const bool icons = k % 4 < 2;
    auto where = [&] { return icons ? GetScrollPos(list, SB_VERT) : ListView_GetTopIndex(list); };
    const int before = where();
    ASSERT_GT(before, 0) << style->name;
    // A short name sorts first and moves every item on by one place, no more.
    const std::wstring added = dir + L"\\a" + std::to_wstring(k) + L".txt";
    CloseHandle(CreateFileW(added.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return IndexOf(added.substr(dir.size() + 1)) >= 0; })) << style->name;
    Settle();
    const int now = IndexOf(L"item300.txt");
    EXPECT_NEAR(where(), before, icons ? 0 : 1) << style->name << (select ? " with" : " without") << " a selection";
    EXPECT_EQ(f.lv2->Selected(), select ? std::vector<int>{now} : std::vector<int>{}) << style->name;
  }
}

TEST_F(ExplorerTest, SelectionCommandsAndASelectionKeptAcrossAChange) {
  TfmMain& f = *form_;
  auto names = [&] {
    std::vector<std::wstring> out;
    for (int i : f.lv2->Selected()) out.push_back(f.lv2->ItemName(i));
    return out;
  };
  f.menus.miEditSelectAll->Click();
  EXPECT_EQ(f.lv2->SelectedCount(), 12);
  SelectOnly({IndexOf(L"a.txt"), IndexOf(L"c.doc")});
  f.menus.miEditInvertSelection->Click();
  EXPECT_EQ(f.lv2->SelectedCount(), 10);
  EXPECT_FALSE(ListView_GetItemState(f.lv2->hwnd(), IndexOf(L"a.txt"), LVIS_SELECTED));

  // Items changed one by one (a drag over them) reach the window's commands once.
  int heard = 0;
  const auto original = f.lv2->on_selection;
  f.lv2->on_selection = [&] { ++heard, original(); };
  for (int i = 0; i < f.lv2->Count(); ++i) f.lv2->Select(i, false);
  Settle();
  EXPECT_EQ(heard, 1);
  EXPECT_FALSE(f.menus.miFileRename->enabled) << "the commands follow the last state";
  f.lv2->on_selection = original;

  // Read again after a change: few selected are picked one by one, most by selecting all and
  // taking back the rest; either way the same names stay selected and the first has the focus.
  const std::vector<std::wstring> cases[] = {
      {L"b.txt", L"d.doc"},
      {L"alpha", L"b.txt", L"d.doc", L"e.bmp", L"f.log", L"g.txt", L"h.ini", L"i.dat", L"j.xls"}};
  int n = 0;
  for (const auto& chosen : cases) {
    ListView_SetItemState(f.lv2->hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (const std::wstring& name : chosen) f.lv2->Select(IndexOf(name), true);
    Settle();
    const std::wstring added = L"new" + std::to_wstring(n++) + L".txt";
    CloseHandle(CreateFileW((root_ + L"\\" + added).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(PumpUntil([&] { return IndexOf(added) >= 0; }));
    EXPECT_EQ(names(), chosen);
    EXPECT_EQ(ListView_GetNextItem(f.lv2->hwnd(), -1, LVNI_FOCUSED), IndexOf(chosen.front()));
    EXPECT_EQ(f.PanelText(0), L" " + std::to_wstring(chosen.size()) + L" object(s) selected");
  }
}

TEST_F(ExplorerTest, TheListLeavesAFolderThatVanishes) {
  TfmMain& f = *form_;

  BrowseTo(root_ + L"\\beta");
  ASSERT_TRUE(RemoveDirectoryW((root_ + L"\\beta").c_str()));
  EXPECT_TRUE(PumpUntil([&] { return ListFolder() == root_; }));
  EXPECT_EQ(TreeSelectionPath(f), root_);
  EXPECT_EQ(ComboShown(f), root_);
  EXPECT_EQ(IndexOf(L"beta"), -1);
  EXPECT_EQ(FindChild(f.tv2->hwnd(), TreeView_GetSelection(f.tv2->hwnd()), L"beta"), nullptr);

  // Gone with its parent (moved elsewhere): the nearest folder that is left.
  ASSERT_TRUE(CreateDirectoryW((root_ + L"\\alpha\\deep").c_str(), nullptr));
  BrowseTo(root_ + L"\\alpha\\deep");
  ASSERT_TRUE(MoveFileW((root_ + L"\\alpha").c_str(), (Widen(temp_.path()) + L"\\moved").c_str()));
  EXPECT_TRUE(PumpUntil([&] { return ListFolder() == root_; }));
  EXPECT_EQ(IndexOf(L"alpha"), -1);
}

TEST_F(ExplorerTest, F2RenamesTheSelectedItemInPlace) {
  TfmMain& f = *form_;
  SelectOnly({IndexOf(L"a.txt")});
  SetFocus(f.lv2->hwnd());
  f.FormKeyUp(VK_F2);
  HWND edit = ListView_GetEditControl(f.lv2->hwnd());
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"renamed.txt");
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  ASSERT_TRUE(PumpUntil([&] { return GetFileAttributesW((root_ + L"\\renamed.txt").c_str()) != INVALID_FILE_ATTRIBUTES; }));
  EXPECT_EQ(GetFileAttributesW((root_ + L"\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(PumpUntil([&] { return IndexOf(L"renamed.txt") >= 0; }));
}

// The failure lines written while it lives.
struct FailureLines {
  std::vector<std::string> lines;
  FailureLines() {
    quarnel::win::SetFailureLog([this](const std::string& line) { lines.push_back(line); });
  }
  ~FailureLines() { quarnel::win::SetFailureLog({}); }
};

// The tree and the combo browse a moment after the notification that asked for it; what throws
// then is caught and logged by the window layer like any handler's failure, and Tolva goes on.
TEST_F(ExplorerTest, ADeferredBrowseThatThrowsIsLoggedAndTolvaGoesOn) {
  TfmMain& f = *form_;
  HWND tree = f.tv2->hwnd();
  const auto keep = f.nav.on_folder_changed;
  // Names the folder it refuses, so the line tells which browse failed.
  const auto refuse = [&] {
    const std::wstring name = PathFindFileNameW(shell::FileSystemPath(f.nav.Current()).c_str());
    throw std::runtime_error("refused " + std::string(name.begin(), name.end()));
  };
  FailureLines failures;
  const auto logged = [&](const std::string& line) {
    return std::find(failures.lines.begin(), failures.lines.end(), line) != failures.lines.end();
  };

  // The combo: the parent entry picked from the list.
  BrowseTo(root_ + L"\\alpha");
  f.nav.on_folder_changed = refuse;
  const int up = f.cb2->Selected() - 1;
  ASSERT_GE(up, 0);
  SendMessageW(f.cb2->hwnd(), CB_SETCURSEL, up, 0);
  SendMessageW(GetParent(f.cb2->hwnd()), WM_COMMAND, MAKEWPARAM(idcb2, CBN_SELENDOK), LPARAM(f.cb2->hwnd()));
  EXPECT_TRUE(PumpUntil([&] { return logged("window message handler failed: refused tree"); }))
      << ::testing::PrintToString(failures.lines);
  EXPECT_EQ(ListFolder(), root_);

  // The tree: the shown folder renamed in place, the edit ended by moving the focus away, then
  // the folder shown under its new name.
  f.nav.on_folder_changed = keep;
  BrowseTo(root_ + L"\\alpha");
  f.nav.on_folder_changed = refuse;
  HWND edit = TreeView_EditLabel(tree, TreeView_GetSelection(tree));
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"gamma");
  SetFocus(f.lv2->hwnd());
  EXPECT_EQ(TreeView_GetEditControl(tree), nullptr);
  EXPECT_TRUE(PumpUntil([&] { return logged("window message handler failed: refused gamma"); }))
      << ::testing::PrintToString(failures.lines);
  EXPECT_NE(GetFileAttributesW((root_ + L"\\gamma").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ListFolder(), root_ + L"\\gamma");
  EXPECT_EQ(TreeSelectionPath(f), root_ + L"\\gamma");

  f.nav.on_folder_changed = keep;
  EXPECT_TRUE(IsWindow(f.hwnd()));
}

// Enter ends the edit of the shown folder's name in the tree; the view then follows the folder
// to its new name.
TEST_F(ExplorerTest, TheShownFolderRenamedInTheTreeWithEnterStaysShownUnderItsNewName) {
  TfmMain& f = *form_;
  HWND tree = f.tv2->hwnd();
  BrowseTo(root_ + L"\\beta");
  SetFocus(tree);
  HWND edit = TreeView_EditLabel(tree, TreeView_GetSelection(tree));
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"delta");
  Press(edit, VK_RETURN);
  EXPECT_TRUE(PumpUntil([&] { return ListFolder() == root_ + L"\\delta"; })) << ListFolder();
  Settle();
  EXPECT_EQ(ListFolder(), root_ + L"\\delta");
  EXPECT_EQ(TreeSelectionPath(f), root_ + L"\\delta");
  EXPECT_NE(GetFileAttributesW((root_ + L"\\delta").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(ExplorerTest, ShellVerbsRunOnTheSelection) {
  TfmMain& f = *form_;
  ASSERT_TRUE(OpenClipboard(f.hwnd()));
  EmptyClipboard();
  CloseClipboard();
  SelectOnly({IndexOf(L"b.txt"), IndexOf(L"c.doc")});
  ASSERT_TRUE(f.lv2->InvokeVerbOnSelection("copy"));
  Settle();
  f.UpdateFileCommands();
  EXPECT_TRUE(f.menus.miEditPaste->enabled) << "the shell's copy put the files on the clipboard";
}

TEST_F(ExplorerTest, AFolderThatCannotBeShownLeavesTheListAsItWas) {
  TfmMain& f = *form_;
  EXPECT_FALSE(f.nav.BrowsePath(root_ + L"\\a.txt")) << "a file is no folder";
  EXPECT_FALSE(f.nav.BrowsePath(root_ + L"\\missing"));
  EXPECT_FALSE(f.nav.Browse(shell::Pidl()));
  EXPECT_EQ(ListFolder(), root_);
  EXPECT_EQ(f.lv2->Count(), 12);
  EXPECT_TRUE(f.lv2->ReadError().empty());
}

TEST_F(ExplorerTest, RefreshReadsTheTreeAndTheListAgain) {
  TfmMain& f = *form_;
  CreateDirectoryW((root_ + L"\\gamma").c_str(), nullptr);
  f.menus.miViewRefresh->Click();
  Settle();
  EXPECT_GE(IndexOf(L"gamma"), 0);
  HTREEITEM here = TreeView_GetSelection(f.tv2->hwnd());
  EXPECT_EQ(TreeSelectionPath(f), root_);
  TreeView_Expand(f.tv2->hwnd(), here, TVE_EXPAND);
  EXPECT_NE(FindChild(f.tv2->hwnd(), here, L"gamma"), nullptr);
}

}  // namespace
}  // namespace tolva::test
