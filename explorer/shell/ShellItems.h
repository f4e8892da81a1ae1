#pragma once
// Owning wrappers around the shell namespace: item ID lists, folder objects, names and icons.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>
#include <utility>

#include "core/handles.h"

namespace tolva::shell {

using quarnel::win::ComPtr;

// An item ID list allocated with the shell's allocator; absolute or relative as used.
class Pidl {
 public:
  Pidl() = default;
  explicit Pidl(LPITEMIDLIST owned) : p_(owned) {}
  Pidl(const Pidl& o) : p_(o ? ILClone(o.get()) : nullptr) {}
  Pidl(Pidl&& o) noexcept = default;
  Pidl& operator=(Pidl o) {
    p_ = std::move(o.p_);
    return *this;
  }
  static Pidl Copy(LPCITEMIDLIST p) { return Pidl(p ? ILClone(p) : nullptr); }

  LPITEMIDLIST get() const { return p_.get(); }
  explicit operator bool() const { return bool(p_); }
  LPITEMIDLIST* put() { return p_.put(); }
  LPITEMIDLIST release() { return p_.release(); }
  bool IsDesktop() const { return p_ && p_.get()->mkid.cb == 0; }
  // The parent's list (the desktop stays the desktop).
  Pidl Parent() const;
  // The last element alone.
  Pidl Last() const { return Copy(p_ ? ILFindLastID(p_.get()) : nullptr); }
  Pidl Append(LPCITEMIDLIST child) const { return Pidl(ILCombine(p_.get(), child)); }

 private:
  quarnel::win::CoTaskMemPtr<ITEMIDLIST> p_;
};

Pidl DesktopPidl();
ComPtr<IShellFolder> DesktopFolder();
// The folder object of an absolute list; null when it cannot be bound.
ComPtr<IShellFolder> BindFolder(const Pidl& absolute);
// True when both absolute lists name the same item.
bool SamePidl(const Pidl& a, const Pidl& b);
std::wstring DisplayName(const Pidl& absolute, SHGDNF flags = SHGDN_NORMAL);
// The name `folder` gives its child `child`.
std::wstring ChildName(IShellFolder* folder, LPCITEMIDLIST child, SHGDNF flags);
// A folder with these attributes is customised (a desktop.ini beside its files gives it a name
// or an icon of its own).
inline bool MarkedCustomised(DWORD attributes) {
  return attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM);
}
// The file-system path, or empty for virtual items.
std::wstring FileSystemPath(const Pidl& absolute);
// Index in the system image list.
int IconIndex(const Pidl& absolute, bool small, bool open = false);
HIMAGELIST SystemImageList(bool small);
// A typed address (path, "::{...}", environment strings) to an absolute list; empty when the
// shell does not know it.
Pidl ParseAddress(const std::wstring& address);
// The lists from the desktop down to `absolute`, both ends included.
std::vector<Pidl> Ancestry(const Pidl& absolute);
struct SubFolder {
  Pidl absolute;
  std::wstring name;  // as shown inside its parent
  bool in_plain_folder = false;  // the parent is a plain file-system folder
};
// The sub-folders of a folder in the shell's order for it.
std::vector<SubFolder> SubFolders(const Pidl& folder, HWND owner = nullptr);
// True for the shell's ordinary directory folder (not the desktop, a special or virtual folder).
bool IsPlainFileSystemFolder(IShellFolder* folder);
// The index of a folder's icon in the system image list. A sub-folder of a plain file-system
// folder that is not customised has the shared folder icon, without asking the shell each time.
int FolderIconIndex(const Pidl& absolute, bool small, bool open, bool in_plain_folder);
SFGAOF Attributes(const Pidl& absolute, SFGAOF wanted);
// Runs `verb` ("open", "copy", "properties"; empty = the default command) of the shell's context
// menu on `children` of `folder`. Answers whether the shell accepted it.
bool InvokeVerb(HWND owner, const Pidl& folder, const std::vector<Pidl>& children,
                const std::string& verb);
// Shows the shell's context menu of `children` of `folder` at a screen point and runs the chosen
// command. Answers whether the menu could be shown.
bool ShowContextMenu(HWND owner, const Pidl& folder, const std::vector<Pidl>& children, POINT at);

// A shell control's drawing held off while it changes in bulk, then one repaint: with drawing on,
// a list or tree control redraws and re-measures its scroll bars at every item it adds, moves or
// opens. Holds nest on the same counter (a change of size can arrive during another change).
class HeldDrawing {
 public:
  HeldDrawing(HWND control, int& depth);
  ~HeldDrawing();
  HeldDrawing(const HeldDrawing&) = delete;
  HeldDrawing& operator=(const HeldDrawing&) = delete;

 private:
  HWND control_;
  int& depth_;
};

}  // namespace tolva::shell
