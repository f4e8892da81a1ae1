#pragma once
// The folder tree over the shell namespace, rooted at the desktop.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "shell/ShellNavigation.h"
#include "win/window.h"

namespace tolva::shell {

class TPTShellTree : public quarnel::win::Window {
 public:
  TPTShellTree(HWND parent, UINT id, TShellNavigation& nav);
  ~TPTShellTree() override;
  // Expands the path to `folder` and selects its node without browsing again.
  void SelectFolder(const Pidl& folder);
  // Reads the whole tree again and selects the shown folder.
  void Refresh();
  // Reads the selected node's sub-folders again, keeping it open if it was.
  void RefreshSelected();
  void SetHotTracking(bool on);
  // The absolute list of the selected node.
  Pidl SelectedFolder() const;
  // The folder a node of the tree shows; empty for no node.
  Pidl FolderOf(HTREEITEM node) const;
  std::function<void(HTREEITEM parent)> on_renamed;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool OnNotifyReflect(NMHDR* hdr, LRESULT& result) override;

 private:
  struct Node {
    Pidl pidl;  // absolute
    bool in_plain_folder;
  };
  HTREEITEM AddNode(HTREEITEM parent, const Pidl& absolute, std::wstring name, bool in_plain_folder);
  void FillChildren(HTREEITEM node);
  void RefreshNode(HTREEITEM node);
  static Pidl* NodePidl(HWND tree, HTREEITEM node);
  // Reads the parents of renamed nodes again once the edit has ended.
  void RefreshLater();

  // Notifications of the tree view, one handler each.
  void OnItemExpanding(const NMTREEVIEWW& nm);
  void OnGetDispInfo(NMTVDISPINFOW& di);
  void OnDeleteItem(const NMTREEVIEWW& nm);
  void OnSelChanged(const NMTREEVIEWW& nm);
  LRESULT OnBeginLabelEdit(const NMTVDISPINFOW& di);
  LRESULT OnEndLabelEdit(const NMTVDISPINFOW& di);

  TShellNavigation& nav_;
  bool selecting_ = false;
  int drawing_held_ = 0;
  std::vector<HTREEITEM> pending_refresh_;
  Pidl pending_current_;
};

}  // namespace tolva::shell
