/*
 * Builds and shows the bar's start menu from a hidden, zero-sized popup tool window. A
 * kOpenStartMenu request is answered at once by posting kOpenPosted back to the same window, so
 * the sender is let go before OpenMenu enters the modal TrackPopupMenu loop. OpenMenu walks each
 * configured folder through the recursive AddFolder into a win::MenuTree, adds "Run...", assigns
 * ids and builds the popup. Once tracking returns, it clicks the chosen item. open_ and shown_ are
 * set only while the menu is tracked, and the destructor ends a menu that is still open.
 */
#include "menu_stand_in.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>

#include "core/handles.h"
#include "plugin/quarnapi.h"
#include "plugin_module.h"
#include "win/module.h"

namespace quarnel::bar {

namespace {

// The request arrives sent; the menu opens once it has been answered.
constexpr UINT kOpenPosted = WM_APP + 0x100;
// Groups within groups this deep, and this many entries a menu, are as far as a menu can go.
constexpr int kMaxDepth = 8;
// Folders and files are counted together and checked after each entry is sorted into one of them,
// so a directory stops being read at 400 entries and the rest never appear.
constexpr std::size_t kMaxEntries = 400;

// Gives an empty path when the shell cannot resolve the folder; AddFolder then reads nothing and
// shows "(Empty)".
std::wstring KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = L"";
  return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)) ? path : L"";
}

// Compares case-insensitively under the user's locale and serves as the strict ordering for
// std::sort.
bool LessNoCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), int(a.size()), b.c_str(), int(b.size())) ==
         CSTR_LESS_THAN;
}

// What the menu shows for a file: shortcuts without their extension.
std::wstring ItemCaption(const std::wstring& name) {
  // dot > 0 keeps a name that is only an extension, such as ".lnk", whole; "Chess.url" becomes
  // "Chess", while "zeta.txt" stays as it is.
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) {
    std::wstring ext = name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::towlower);
    if (ext == L".lnk" || ext == L".url" || ext == L".pif") return name.substr(0, dot);
  }
  return name;
}

// "&" in a file name is a character, not a mnemonic marker.
std::wstring MenuText(std::wstring text) {
  // i += 2 steps past both the inserted and the original "&", so each one is doubled once: "Notes
  // & Plans" gives "Notes && Plans".
  for (std::size_t i = 0; (i = text.find(L'&', i)) != std::wstring::npos; i += 2) text.insert(i, 1, L'&');
  return text;
}

// The system's run dialog is exported by ordinal only.
using RunFileDlgFn = void(WINAPI*)(HWND, HICON, LPCWSTR, LPCWSTR, LPCWSTR, UINT);

}  // namespace

TQuarnMenu::TQuarnMenu(std::vector<Folder> folders) : folders_(std::move(folders)) {
  win::WindowSpec spec;
  // The class name doubles as the caption; the start button and the tests find the window by this
  // class name.
  spec.class_name = win::WideText(kMenuWindowClass);
  spec.caption = win::WideText(kMenuWindowClass);
  spec.style = WS_POPUP;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.width = spec.height = 0;
  Create(spec);
}

TQuarnMenu::~TQuarnMenu() {
  // Ends a menu still being tracked, so TrackPopupMenu does not go on using this window after it
  // is gone.
  if (open_) EndMenu();
}

std::vector<TQuarnMenu::Folder> TQuarnMenu::ProgramFolders() {
  return {{L"Programs", KnownFolder(CSIDL_PROGRAMS)}, {L"All Users Programs", KnownFolder(CSIDL_COMMON_PROGRAMS)}};
}

void TQuarnMenu::AddFolder(win::MenuItem& parent, const std::wstring& path, int depth) {
  std::vector<std::wstring> folders, files;
  WIN32_FIND_DATAW fd;
  // At depth 8 the folder is not read and shows "(Empty)"; the root call is depth 0.
  if (!path.empty() && depth < kMaxDepth) {
    win::FindHandle find(FindFirstFileW((path + L"\\*").c_str(), &fd));
    if (find.get() != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = fd.cFileName;
        if (name == L"." || name == L".." || (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
          continue;
        // Any name ending in ".ini" in any case is dropped; the size check keeps a name that is
        // just ".ini".
        if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".ini") == 0) continue;  // desktop.ini
        (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? folders : files).push_back(name);
      } while (folders.size() + files.size() < kMaxEntries && FindNextFileW(find.get(), &fd));
    }
  }
  // Folders and files are sorted apart and added folders first, so groups always precede items.
  std::sort(folders.begin(), folders.end(), LessNoCase);
  std::sort(files.begin(), files.end(), LessNoCase);
  for (const std::wstring& f : folders) {
    win::MenuItem* group = parent.Add(L"", MenuText(f));
    AddFolder(*group, path + L"\\" + f, depth + 1);
  }
  for (const std::wstring& f : files) {
    win::MenuItem* item = parent.Add(L"", MenuText(ItemCaption(f)));
    const std::wstring full = path + L"\\" + f;
    // The full path is captured by value, because the item is clicked only after the tree has been
    // built and tracking has ended.
    item->on_click = [full] { StartItem(full); };
  }
  // This also happens when every entry was filtered out or the folder could not be opened.
  if (parent.items.empty()) parent.Add(L"", L"(Empty)")->enabled = false;
}

bool TQuarnMenu::StartItem(const std::wstring& path) {
  // The item's own folder becomes the working folder; a path without a backslash uses itself,
  // because substr with npos keeps everything.
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", path.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
  // ShellExecuteW reports success as a value above 32; anything lower is an error code and is
  // logged at level 2.
  if (result > 32) return true;
  SendDebugMessage(kDebugName, ("Could not start " + win::Narrow(path) + " (" + std::to_string(result) + ")").c_str(), 2);
  return false;
}

void TQuarnMenu::ShowRunDialog(HWND owner) {
  win::ModuleHandle shell32(LoadLibraryW(L"shell32.dll"));
  if (!shell32.get()) return;
  // When the export cannot be found, nothing is shown.
  if (auto run = win::GetProc<RunFileDlgFn>(shell32.get(), MAKEINTRESOURCEA(61)))
    run(owner, nullptr, nullptr, nullptr, nullptr, 0);
}

void TQuarnMenu::OpenMenu(int x, int y) {
  SendDebugMessage(kDebugName, ("Start menu at " + std::to_string(x) + "," + std::to_string(y)).c_str(), 1);
  // A request that arrives while a menu is tracked is logged above and then dropped.
  if (open_) return;  // one menu at a time; the open one stays
  win::MenuTree tree;
  for (const Folder& f : folders_) AddFolder(*tree.Root().Add(L"", MenuText(f.caption)), f.path);
  tree.Root().AddSeparator();
  tree.Root().Add(L"miRun", L"&Run...")->on_click = [this] { ShowRunDialog(hwnd()); };
  // Ids are assigned before the popup is built, so the command that TrackPopupMenu returns can be
  // mapped back with FindById.
  tree.AssignIds();
  win::MenuHandle menu(win::MenuTree::BuildPopup(tree.Root()));
  // A menu of a window that is not in front does not close when the user clicks elsewhere.
  SetForegroundWindow(hwnd());
  open_ = true;
  shown_ = menu.get();
  // With TPM_RETURNCMD, the chosen id comes back as the result instead of a WM_COMMAND; it is 0
  // when the menu is dismissed.
  const UINT id = UINT(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y,
                                      0, hwnd(), nullptr));
  shown_ = nullptr;
  open_ = false;
  PostMessageW(hwnd(), WM_NULL, 0, 0);
  // The click runs after open_ is cleared, so an item that opens the Run dialog or starts a
  // program does so with no menu open; the tree lives until the end of this function.
  if (id)
    if (win::MenuItem* item = tree.FindById(id)) item->Click();
}

LRESULT TQuarnMenu::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kOpenStartMenu:
      // Returning 0 at once releases a sender on another thread or process before the modal menu
      // loop starts.
      PostMessageW(hwnd(), kOpenPosted, wp, lp);
      return 0;
    case kOpenPosted:
      OpenMenu(int(wp), int(lp));
      return 0;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace quarnel::bar
