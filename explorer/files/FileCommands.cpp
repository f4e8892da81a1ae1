/*
 * Carries out the explorer window's file commands. Wire binds menu items of the main form to the
 * Click methods; until it runs, no item carries a handler from this object. Each command reads the
 * focused list or tree of that form and hands the work to shell verbs, the shell's file operation,
 * the clipboard or Win32 file calls. Cut marks the clipboard's files with a preferred drop effect
 * of move, and paste reads that mark to choose between moving and copying. New folder, file
 * listing, new shortcut and copy or move to need a file-system path for the folder, and warn or
 * stop without one.
 */
#include "files/FileCommands.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <unordered_map>

#include "core/handles.h"
#include "files/file_texts.h"
#include "files/shell_open.h"
#include "fmMain.h"
#include "win/failure_log.h"

namespace tolva::files {
namespace {

using quarnel::win::ComPtr;
using shell::Pidl;

// For an error with no system text the result reads "Error 5." for error 5; trailing line breaks
// and blanks are cut off.
std::wstring SystemText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = n && buffer ? std::wstring(buffer, n) : L"Error " + std::to_wstring(error) + L".";
  // FORMAT_MESSAGE_ALLOCATE_BUFFER has the system allocate the text, so LocalFree releases it here
  // once it is copied.
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

// Joins the two 32-bit halves into one count of 100-nanosecond ticks, so 0 can mean "no time" in
// StampText.
std::uint64_t Ticks(const FILETIME& t) { return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Date and time as the user writes them (short date, short time); empty for no time.
std::wstring StampText(std::uint64_t ticks) {
  if (!ticks) return {};
  FILETIME utc{DWORD(ticks), DWORD(ticks >> 32)}, local;
  SYSTEMTIME st;
  // The stamp is UTC; it is turned into local time before the user's formats are applied.
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return {};
  wchar_t date[80] = L"", time[80] = L"";
  // If either format call fails, its buffer stays empty.
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 80);
  GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 80);
  return std::wstring(date) + L" " + time;
}

// The user's digit-grouping separator, at most 7 characters; "," when the locale setting cannot be
// read.
std::wstring ThousandsSeparator() {
  wchar_t sep[8] = L"";
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, 8) ? sep : L",";
}

// Paths as the shell's file operation takes them: each ended by a NUL, the list by another.
std::wstring DoubleNulList(const std::vector<std::wstring>& paths) {
  // {"C:\a", "C:\b"} gives "C:\a", NUL, "C:\b", NUL, NUL; an empty vector gives a single NUL.
  std::wstring list;
  for (const std::wstring& p : paths) {
    list += p;
    list += L'\0';
  }
  list += L'\0';
  return list;
}

// `rename_on_collision`: a copy into the folder it came from gets a name of its own, as the
// shell's paste gives it.
bool FileOperation(HWND owner, UINT func, const std::vector<std::wstring>& sources, const std::wstring& target,
                   bool rename_on_collision = false) {
  // With nothing to copy or move, the shell is never called and the result is false.
  if (sources.empty()) return false;
  const std::wstring from = DoubleNulList(sources);
  const std::wstring to = DoubleNulList({target});
  SHFILEOPSTRUCTW op{};
  op.hwnd = owner;
  op.wFunc = func;
  // pFrom and pTo point into the local strings, which live until SHFileOperationW returns.
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  // FOF_ALLOWUNDO lets the shell record the operation for undo.
  op.fFlags = FOF_ALLOWUNDO;
  // Source "C:\d\x.txt" cut at its last backslash is "C:\d"; against target "c:\d" the
  // case-insensitive compare matches, so the shell names the copy anew.
  if (rename_on_collision)
    for (const std::wstring& source : sources)
      if (lstrcmpiW(source.substr(0, source.find_last_of(L'\\')).c_str(), target.c_str()) == 0)
        op.fFlags |= FOF_RENAMEONCOLLISION;
  // Success means the call returned 0 and the user cancelled no part of it.
  return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

// The folder's own context menu (what a click on the empty part of its view shows) runs `verb`.
bool InvokeBackgroundVerb(HWND owner, const Pidl& folder, const char* verb) {
  ComPtr<IShellFolder> sf = shell::BindFolder(folder);
  ComPtr<IContextMenu> menu;
  // CreateViewObject with IID_IContextMenu gives the menu of the folder's background, not of any
  // item in it.
  if (!sf || FAILED(sf->CreateViewObject(owner, IID_IContextMenu, menu.put_void())) || !menu) return false;
  quarnel::win::MenuHandle popup(CreatePopupMenu());
  // The menu must be filled by QueryContextMenu before a verb can be invoked; command ids take 1
  // to 0x7FFF.
  if (FAILED(menu->QueryContextMenu(popup.get(), 0, 1, 0x7FFF, CMF_NORMAL))) return false;
  CMINVOKECOMMANDINFO info{};
  info.cbSize = sizeof(info);
  info.hwnd = owner;
  // A string verb, not a command id, names the command to run.
  info.lpVerb = verb;
  info.nShow = SW_SHOWNORMAL;
  return SUCCEEDED(menu->InvokeCommand(&info));
}

// The files on the clipboard and whether they were cut (to be moved) rather than copied.
bool ClipboardFiles(std::vector<std::wstring>& files, bool& cut) {
  ComPtr<IDataObject> data;
  if (FAILED(OleGetClipboard(data.put())) || !data) return false;
  // CF_HDROP in global memory, all of the content (lindex -1).
  FORMATETC drop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&drop, &medium))) return false;
  if (HDROP h = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    // Index 0xFFFFFFFF asks for the number of files, not a name.
    const UINT n = DragQueryFileW(h, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      // The first call gives the length without the NUL; the second copies into that room plus one
      // and returns the copied length, which the resize keeps.
      std::wstring name(DragQueryFileW(h, i, nullptr, 0) + 1, L'\0');
      name.resize(DragQueryFileW(h, i, name.data(), UINT(name.size())));
      if (!name.empty()) files.push_back(std::move(name));
    }
    GlobalUnlock(medium.hGlobal);
  }
  // The medium is released and then reused for the drop effect read below.
  ReleaseStgMedium(&medium);
  // Without a preferred drop effect on the clipboard, the files count as copied.
  cut = false;
  FORMATETC effect{CLIPFORMAT(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT)), nullptr, DVASPECT_CONTENT, -1,
                   TYMED_HGLOBAL};
  if (SUCCEEDED(data->GetData(&effect, &medium))) {
    if (auto* value = static_cast<const DWORD*>(GlobalLock(medium.hGlobal))) {
      // The effect is a DWORD; its move bit is what a cut sets.
      cut = (*value & DROPEFFECT_MOVE) != 0;
      GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
  }
  // Names are appended to `files`; false when the clipboard held no file, even if it held other
  // data.
  return !files.empty();
}

// Puts `paths` on the clipboard as a file list to be moved by the next paste, as a cut leaves it.
void PutCutFiles(HWND owner, const std::vector<std::wstring>& paths) {
  std::wstring list = DoubleNulList(paths);
  // A DROPFILES header, then the double-NUL list: one path "C:\a" makes a 6-character list, so
  // bytes is sizeof(DROPFILES) + 12.
  const std::size_t bytes = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  // GMEM_ZEROINIT leaves the header's other fields zero.
  HGLOBAL drop = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  HGLOBAL effect = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
  auto* files = drop ? static_cast<DROPFILES*>(GlobalLock(drop)) : nullptr;
  auto* value = effect ? static_cast<DWORD*>(GlobalLock(effect)) : nullptr;
  if (files && value) {
    files->pFiles = sizeof(DROPFILES);
    files->fWide = TRUE;
    // files + 1 is just past the header, where pFiles says the list begins.
    std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(files + 1));
    *value = DROPEFFECT_MOVE;
  }
  if (files) GlobalUnlock(drop);
  if (value) GlobalUnlock(effect);
  // The clipboard is only emptied when both blocks were filled.
  if (files && value && OpenClipboard(owner)) {
    EmptyClipboard();
    // Once SetClipboardData accepts a block the clipboard owns it, so its handle is cleared and
    // not freed below.
    if (SetClipboardData(CF_HDROP, drop)) drop = nullptr;
    if (SetClipboardData(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT), effect)) effect = nullptr;
    CloseClipboard();
  }
  // Only the blocks the clipboard did not take are freed here.
  if (drop) GlobalFree(drop);
  if (effect) GlobalFree(effect);
}

int CALLBACK FolderDialogCallback(HWND dialog, UINT msg, LPARAM, LPARAM data) {
  // On BFFM_INITIALIZED the dialog selects the folder passed through lParam; FALSE says it is an
  // item list, not a path. No folder leaves the dialog's own choice.
  if (msg == BFFM_INITIALIZED && data) SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, data);
  return 0;
}

}  // namespace

// Calls the Shell.Application object's method named `kind` by late binding, with no arguments and
// no result; false on any failure, thrown exceptions included.
bool ShellAppCommand(const wchar_t* kind) {
  try {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Shell.Application", &clsid))) return false;
    ComPtr<IDispatch> shell;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                shell.put_void())) || !shell)
      return false;
    // GetIDsOfNames takes a non-const name, so `kind` is copied into a string it may point into.
    std::wstring name = kind;
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    if (FAILED(shell->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return false;
    DISPPARAMS none{};
    return SUCCEEDED(shell->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr));
  } catch (...) {
    return false;
  }
}

// The network dialogs object is made here and lives as long as this one.
TFileCommands::TFileCommands(TfmMain& form) : fm_(form), network_(std::make_unique<TSystemNetworkDialogs>()) {}

void TFileCommands::Wire() {
  TExplorerMenus& m = fm_.menus;
  // A null item is skipped; the handler copies `this` and the member pointer, so it stays valid
  // after Wire returns.
  auto on = [&](TMenuItem* item, void (TFileCommands::*command)()) {
    if (item) item->on_click = [this, command] { (this->*command)(); };
  };
  // Items without a field of their own are looked up by name in the main menu, giving null when
  // absent.
  auto named = [&](const wchar_t* name) { return m.MainMenu.FindByName(name); };
  on(m.miEditCut, &TFileCommands::CutClick);
  on(m.miEditCopy, &TFileCommands::CopyClick);
  on(m.miEditPaste, &TFileCommands::PasteClick);
  on(m.miFileDelete, &TFileCommands::DeleteClick);
  on(m.miFileRename, &TFileCommands::RenameClick);
  on(m.miFileProperties, &TFileCommands::PropertiesClick);
  on(m.miFileNewFolder, &TFileCommands::NewFolderClick);
  on(m.miFileNewShortcut, &TFileCommands::NewShortcutClick);
  on(named(L"miSendToBrowser"), &TFileCommands::SendToBrowserClick);
  on(m.miEditCopyTo, &TFileCommands::CopyToClick);
  on(m.miEditMoveTo, &TFileCommands::MoveToClick);
  on(named(L"miToolsMapDrive"), &TFileCommands::MapDriveClick);
  on(named(L"miToolsDisconnectDrive"), &TFileCommands::DisconnectDriveClick);
  on(m.miToolsGenerateFileListing, &TFileCommands::GenerateFileListingClick);
  on(named(L"miToolsDOSWindow"), &TFileCommands::DOSWindowClick);
  on(named(L"miToolsClearRecent"), &TFileCommands::ClearRecentClick);
  on(named(L"miToolsEmptyRecycleBin"), &TFileCommands::EmptyRecycleBinClick);
  // Searching and Run go straight to Shell.Application; a failure is ignored.
  if (TMenuItem* item = named(L"miToolsSearchFiles")) item->on_click = [] { ShellAppCommand(L"FindFiles"); };
  if (TMenuItem* item = named(L"miToolsSearchComputers")) item->on_click = [] { ShellAppCommand(L"FindComputer"); };
  if (TMenuItem* item = m.miFileRun) item->on_click = [] { ShellAppCommand(L"FileRun"); };
}

// Commands act on the file list or the folder tree, whichever holds the keyboard focus.
bool TFileCommands::ListFocused() const { return GetFocus() == fm_.lv2->hwnd(); }

bool TFileCommands::TreeFocused() const { return GetFocus() == fm_.tv2->hwnd(); }

void TFileCommands::Warn(const std::wstring& text, UINT icon) {
  MessageBoxW(fm_.hwnd(), text.c_str(), L"Tolva", MB_OK | icon);
}

// Runs `verb` on the tree's selected folder through its parent; the desktop has no parent, so
// nothing happens for it.
void TFileCommands::TreeVerb(const char* verb) {
  const Pidl folder = fm_.tv2->SelectedFolder();
  if (!folder || folder.IsDesktop()) return;
  shell::InvokeVerb(fm_.hwnd(), folder.Parent(), {folder.Last()}, verb);
}

void TFileCommands::CutClick() {
  // The check runs right after the shell's cut, to see whether the cut set a preferred drop
  // effect.
  if (ListFocused() && fm_.lv2->InvokeVerbOnSelection("cut") &&
      !IsClipboardFormatAvailable(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT))) {
    // A cut that does not say it is one (Wine's) would paste as a copy: the files go on the
    // clipboard again, marked to be moved.
    std::vector<std::wstring> paths;
    // Items without a file-system path cannot go on the clipboard as files and are left out.
    for (int i : fm_.lv2->Selected())
      if (std::wstring path = fm_.lv2->ItemPath(i); !path.empty()) paths.push_back(std::move(path));
    if (!paths.empty()) PutCutFiles(fm_.hwnd(), paths);
  }
  fm_.RefreshClick();
}

void TFileCommands::CopyClick() {
  if (ListFocused()) fm_.lv2->InvokeVerbOnSelection("copy");
  fm_.RefreshClick();
}

void TFileCommands::PasteClick() {
  const Pidl& folder = fm_.lv2->Folder();
  if (!folder) return;
  // Files on the clipboard are copied (or, when they were cut, moved) by the shell's own file
  // operation, as the shell's paste does; Wine's folder menu accepts "paste" and does nothing.
  // Whatever else the clipboard holds (items that are not files) goes to the folder's own verb.
  const std::wstring path = shell::FileSystemPath(folder);
  std::vector<std::wstring> files;
  bool cut = false;
  // A folder without a file-system path, or a clipboard without files, leaves the paste to the
  // folder's background "paste" verb.
  if (path.empty() || !ClipboardFiles(files, cut)) {
    InvokeBackgroundVerb(fm_.hwnd(), folder, "paste");
    return;
  }
  // New names on collision are asked for copies only (!cut); the clipboard is emptied only after a
  // move the shell finished.
  if (FileOperation(fm_.hwnd(), cut ? FO_MOVE : FO_COPY, files, path, !cut) && cut && OpenClipboard(fm_.hwnd())) {
    // Cut files have moved: what the clipboard names is gone.
    EmptyClipboard();
    CloseClipboard();
  }
  fm_.lv2->Refresh();
  fm_.UpdateFileCommands();
}

// Delete goes through the shell's "delete" verb, on the list selection or on the tree's folder;
// with neither focused, nothing happens.
void TFileCommands::DeleteClick() {
  if (ListFocused()) fm_.lv2->InvokeVerbOnSelection("delete");
  else if (TreeFocused()) TreeVerb("delete");
}

// Rename works in the list only.
void TFileCommands::RenameClick() {
  if (ListFocused()) fm_.lv2->RenameSelected();
}

void TFileCommands::PropertiesClick() {
  if (ListFocused()) fm_.lv2->InvokeVerbOnSelection("properties");
  else if (TreeFocused()) TreeVerb("properties");
}

// Tries NewFolderName(1) up to NewFolderName(kNewFolderTries): if the first two exist, attempt 3
// creates the third name. The new folder is then selected and its rename begun.
void TFileCommands::NewFolderClick() {
  shell::TPTShellList& list = *fm_.lv2;
  const std::wstring folder = shell::FileSystemPath(list.Folder());
  if (folder.empty()) {
    // Without a path the warning names the first candidate, with the system text for a path not
    // found.
    Warn(NewFolderWarning(NewFolderName(1), SystemText(ERROR_PATH_NOT_FOUND)), MB_ICONWARNING);
    return;
  }
  std::wstring name;
  DWORD error = ERROR_ALREADY_EXISTS;
  // The loop ends on success, on any error other than "already exists", or after kNewFolderTries
  // tries.
  for (int attempt = 1; attempt <= kNewFolderTries && error == ERROR_ALREADY_EXISTS; ++attempt) {
    name = NewFolderName(attempt);
    error = CreateDirectoryW(JoinPath(folder, name).c_str(), nullptr) ? ERROR_SUCCESS : GetLastError();
  }
  // Every name taken is a refusal like any other: the user hears of it.
  if (error != ERROR_SUCCESS) {
    Warn(NewFolderWarning(name, SystemText(error)), MB_ICONWARNING);
    return;
  }
  // Tells other shell views of the new folder.
  SHChangeNotify(SHCNE_MKDIR, SHCNF_PATHW | SHCNF_FLUSHNOWAIT, JoinPath(folder, name).c_str(), nullptr);
  list.Refresh();
  // If the refreshed list does not show the name, nothing is selected and no rename starts.
  const int index = list.Find(name);
  if (index < 0) return;
  // The selection is cleared so that the rename applies to the new folder alone.
  list.SelectAll(false);
  list.Select(index, true);
  list.Focus(index);
  list.RenameSelected();
}

// Works on the tree's selected folder, not the list's, and starts the shortcut wizard through
// RunDLL32 with that folder as its argument.
void TFileCommands::NewShortcutClick() {
  const Pidl folder = fm_.tv2->SelectedFolder();
  const std::wstring path = shell::FileSystemPath(folder);
  if (path.empty()) {
    Warn(NotOnDiskText(L"A shortcut", shell::DisplayName(folder)), MB_ICONINFORMATION);
    return;
  }
  fm_.ShellOpen(L"RunDLL32", L"AppWiz.Cpl,NewLinkHere " + ShortcutWizardFolder(path));
}

void TFileCommands::SendToBrowserClick() {
  // Only the first selected item is sent; an item without a path sends nothing.
  const int i = fm_.FirstSelectedIndex();
  if (i < 0) return;
  const std::wstring path = fm_.lv2->ItemPath(i);
  if (!path.empty()) fm_.OpenAddress(path);
}

// Shows the folder browser at `initial`; true only when the chosen folder has a file-system path,
// which is then stored in `chosen`.
bool TFileCommands::ChooseFolder(const std::wstring& title, LPCITEMIDLIST initial, std::wstring& chosen) {
  BROWSEINFOW info{};
  info.hwndOwner = fm_.hwnd();
  info.lpszTitle = title.c_str();
  info.lpfn = FolderDialogCallback;
  // `initial` reaches FolderDialogCallback through lParam and must stay valid while the dialog is
  // open.
  info.lParam = reinterpret_cast<LPARAM>(initial);
  Pidl result(SHBrowseForFolderW(&info));
  if (!result) return false;
  chosen = shell::FileSystemPath(result);
  return !chosen.empty();
}

void TFileCommands::CopyOrMoveTo(bool move) {
  // Failures are the shell's to show, or nobody's: nothing is added here.
  try {
    shell::TPTShellList& list = *fm_.lv2;
    const std::vector<int> selected = list.Selected();
    if (selected.empty()) return;
    // The prompt is built from the count and the first selected name.
    const std::wstring prompt = CopyMovePrompt(move, selected.size(), list.ItemName(selected.front()));
    std::wstring target;
    // The dialog opens at the list's current folder.
    if (!ChooseFolder(prompt, list.Folder().get(), target)) return;
    std::vector<std::wstring> sources;
    sources.reserve(selected.size());
    for (int i : selected)
      if (std::wstring path = list.ItemPath(i); !path.empty()) sources.push_back(std::move(path));
    // Selected items without a path are left out; with none left, FileOperation does nothing.
    FileOperation(fm_.hwnd(), move ? FO_MOVE : FO_COPY, sources, target);
  } catch (...) {
    // Any exception is logged under the operation's name, and the command ends quietly.
    quarnel::win::LogCurrentFailure(move ? "move to folder" : "copy to folder");
  }
}

void TFileCommands::MapDriveClick() {
  DWORD device = 0;
  // `device` is filled by Connect; anything other than NO_ERROR ends here.
  if (network_->Connect(fm_.hwnd(), device) != NO_ERROR) return;
  // The tree shows a new drive when the shell hears of it.
  const std::wstring root = DriveRoot(device);
  if (!root.empty()) SHChangeNotify(SHCNE_DRIVEADD, SHCNF_PATHW, root.c_str(), nullptr);
}

void TFileCommands::DisconnectDriveClick() { network_->Disconnect(fm_.hwnd()); }

// One entry per list item, in list order. Size and change time come from a single scan of the
// directory, or else from the item's own path; otherwise the entry keeps its defaults.
std::vector<ListingEntry> TFileCommands::ListingEntries() const {
  const shell::TPTShellList& list = *fm_.lv2;
  const std::wstring folder = shell::FileSystemPath(list.Folder());
  // One read of the directory gives every item's size and times; asking per item costs a
  // round trip each.
  std::unordered_map<std::wstring, WIN32_FIND_DATAW> found;
  // A folder without a file-system path is not scanned.
  if (!folder.empty()) {
    WIN32_FIND_DATAW fd;
    // FindExInfoBasic skips short names and FIND_FIRST_EX_LARGE_FETCH reads in larger batches.
    quarnel::win::FindHandle find(FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &fd,
                                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find) {
      // Keys are the names as found, matched exactly (case included) against ItemFileName.
      do found.emplace(fd.cFileName, fd);
      while (FindNextFileW(find.get(), &fd));
    }
  }
  std::vector<ListingEntry> entries;
  entries.reserve(std::size_t(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    ListingEntry e;
    e.name = list.ItemName(i);
    e.folder = list.ItemIsFolder(i);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    bool known = false;
    const std::wstring file = list.ItemFileName(i);
    // An item with no file name is never looked up in the scan.
    if (auto it = file.empty() ? found.end() : found.find(file); it != found.end()) {
      const WIN32_FIND_DATAW& fd = it->second;
      data.ftCreationTime = fd.ftCreationTime;
      data.ftLastWriteTime = fd.ftLastWriteTime;
      data.nFileSizeHigh = fd.nFileSizeHigh;
      data.nFileSizeLow = fd.nFileSizeLow;
      known = true;
    } else if (std::wstring path = list.ItemPath(i); !path.empty()) {
      known = GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) != FALSE;
    }
    if (known) {
      // High part 1 and low part 0 give 4294967296 bytes.
      e.bytes = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
      // ListedStamp picks from the write and creation ticks; a result of 0 leaves the text empty.
      e.modified = StampText(ListedStamp(Ticks(data.ftLastWriteTime), Ticks(data.ftCreationTime)));
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// Writes the listing into the list's folder under kListingFileName, replacing any earlier one,
// then opens it.
void TFileCommands::GenerateFileListingClick() {
  const Pidl& folder = fm_.lv2->Folder();
  const std::wstring path = shell::FileSystemPath(folder);
  // Without a path of its own the listing would land at the root of the current drive.
  if (path.empty()) {
    Warn(NotOnDiskText(L"A file listing", shell::DisplayName(folder)), MB_ICONINFORMATION);
    return;
  }
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t time[80] = L"", date[80] = L"";
  // The heading time uses the default format, seconds included, unlike the item stamps.
  GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, 80);
  GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, 80);
  const std::string bytes =
      ListingFileBytes(FileListingLines({path, time, date}, ListingEntries(), ThousandsSeparator()));
  const std::wstring file = JoinPath(path, kListingFileName);
  quarnel::win::FileHandle out(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  // A short write counts as a failure, like a failed open.
  if (!out || !WriteFile(out.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) || written != bytes.size()) {
    Warn(L"Cannot create file " + file, MB_ICONERROR);
    return;
  }
  // The handle is closed before the file is opened, so the opening program finds it complete and
  // not locked.
  out.reset();
  fm_.ShellOpen(file);
}

void TFileCommands::DOSWindowClick() { fm_.ShellOpen(L"cmd"); }

// SHAddToRecentDocs with a null path clears the recent documents list.
void TFileCommands::ClearRecentClick() { SHAddToRecentDocs(SHARD_PATHW, nullptr); }

void TFileCommands::EmptyRecycleBinClick() {
  // From the system folder only: a "Shell32.dll" beside the program or in the current folder
  // must never be the one loaded.
  wchar_t system[MAX_PATH] = L"";
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  // 0 is a failure and n >= MAX_PATH means the path did not fit.
  if (n == 0 || n >= MAX_PATH) return;
  quarnel::win::ModuleHandle shell32(LoadLibraryW(JoinPath(system, L"Shell32.dll").c_str()));
  if (!shell32) return;
  using EmptyBin = HRESULT(WINAPI*)(HWND, LPCSTR, DWORD);
  auto empty = reinterpret_cast<EmptyBin>(reinterpret_cast<void*>(GetProcAddress(shell32.get(), "SHEmptyRecycleBinA")));
  // No confirmation, no progress window, no sound.
  if (empty) empty(fm_.hwnd(), nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
}

}  // namespace tolva::files
