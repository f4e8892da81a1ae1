/*
 * Backs the explorer tests: SetUp builds a temporary folder with two sub-folders and ten four-byte
 * files, then shows a main window browsed to it, and TearDown destroys that window before settling
 * the queue and releasing OLE. The helpers drive the window through its real message queue and
 * settle after each step. The window searches share one WindowSearch record, passed to each
 * callback through its LPARAM.
 */
#include "explorer_fixture.h"

#include <algorithm>

#include "testing/pump.h"
#include "testing/settings.h"
#include "web/test_engine.h"

namespace tolva::test {

std::wstring Widen(const std::string& s) {
  std::wstring out(s.size() + 1, L'\0');
  // An ANSI string never needs more wide characters than it has bytes, so the buffer is big
  // enough. The result is cut to the count actually written, and an empty or failed conversion
  // gives 0, which leaves an empty string.
  out.resize(std::size_t(MultiByteToWideChar(CP_ACP, 0, s.c_str(), int(s.size()), out.data(), int(out.size()))));
  return out;
}

CleanTolvaStore::CleanTolvaStore() { quarnel::testing::ClearSettingsModule("Tolva"); }
CleanTolvaStore::~CleanTolvaStore() { quarnel::testing::ClearSettingsModule("Tolva"); }

namespace {

struct WindowSearch {
  DWORD pid, not_pid;
  int id;
  HWND found;
};

BOOL CALLBACK MatchTolvaWindow(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  wchar_t cls[32] = L"";
  GetClassNameW(h, cls, 32);
  DWORD owner = 0;
  GetWindowThreadProcessId(h, &owner);
  // With `pid` set, windows of other processes are skipped; with `pid` 0, only windows of
  // `not_pid` are skipped. Returning FALSE stops the walk at the first match.
  if (lstrcmpW(cls, L"TfmMain") != 0 || (s->pid ? owner != s->pid : owner == s->not_pid)) return TRUE;
  s->found = h;
  return FALSE;
}

BOOL CALLBACK MatchId(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  if (GetDlgCtrlID(h) != s->id) return TRUE;
  s->found = h;
  return FALSE;
}

}  // namespace

HWND TolvaWindowOf(DWORD pid, DWORD not_pid) {
  WindowSearch s{pid, not_pid, 0, nullptr};
  EnumWindows(&MatchTolvaWindow, LPARAM(&s));
  return s.found;
}

HWND DescendantById(HWND top, int id) {
  WindowSearch s{0, 0, id, nullptr};
  EnumChildWindows(top, &MatchId, LPARAM(&s));
  return s.found;
}

std::vector<std::wstring> BuiltCaptions(const TMenuItem& parent) {
  std::vector<std::wstring> out;
  HMENU menu = TMenuTree::BuildPopup(parent);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = L"";
    GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
    out.push_back(text);
  }
  DestroyMenu(menu);
  return out;
}

void ExplorerTest::SetUp() {
  OleInitialize(nullptr);
  root_ = Widen(temp_.path()) + L"\\tree";
  CreateDirectoryW(root_.c_str(), nullptr);
  CreateDirectoryW((root_ + L"\\alpha").c_str(), nullptr);
  CreateDirectoryW((root_ + L"\\beta").c_str(), nullptr);
  for (const wchar_t* name : {L"a.txt", L"b.txt", L"c.doc", L"d.doc", L"e.bmp", L"f.log", L"g.txt", L"h.ini",
                              L"i.dat", L"j.xls"}) {
    HANDLE f = CreateFileW((root_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, "data", 4, &written, nullptr);
    CloseHandle(f);
  }
  // The file view's tests keep the web tabs on the scripted engine.
  form_ = std::make_unique<TfmMain>(std::make_unique<TRunSettings>(), web::TTestEngine::Factory());
  form_->Show(SW_SHOWNORMAL);
  BrowseTo(root_);
}

void ExplorerTest::TearDown() {
  form_.reset();
  Settle();
  OleUninitialize();
}

void ExplorerTest::Settle() {
  quarnel::testing::PumpUntil([] {
    MSG m;
    // The wait ends once no message of any kind is left queued.
    return !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
  }, 3000);
}

void ExplorerTest::Press(HWND target, WORD key) {
  PostMessageW(target, WM_KEYDOWN, key, 1);
  // The key-up lParam sets the previous-state and transition bits with a repeat count of 1, as a
  // real release does.
  PostMessageW(target, WM_KEYUP, key, LPARAM(0xC0000001));
  Settle();
}

void ExplorerTest::BrowseTo(const std::wstring& path) {
  ASSERT_TRUE(form_->nav.BrowsePath(path)) << "cannot browse";
  Settle();
}

std::wstring ExplorerTest::ListFolder() const { return shell::FileSystemPath(form_->lv2->Folder()); }

int ExplorerTest::IndexOf(const std::wstring& name) const { return form_->lv2->Find(name); }

void ExplorerTest::SelectOnly(std::initializer_list<int> items) {
  // Index -1 applies the state to every item, so any earlier selection and focus are cleared
  // before the chosen items are selected.
  ListView_SetItemState(form_->lv2->hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  for (int i : items) form_->lv2->Select(i, true);
  Settle();
}

std::vector<std::pair<std::wstring, bool>> ShellChildrenOf(IShellFolder* folder) {
  std::vector<std::pair<std::wstring, bool>> out;
  shell::ComPtr<IEnumIDList> items;
  if (!folder || folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, items.put()) != S_OK) return out;
  LPITEMIDLIST raw = nullptr;
  while (items->Next(1, &raw, nullptr) == S_OK) {
    shell::Pidl child(raw);
    LPCITEMIDLIST id = child.get();
    // An item that is both a folder and a stream counts as a file, not a folder.
    SFGAOF attrs = SFGAO_FOLDER | SFGAO_STREAM;
    folder->GetAttributesOf(1, &id, &attrs);
    out.emplace_back(shell::ChildName(folder, id, SHGDN_INFOLDER), (attrs & SFGAO_FOLDER) && !(attrs & SFGAO_STREAM));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace tolva::test
