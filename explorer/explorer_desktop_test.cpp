// The desktop in the file list: its folders' files read from the directories, the shell's own
// items from the shell, shown as the shell itself would show them.
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <vector>

#include "explorer_fixture.h"
#include "testing/pump.h"

namespace tolva::test {
namespace {

using quarnel::testing::PumpUntil;

// Files placed in a desktop folder for one test, and removed afterwards whatever happens: the
// desktop is shared by every test of the run.
class DesktopFiles {
 public:
  explicit DesktopFiles(int csidl) {
    wchar_t path[MAX_PATH] = L"";
    SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    dir_ = path;
  }
  ~DesktopFiles() {
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      SetFileAttributesW(it->c_str(), FILE_ATTRIBUTE_NORMAL);
      if (!DeleteFileW(it->c_str())) RemoveDirectoryW(it->c_str());
    }
  }
  std::wstring File(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    const std::wstring path = Made(name);
    CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    SetFileAttributesW(path.c_str(), attributes);
    return path;
  }
  std::wstring Folder(const std::wstring& name) {
    const std::wstring path = Made(name);
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
  }
  const std::wstring& dir() const { return dir_; }

 private:
  std::wstring Made(const std::wstring& name) {
    made_.push_back(dir_ + L"\\" + name);
    return made_.back();
  }
  std::wstring dir_;
  std::vector<std::wstring> made_;
};

TEST_F(ExplorerTest, TheDesktopShowsItsFolderAsTheShellDoes) {
  // The desktop's files are read from its folder, its own items (the computer...) from the
  // shell: together, the same names, kinds, icons and order the shell gives.
  TfmMain& f = *form_;
  DesktopFiles desk(CSIDL_DESKTOPDIRECTORY);
  ASSERT_FALSE(desk.dir().empty());
  const std::wstring notes = desk.File(L"notes.txt");
  desk.File(L"Plan.DOC");
  desk.File(L"README");
  desk.File(L"secret.txt", FILE_ATTRIBUTE_HIDDEN);
  desk.Folder(L"Projects");
  desk.Folder(L"v2.0");
  {
    shell::ComPtr<IShellLinkW> link;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void()));
    link->SetPath((root_ + L"\\a.txt").c_str());
    shell::ComPtr<IPersistFile> file;
    ASSERT_HRESULT_SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void()));
    const std::wstring path = desk.File(L"to a.lnk");
    ASSERT_HRESULT_SUCCEEDED(file->Save(path.c_str(), TRUE));
  }
  ASSERT_TRUE(f.nav.Browse(shell::DesktopPidl()));
  Settle();

  std::vector<std::pair<std::wstring, bool>> shown;
  for (int i = 0; i < f.lv2->Count(); ++i) shown.emplace_back(f.lv2->ItemName(i), f.lv2->ItemIsFolder(i));
  // Folders first, each group by name.
  for (std::size_t i = 1; i < shown.size(); ++i) {
    const auto& a = shown[i - 1];
    const auto& b = shown[i];
    EXPECT_TRUE(a.second > b.second ||
                (a.second == b.second && CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.first.c_str(), -1,
                                                        b.first.c_str(), -1) != CSTR_GREATER_THAN))
        << a.first << " before " << b.first;
  }
  std::vector<std::pair<std::wstring, bool>> sorted = shown;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, ShellChildrenOf(shell::DesktopFolder().get()));
  EXPECT_EQ(IndexOf(L"secret.txt"), -1);
  EXPECT_GE(IndexOf(L"to a"), 0) << "a shortcut shows without its extension";

  // Every item reaches its own item through the shell, with the shell's icon; the files and
  // folders are those of the desktop folder.
  int in_folder = 0;
  for (int i = 0; i < f.lv2->Count(); ++i) {
    const shell::Pidl pidl = f.lv2->ItemPidl(i);
    ASSERT_TRUE(pidl) << f.lv2->ItemName(i);
    EXPECT_EQ(shell::DisplayName(pidl, SHGDN_INFOLDER), f.lv2->ItemName(i));
    EXPECT_EQ(f.lv2->ItemIcon(i), shell::IconIndex(pidl, true)) << f.lv2->ItemName(i);
    const std::wstring path = f.lv2->ItemPath(i);
    if (path.rfind(desk.dir() + L"\\", 0) == 0) {
      ++in_folder;
      EXPECT_TRUE(f.lv2->ItemIsFileSystem(i));
    }
  }
  EXPECT_EQ(in_folder, 6);
  EXPECT_EQ(f.lv2->ItemPath(IndexOf(L"notes.txt")), notes);

  // A change in the desktop folder shows.
  desk.File(L"later.txt");
  EXPECT_TRUE(PumpUntil([&] { return IndexOf(L"later.txt") >= 0; }));
}

TEST_F(ExplorerTest, TheDesktopListsTheCommonDesktopsFilesToo) {
  TfmMain& f = *form_;
  DesktopFiles common(CSIDL_COMMON_DESKTOPDIRECTORY);
  ASSERT_FALSE(common.dir().empty());
  const std::wstring shared = common.File(L"shared notes.txt");
  ASSERT_TRUE(f.nav.Browse(shell::DesktopPidl()));
  Settle();
  const int i = IndexOf(L"shared notes.txt");
  ASSERT_GE(i, 0);
  EXPECT_EQ(f.lv2->ItemPath(i), shared);
  EXPECT_FALSE(f.lv2->ItemIsFolder(i));
  EXPECT_EQ(f.lv2->ItemIcon(i), shell::IconIndex(f.lv2->ItemPidl(i), true));
}

}  // namespace
}  // namespace tolva::test
