#pragma once
// The file list over the shell namespace: a virtual list view (the control asks for the rows it
// draws), so a folder of many thousand files shows at once; icons, types, sizes and dates are
// looked up only for rows that are drawn.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "core/handles.h"
#include "shell/ShellNavigation.h"
#include "win/window.h"

namespace tolva::shell {

// Gives a list view the system's image lists and the file list's four columns.
void SetUpFileList(HWND list);

class TPTShellList : public quarnel::win::Window {
 public:
  TPTShellList(HWND parent, UINT id, TShellNavigation& nav);
  ~TPTShellList() override;

  // Reads `folder` with the current filter. A folder that cannot be read shows empty.
  void ShowFolder(const Pidl& folder);
  // Reads the shown folder again, keeping the selection by name.
  void Refresh();
  const Pidl& Folder() const { return folder_; }
  // Masks joined by ";"; takes effect at the next read.
  void SetFileFilter(const std::wstring& filter) { filter_ = filter; }
  const std::wstring& FileFilter() const { return filter_; }
  // LV_VIEW_ICON, LV_VIEW_SMALLICON, LV_VIEW_LIST or LV_VIEW_DETAILS.
  void SetViewStyle(DWORD view);
  DWORD ViewStyle() const;
  void SetHotTracking(bool on);

  int Count() const { return int(items_.size()); }
  int SelectedCount() const;
  int FirstSelected() const;
  std::vector<int> Selected() const;
  void Select(int index, bool selected);
  // All items at once; drawing waits until the end (the control redraws each item otherwise).
  void SelectAll(bool selected);
  void InvertSelection();
  void Focus(int index);
  std::wstring ItemName(int index) const;
  Pidl ItemPidl(int index) const;  // absolute
  std::wstring ItemPath(int index) const;
  // The name on disk of an item read straight from its directory; empty for the others.
  std::wstring ItemFileName(int index) const;
  bool ItemIsFolder(int index) const;
  bool ItemIsFileSystem(int index) const;
  // The item's index in the system image lists (the same for both sizes).
  int ItemIcon(int index);
  // Index of the item with this display name, or -1.
  int Find(const std::wstring& name) const;
  // Starts editing the first selected item's name.
  bool RenameSelected();
  bool InvokeVerbOnSelection(const std::string& verb);
  // Opens the item as a double click does: folders are browsed, files run their default command.
  void Activate(int index);

  // The folder watch looks for changes four times a second; off while the list is not seen
  // (the web view, a minimised window). Turned on again, it catches up at once.
  void SetWatching(bool on);
  bool Watching() const { return watching_; }

  // The items changed (read, renamed) or the selection changed.
  std::function<void()> on_change;
  std::function<void()> on_selection;
  // Text shown instead of the items when the folder could not be read; empty otherwise.
  const std::wstring& ReadError() const { return read_error_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnNotifyReflect(NMHDR* hdr, LRESULT& result) override;

 private:
  struct Item {
    // Made on first use for items read straight from a directory.
    mutable Pidl child;
    // The name on disk; empty for items that are not read from a directory.
    std::wstring file_name;
    // Which of `dirs_` holds it (the desktop shows two directories).
    std::size_t dir = 0;
    std::wstring name;  // as shown
    bool folder = false;
    bool file_system = false;
    DWORD attributes = 0;
    bool has_find_data = false;
    ULONGLONG bytes = 0;
    FILETIME written{};
    int icon_large = -1, icon_small = -1;
    bool details_read = false;
    std::wstring size, type, modified;
    bool Customised() const { return folder && MarkedCustomised(attributes); }
  };
  // Icon views place every item again when the count, the style or the size changes; with
  // drawing on, the control invalidates each item as it moves it, seconds for a large folder.
  struct HeldDrawing : shell::HeldDrawing {
    explicit HeldDrawing(TPTShellList& list) : shell::HeldDrawing(list.hwnd(), list.drawing_held_) {}
  };
  void Read(const std::vector<std::wstring>& keep_selected);
  // Lists the folder into `items_`, sorted; the control is not touched.
  void Collect();
  // Hands `listed` to the control, selecting the items of these names again.
  void Present(std::vector<Item> listed, const std::vector<std::wstring>& keep_selected);
  // The same item (name, place, kind), and the same item unchanged on disk.
  static bool SameEntry(const Item& a, const Item& b);
  static bool SameData(const Item& a, const Item& b);
  // `listed` takes what is known of `shown`, the same item as read before.
  static void Keep(Item& listed, Item& shown);
  // When `items_` just read are `shown` in the same order, keeps the control as it is and
  // redraws the changed ones; false otherwise.
  bool KeepPlaces(std::vector<Item>& shown);
  // Items read again take what was known of them from `shown`.
  void CarryOver(std::vector<Item>& shown);
  void SortItems();
  void SelectionChanged();
  // Selects the items of these names (and focuses the first) after a read.
  void RestoreSelection(const std::vector<std::wstring>& names);
  // Horizontal and vertical scroll positions (pixels in the icon views).
  POINT ScrollPosition() const;
  // Lists a plain file-system folder from the directory; false for any other kind of folder.
  bool ReadFileSystem(const std::vector<std::wstring>& masks);
  // The desktop: its directories read as plain folders are, the shell's own items from the shell.
  void ReadDesktop(const std::vector<std::wstring>& masks);
  // The items of `dirs_[dir]`; false when it cannot be read.
  bool ReadDirectory(std::size_t dir, const std::vector<std::wstring>& masks);
  // Every child the shell enumerates; with `skip_dirs`, folders only, and none that lies in
  // `dirs_` (those are read from their directories).
  void ReadNamespace(const std::vector<std::wstring>& masks, bool skip_dirs = false);
  // `name` inside `dirs_[dir]`.
  std::wstring PathOf(const std::wstring& name, std::size_t dir = 0) const;
  // The item's name as the shell shows it, asked of the folder that holds it.
  std::wstring AskName(const Item& item) const;
  // What items of one type share: "<folder>", "<none>" or the extension (lower-cased unless
  // `keep_case`).
  static std::wstring TypeKey(const Item& item, bool keep_case = false);
  bool InIconView() const { return ViewStyle() == LV_VIEW_ICON || ViewStyle() == LV_VIEW_SMALLICON; }
  std::wstring ShownName(Item& item);
  const Pidl& Child(const Item& item) const;
  void ReadDetails(Item& item);
  void WatchFolder();
  void StopWatching();
  void CheckFolder();

  // Notifications of the list view, one handler each.
  void OnGetDispInfo(NMLVDISPINFOW& di);
  LRESULT OnFindItem(const NMLVFINDITEMW& find);
  void OnItemChanged(const NMLISTVIEW& nm);
  LRESULT OnBeginLabelEdit(const NMLVDISPINFOW& di);
  LRESULT OnEndLabelEdit(const NMLVDISPINFOW& di);
  // The selection-changed message this list posted to itself arrived.
  void OnSelectionPosted();

  int drawing_held_ = 0;
  TShellNavigation& nav_;
  Pidl folder_;
  ComPtr<IShellFolder> shell_folder_;
  std::wstring path_;
  // The directories the items are read from: the shown folder's, or the desktop's two.
  std::vector<std::wstring> dirs_;
  std::wstring filter_ = L"*.*";
  std::vector<Item> items_;
  std::unordered_map<std::wstring, int> name_rules_;
  std::unordered_map<std::wstring, std::wstring> type_names_;
  // Icon index by type key, for the types whose files share one icon.
  std::unordered_map<std::wstring, int> icon_by_type_;
  std::wstring read_error_;
  quarnel::win::ChangeNotification change_;
  FILETIME folder_written_{};
  bool refresh_pending_ = false;
  bool quiet_selection_ = false;
  bool selection_posted_ = false;
  ULONGLONG next_refresh_ = 0;
  bool watching_ = true;
};

}  // namespace tolva::shell
