/*
 * Resolves, binds, names, draws and acts on shell items held as item ID lists. Most lookups start
 * from the desktop folder, while names and attributes are asked of the item's own parent through
 * SHBindToParent. A failure gives an empty Pidl, a null folder, an empty string, 0 or false, never
 * an error. ShowContextMenu and InvokeVerb share ContextMenuOf, which gets one context-menu object
 * over several children of a bound folder. HeldDrawing counts nested holds on a shared depth, so
 * only the outermost hold turns drawing off and on again.
 */
#include "shell/ShellItems.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>

namespace tolva::shell {

Pidl Pidl::Parent() const {
  Pidl copy(*this);
  // The desktop's list is empty (its first cb is 0) and has nothing to remove, so the desktop's
  // parent is the desktop. An empty Pidl copies to an empty Pidl.
  if (copy && !copy.IsDesktop()) ILRemoveLastID(copy.get());
  return copy;
}

Pidl DesktopPidl() {
  Pidl p;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, p.put());
  return p;
}

ComPtr<IShellFolder> DesktopFolder() {
  ComPtr<IShellFolder> f;
  SHGetDesktopFolder(f.put());
  return f;
}

ComPtr<IShellFolder> BindFolder(const Pidl& absolute) {
  ComPtr<IShellFolder> desktop = DesktopFolder();
  if (!desktop || !absolute) return {};
  // The desktop's list is empty, so the desktop folder itself is the answer.
  if (absolute.IsDesktop()) return desktop;
  ComPtr<IShellFolder> f;
  if (FAILED(desktop->BindToObject(absolute.get(), nullptr, IID_IShellFolder, f.put_void()))) return {};
  return f;
}

bool SamePidl(const Pidl& a, const Pidl& b) {
  if (!a || !b) return false;
  ComPtr<IShellFolder> desktop = DesktopFolder();
  // CompareIDs returns the order in the code part of the HRESULT, so 0 there means both lists name
  // the same item.
  return desktop && HRESULT_CODE(desktop->CompareIDs(0, a.get(), b.get())) == 0;
}

std::wstring DisplayName(const Pidl& absolute, SHGDNF flags) {
  if (!absolute) return {};
  ComPtr<IShellFolder> parent;
  LPCITEMIDLIST child = nullptr;
  // `child` points into `absolute`, at its last element, so it stays valid only while `absolute`
  // does.
  if (FAILED(SHBindToParent(absolute.get(), IID_IShellFolder, parent.put_void(), &child))) return {};
  return ChildName(parent.get(), child, flags);
}

std::wstring ChildName(IShellFolder* folder, LPCITEMIDLIST child, SHGDNF flags) {
  STRRET sr{};
  if (!folder || FAILED(folder->GetDisplayNameOf(child, flags, &sr))) return {};
  quarnel::win::CoTaskMemString text;
  // The child is passed because one STRRET form holds an offset into the child's ID rather than
  // the text itself.
  if (FAILED(StrRetToStrW(&sr, child, text.put()))) return {};
  return text.get();
}

std::wstring FileSystemPath(const Pidl& absolute) {
  wchar_t path[MAX_PATH] = L"";
  // Virtual items such as the computer have no path, so the call fails and the answer is empty.
  if (!absolute || !SHGetPathFromIDListW(absolute.get(), path)) return {};
  return path;
}

int IconIndex(const Pidl& absolute, bool small, bool open) {
  SHFILEINFOW fi{};
  UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON) |
               (open ? SHGFI_OPENICON : 0);
  // With SHGFI_PIDL the ID list goes where a path would. On failure the answer is 0.
  if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute.get()), 0, &fi, sizeof(fi), flags)) return 0;
  return fi.iIcon;
}

HIMAGELIST SystemImageList(bool small) {
  SHFILEINFOW fi{};
  // With SHGFI_SYSICONINDEX the call returns the system image list's handle, not a success flag.
  return reinterpret_cast<HIMAGELIST>(SHGetFileInfoW(
      L"C:\\", 0, &fi, sizeof(fi), SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON)));
}

Pidl ParseAddress(const std::wstring& address) {
  std::wstring text = address;
  // Blanks, tabs and quotes are cut from both ends, so `  "C:\Temp" ` becomes C:\Temp. Text made
  // only of them gives an empty Pidl.
  const auto first = text.find_first_not_of(L" \t\"");
  const auto last = text.find_last_not_of(L" \t\"");
  if (first == std::wstring::npos) return {};
  text = text.substr(first, last - first + 1);
  wchar_t expanded[MAX_PATH * 2];
  // The call returns the size it needs, closing zero included. A 0, or a size larger than the
  // buffer, leaves the unexpanded text to be parsed.
  if (DWORD n = ExpandEnvironmentStringsW(text.c_str(), expanded, MAX_PATH * 2); n && n <= MAX_PATH * 2)
    text = expanded;
  ComPtr<IShellFolder> desktop = DesktopFolder();
  if (!desktop) return {};
  Pidl p;
  ULONG eaten = 0;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, text.data(), &eaten, p.put(), nullptr))) return {};
  // The parser accepts names of items that do not exist; the file system has the last word.
  if (std::wstring path = FileSystemPath(p); !path.empty() && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return {};
  return p;
}

std::vector<Pidl> Ancestry(const Pidl& absolute) {
  std::vector<Pidl> chain;
  if (!absolute) return chain;
  Pidl p = absolute;
  for (;;) {
    // Each parent goes in front, so the chain runs desktop first. The loop ends because Parent
    // shortens the list until it reaches the desktop's empty one.
    chain.insert(chain.begin(), p);
    if (p.IsDesktop()) break;
    p = p.Parent();
  }
  return chain;
}

std::vector<SubFolder> SubFolders(const Pidl& folder, HWND owner) {
  std::vector<SubFolder> out;
  ComPtr<IShellFolder> sf = BindFolder(folder);
  ComPtr<IEnumIDList> items;
  // EnumObjects can return S_FALSE with no enumerator, so only S_OK goes on.
  if (!sf || sf->EnumObjects(owner, SHCONTF_FOLDERS, items.put()) != S_OK || !items) return out;
  std::vector<Pidl> children;
  LPITEMIDLIST child = nullptr;
  while (items->Next(1, &child, nullptr) == S_OK) children.emplace_back(child);
  std::sort(children.begin(), children.end(), [&](const Pidl& a, const Pidl& b) {
    // The order sits in the low 16 bits as a signed value, and the cast to short restores its
    // sign.
    return short(HRESULT_CODE(sf->CompareIDs(0, a.get(), b.get()))) < 0;
  });
  // This is asked once per folder, and each SubFolder carries the answer for FolderIconIndex.
  const bool plain = IsPlainFileSystemFolder(sf.get());
  for (const Pidl& c : children) {
    // Named through the folder already bound: binding each child's parent again costs more
    // than the name itself.
    out.push_back({folder.Append(c.get()), ChildName(sf.get(), c.get(), SHGDN_INFOLDER), plain});
  }
  return out;
}

bool IsPlainFileSystemFolder(IShellFolder* folder) {
  static constexpr GUID kFileSystemFolder = {0xf3364ba0, 0x65b9, 0x11ce, {0xa9, 0xba, 0x00, 0xaa, 0x00, 0x4a, 0xe8, 0x37}};
  // A folder without IPersist counts as not plain.
  ComPtr<IPersist> persist;
  CLSID kind{};
  return folder && SUCCEEDED(folder->QueryInterface(IID_IPersist, persist.put_void())) &&
         SUCCEEDED(persist->GetClassID(&kind)) && IsEqualGUID(kind, kFileSystemFolder);
}

int FolderIconIndex(const Pidl& absolute, bool small, bool open, bool in_plain_folder) {
  const std::wstring path = in_plain_folder ? FileSystemPath(absolute) : std::wstring();
  const DWORD attrs = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  const bool plain = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) && !MarkedCustomised(attrs);
  if (!plain) return IconIndex(absolute, small, open);
  // Learnt from the first plain folder asked for (asking by attributes alone gives no open icon);
  // the system image list is one per process, and so are these indexes.
  static int shared[2][2] = {{-1, -1}, {-1, -1}};
  // The slots are indexed [small][open], and -1 means not yet learnt.
  int& index = shared[small][open];
  if (index < 0) index = IconIndex(absolute, small, open);
  return index;
}

SFGAOF Attributes(const Pidl& absolute, SFGAOF wanted) {
  ComPtr<IShellFolder> parent;
  LPCITEMIDLIST child = nullptr;
  if (!absolute || FAILED(SHBindToParent(absolute.get(), IID_IShellFolder, parent.put_void(), &child)))
    return 0;
  SFGAOF attrs = wanted;
  // The wanted bits go in and come back cleared where they do not hold; other bits may also be
  // set, hence the mask.
  if (FAILED(parent->GetAttributesOf(1, &child, &attrs))) return 0;
  return attrs & wanted;
}

namespace {

ComPtr<IContextMenu> ContextMenuOf(HWND owner, const Pidl& folder, const std::vector<Pidl>& children) {
  ComPtr<IContextMenu> menu;
  if (children.empty()) return menu;
  ComPtr<IShellFolder> sf = BindFolder(folder);
  if (!sf) return menu;
  std::vector<LPCITEMIDLIST> ids;
  for (const Pidl& c : children) ids.push_back(c.get());
  // GetUIObjectOf takes children of this one folder only, relative to it.
  if (FAILED(sf->GetUIObjectOf(owner, UINT(ids.size()), ids.data(), IID_IContextMenu, nullptr, menu.put_void())))
    menu = {};
  return menu;
}

}  // namespace

bool ShowContextMenu(HWND owner, const Pidl& folder, const std::vector<Pidl>& children, POINT at) {
  ComPtr<IContextMenu> menu = ContextMenuOf(owner, folder, children);
  if (!menu) return false;
  const quarnel::win::MenuHandle popup(CreatePopupMenu());
  constexpr UINT kFirst = 1;
  // Commands are numbered from kFirst, because TrackPopupMenu returns 0 when the menu is
  // dismissed.
  if (FAILED(menu->QueryContextMenu(popup.get(), 0, kFirst, 0x7FFF, CMF_NORMAL | CMF_EXPLORE))) return false;
  const UINT id = UINT(TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
  if (id < kFirst) return true;  // dismissed: the menu was shown all the same
  CMINVOKECOMMANDINFO info{};
  info.cbSize = sizeof(info);
  info.hwnd = owner;
  // An offset is passed, not a verb string: a command with id 5 runs as offset 4.
  info.lpVerb = MAKEINTRESOURCEA(id - kFirst);
  info.nShow = SW_SHOWNORMAL;
  menu->InvokeCommand(&info);
  return true;
}

bool InvokeVerb(HWND owner, const Pidl& folder, const std::vector<Pidl>& children, const std::string& verb) {
  ComPtr<IContextMenu> menu = ContextMenuOf(owner, folder, children);
  if (!menu) return false;
  HMENU popup = CreatePopupMenu();
  constexpr UINT kFirst = 1;
  // With no verb, only the default command is asked for.
  HRESULT hr = menu->QueryContextMenu(popup, 0, kFirst, 0x7FFF, CMF_NORMAL | (verb.empty() ? CMF_DEFAULTONLY : 0));
  bool ok = false;
  if (SUCCEEDED(hr)) {
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof(info);
    info.hwnd = owner;
    info.nShow = SW_SHOWNORMAL;
    if (verb.empty()) {
      UINT def = GetMenuDefaultItem(popup, FALSE, 0);
      // GetMenuDefaultItem returns -1 when the menu has no default, and then nothing is run.
      if (def != UINT(-1)) {
        info.lpVerb = MAKEINTRESOURCEA(def - kFirst);
        ok = SUCCEEDED(menu->InvokeCommand(&info));
      }
    } else {
      info.lpVerb = verb.c_str();
      ok = SUCCEEDED(menu->InvokeCommand(&info));
    }
  }
  // The menu is destroyed whether or not the query or command succeeded.
  DestroyMenu(popup);
  return ok;
}

HeldDrawing::HeldDrawing(HWND control, int& depth) : control_(control), depth_(depth) {
  // Only the first hold turns drawing off: depth going from 0 to 1 sends FALSE, and 1 to 2 sends
  // nothing.
  if (depth_++ == 0) SendMessageW(control_, WM_SETREDRAW, FALSE, 0);
}

HeldDrawing::~HeldDrawing() {
  // Only the last hold released turns drawing back on and invalidates the whole control, giving
  // the one repaint.
  if (--depth_ > 0) return;
  SendMessageW(control_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(control_, nullptr, TRUE);
}

}  // namespace tolva::shell
