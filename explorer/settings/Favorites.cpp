/*
 * Builds and runs the explorer's Favorites menu from a folder of .url shortcut files.
 * RebuildFavoritesMenu only picks the folder (the system Favorites folder in web view, else the
 * private folder, created if missing) and marks the menu due. EnsureBuilt then replaces everything
 * after the first two items with a sorted tree of subfolders and entries, recycling menu ids. Each
 * entry's file is kept in files_, and EnsureHint reads the shortcut's address into the entry's
 * hint, cached by path and last-write time. Adding and organizing go through a system dialog or a
 * written shortcut, then mark the menu due again.
 */
#include "settings/Favorites.h"

#include <exdisp.h>
#include <shlobj.h>

#include <algorithm>

#include "core/handles.h"
#include "fmMain.h"
#include "settings/ShortcutFile.h"
#include "web/WebView.h"
#include "win/failure_log.h"

namespace tolva {

namespace {

std::wstring WithSlash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool EndsWithUrl(const std::wstring& name) {
  // Case-insensitive ordinal compare of the last four characters, so "A.URL" also counts.
  return name.size() >= 4 && CompareStringOrdinal(name.c_str() + name.size() - 4, 4, L".url", 4, TRUE) == CSTR_EQUAL;
}

// Case-insensitive order, used for both folders and files.
bool SortedBefore(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) < 0; }

// Collects every non-zero id in the subtree, depth first.
void CollectIds(const TMenuItem& item, std::vector<UINT>& ids) {
  if (item.id) ids.push_back(item.id);
  for (const auto& child : item.items) CollectIds(*child, ids);
}

// Fills only items without an id, taking from the back of the spare list until it runs out.
void GiveIds(TMenuItem& item, std::vector<UINT>& spare) {
  if (!item.id && !spare.empty()) {
    item.id = spare.back();
    spare.pop_back();
  }
  for (auto& child : item.items) GiveIds(*child, spare);
}

// The system's helper object for the Add Favorite dialog and the import/export wizard.
quarnel::win::ComPtr<IShellUIHelper> ShellUIHelper() {
  quarnel::win::ComPtr<IShellUIHelper> helper;
  // Returns an empty pointer on failure; each caller tests it before use.
  if (FAILED(CoCreateInstance(CLSID_ShellUIHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IShellUIHelper,
                              helper.put_void())))
    return {};
  return helper;
}

}  // namespace

TFavorites::TFavorites(TfmMain& fm) : fm_(fm) {}

// Changing the folder marks the menu for rebuilding at once.
void TFavorites::SetPrivateFolder(const std::wstring& folder) {
  fm_.PrivateFavoritesFolder = folder;
  RebuildFavoritesMenu();
}

void TFavorites::RebuildFavoritesMenu() {
  TfmMain& f = fm_;
  if (f.IsWebView()) {
    wchar_t path[MAX_PATH] = L"";
    f.FavoritesFolder = SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_FAVORITES, nullptr, SHGFP_TYPE_CURRENT, path))
                            ? path : L"";
  } else {
    if (GetFileAttributesW(f.PrivateFavoritesFolder.c_str()) == INVALID_FILE_ATTRIBUTES)
      CreateDirectoryW(f.PrivateFavoritesFolder.c_str(), nullptr);
    f.FavoritesFolder = f.PrivateFavoritesFolder;
  }
  // The menu is built lazily by the next EnsureBuilt, so several calls in a row cost one build.
  due_ = true;
}

void TFavorites::EnsureBuilt() {
  if (!due_) return;
  due_ = false;
  ++Builds;
  // The first two items are fixed; everything from index 2 on is rebuilt.
  TMenuItem* menu = fm_.menus.miFavorites;
  // The ids of the old part serve the new one, so rebuilding never runs the ids out.
  for (std::size_t i = 2; i < menu->items.size(); ++i) CollectIds(*menu->items[i], spare_ids_);
  if (menu->items.size() > 2) menu->items.erase(menu->items.begin() + 2, menu->items.end());
  files_.clear();
  menu->AddSeparator();
  built_from_ = fm_.FavoritesFolder;
  if (!built_from_.empty()) AddFolderToMenu(menu, built_from_);
  // Only the separator was added (it is item 2), so the folder gave nothing.
  if (menu->items.size() == 3) menu->Add(L"miFavoritesEmpty", L"( Empty )")->enabled = false;
  for (std::size_t i = 2; i < menu->items.size(); ++i) GiveIds(*menu->items[i], spare_ids_);
  fm_.menus.MainMenu.AssignIds();
}

void TFavorites::AddFolderToMenu(TMenuItem* menu, const std::wstring& folder_text, int depth) {
  const std::wstring folder = WithSlash(folder_text);
  std::vector<std::wstring> folders, files;
  WIN32_FIND_DATAW fd;
  if (const quarnel::win::FindHandle find(FindFirstFileExW((folder + L"*.*").c_str(), FindExInfoBasic, &fd,
                                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
      find) {
    do {
      const std::wstring name = fd.cFileName;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Links to folders (Unix directory links look like folders) could lead round in a circle.
        if (name[0] != L'.' && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) folders.push_back(name);
      } else if (!(fd.dwFileAttributes & 0x8 /* volume label */) && EndsWithUrl(name)) {
        files.push_back(name);
      }
    } while (FindNextFileW(find.get(), &fd));
  }
  std::sort(folders.begin(), folders.end(), SortedBefore);
  std::sort(files.begin(), files.end(), SortedBefore);
  const std::size_t before = menu->items.size();
  // Below kMaxDepth no further subfolders are listed, though files still are.
  if (depth < kMaxDepth)
    for (const std::wstring& name : folders) {
      TMenuItem* sub = menu->Add(L"miFavoritesFolder", MenuText(name));
      AddFolderToMenu(sub, folder + name, depth + 1);
    }
  for (const std::wstring& name : files) {
    TMenuItem* entry = menu->Add(L"miFavoritesEntry", FavoriteCaption(name));
    files_[entry] = folder + name;
    // The click looks up the entry's file in files_ at that time, through EnsureHint.
    entry->on_click = [this, entry] { OpenFavorite(entry); };
    if (EagerHints) EnsureHint(entry);
  }
  // An empty subfolder gets a disabled placeholder; the top level gets its own in EnsureBuilt.
  if (menu->items.size() == before && depth > 0) menu->Add(L"miFavoritesEmpty", L"( Empty )")->enabled = false;
}

std::wstring TFavorites::EntryFile(const TMenuItem* entry) const {
  auto it = files_.find(entry);
  return it == files_.end() ? std::wstring() : it->second;
}

void TFavorites::EnsureHint(TMenuItem* entry) {
  const std::wstring file = EntryFile(entry);
  if (file.empty()) return;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A missing or unreadable file clears the hint but leaves any cache entry in place.
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) {
    entry->hint.clear();
    return;
  }
  auto it = cache_.find(file);
  // Reread when not cached or when the write time differs in either direction.
  if (it == cache_.end() || CompareFileTime(&it->second.written, &data.ftLastWriteTime) != 0) {
    ++FilesRead;
    it = cache_.insert_or_assign(file, Cached{data.ftLastWriteTime, ReadShortcutUrl(file)}).first;
  }
  entry->hint = it->second.url;
}

void TFavorites::OpenFavorite(TMenuItem* entry) {
  EnsureHint(entry);
  // The hint is the shortcut's address, read afresh if the file changed.
  const std::wstring target = entry->hint;
  TfmMain& f = fm_;
  if (f.IsWebView()) {
    f.OpenAddress(target);
    return;
  }
  // Outside web view the address is a file path. Its folder is browsed and the file selected:
  // "C:\a\b.txt" browses "C:\a", and "C:\x.txt" browses "C:\".
  const auto slash = target.find_last_of(L'\\');
  if (slash == std::wstring::npos) return;
  std::wstring folder = target.substr(0, slash + 1);
  if (folder.size() > 3) folder.pop_back();  // "C:\" keeps its backslash, other folders lose it
  if (!f.nav.BrowsePath(folder)) return;
  auto& list = *f.lv2;
  // Every item whose path matches case-insensitively is selected and focused.
  for (int i = 0; i < list.Count(); ++i)
    if (lstrcmpiW(list.ItemPath(i).c_str(), target.c_str()) == 0) {
      list.Select(i, true);
      list.Focus(i);
    }
  SetFocus(list.hwnd());
}

void TFavorites::AddToFavorites() {
  TfmMain& f = fm_;
  if (f.IsWebView()) {
    web::TWebEngine* e = f.Web().ActiveEngine();
    // With no active engine the address is empty and nothing is added.
    const std::wstring title = e ? e->LocationName() : L"", address = e ? e->LocationURL() : L"";
    if (!address.empty())
      if (auto helper = ShellUIHelper()) {
        BSTR url = SysAllocString(address.c_str());
        VARIANT name;
        VariantInit(&name);
        name.vt = VT_BSTR;
        name.bstrVal = SysAllocString(title.c_str());
        // The BSTR and the VARIANT are freed after the call whatever it returns.
        helper->AddFavorite(url, &name);
        VariantClear(&name);
        SysFreeString(url);
      }
  } else {
    const int i = f.FirstSelectedIndex();
    if (i >= 0) {
      // The shortcut is named after the selected item without its extension, made into a valid
      // file name.
      const std::wstring base = SafeFileName(WithoutExtension(f.lv2->ItemName(i)));
      const std::wstring folder = WithSlash(f.PrivateFavoritesFolder);
      CreateDirectoryW(f.PrivateFavoritesFolder.c_str(), nullptr);
      const std::wstring ini = folder + base + L".ini", url = folder + base + L".url";
      // Written first under a .ini name, then renamed to .url.
      WriteShortcutUrl(ini, f.lv2->ItemPath(i));
      // A shortcut of that name stays as it is; the new file goes rather than piling up.
      if (!MoveFileW(ini.c_str(), url.c_str())) DeleteFileW(ini.c_str());
    }
  }
  RebuildFavoritesMenu();
}

void TFavorites::OrganizeFavorites() {
  TfmMain& f = fm_;
  wchar_t system[MAX_PATH] = L"";
  GetSystemDirectoryW(system, MAX_PATH);
  if (HMODULE lib = LoadLibraryW((std::wstring(system) + L"\\shdocvw.dll").c_str())) {
    using Organize = BOOL(WINAPI*)(HWND, LPSTR);
    if (auto organize = reinterpret_cast<Organize>(reinterpret_cast<void*>(GetProcAddress(lib, "DoOrganizeFavDlg")))) {
      const std::wstring& folder = f.IsWebView() ? f.FavoritesFolder : f.PrivateFavoritesFolder;
      // The first call returns the needed size including the terminator; one spare byte is added.
      std::string ansi(std::size_t(WideCharToMultiByte(CP_ACP, 0, folder.c_str(), -1, nullptr, 0, nullptr, nullptr)) + 1, '\0');
      WideCharToMultiByte(CP_ACP, 0, folder.c_str(), -1, ansi.data(), int(ansi.size()), nullptr, nullptr);
      organize(f.hwnd(), ansi.data());
    }
    FreeLibrary(lib);
  }
  RebuildFavoritesMenu();
}

// The path is empty; the menu is not marked for rebuilding afterwards.
void TFavorites::ImportExport(bool import) {
  if (auto helper = ShellUIHelper()) {
    BSTR path = SysAllocString(L"");
    helper->ImportExportFavorites(import ? VARIANT_TRUE : VARIANT_FALSE, path);
    SysFreeString(path);
  }
}

}  // namespace tolva
