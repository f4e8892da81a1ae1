#include "shell/ShellTree.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace tolva::shell {
namespace {
// Clear of the tree view's own timers, which reach the same window procedure.
constexpr UINT_PTR kRefreshTimer = 0x7A12;
}  // namespace

TPTShellTree::TPTShellTree(HWND parent, UINT id, TShellNavigation& nav) : nav_(nav) {
  Attach(CreateWindowExW(0, WC_TREEVIEWW, L"",
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                             TVS_SHOWSELALWAYS | TVS_EDITLABELS,
                         0, 0, 10, 10, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr),
                         nullptr));
  TreeView_SetImageList(hwnd(), SystemImageList(true), TVSIL_NORMAL);
  Refresh();
}

TPTShellTree::~TPTShellTree() {
  // Each node's data is freed by the node's delete notification, which only this class
  // handles: the nodes go now, while it still can.
  if (IsCreated()) TreeView_DeleteAllItems(hwnd());
}

Pidl* TPTShellTree::NodePidl(HWND tree, HTREEITEM node) {
  TVITEMW item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = node;
  if (!node || !TreeView_GetItem(tree, &item)) return nullptr;
  auto* data = reinterpret_cast<Node*>(item.lParam);
  return data ? &data->pidl : nullptr;
}

HTREEITEM TPTShellTree::AddNode(HTREEITEM parent, const Pidl& absolute, std::wstring name, bool in_plain_folder) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  ins.item.pszText = name.data();
  // Icons are looked up when a node is first drawn: the shell takes milliseconds per folder,
  // too long for a folder of thousands of sub-folders.
  ins.item.iImage = I_IMAGECALLBACK;
  ins.item.iSelectedImage = I_IMAGECALLBACK;
  // Whether a folder has sub-folders is learnt when it is opened; asking every folder up front
  // would touch the disk for each node.
  ins.item.cChildren = 1;
  ins.item.lParam = reinterpret_cast<LPARAM>(new Node{absolute, in_plain_folder});
  return TreeView_InsertItem(hwnd(), &ins);
}

void TPTShellTree::FillChildren(HTREEITEM node) {
  if (TreeView_GetChild(hwnd(), node)) return;
  Pidl* folder = NodePidl(hwnd(), node);
  if (!folder) return;
  std::vector<SubFolder> subs = SubFolders(*folder, hwnd());
  {
    // One redraw for the lot instead of one per node.
    HeldDrawing hold(hwnd(), drawing_held_);
    for (SubFolder& sub : subs) AddNode(node, sub.absolute, std::move(sub.name), sub.in_plain_folder);
  }
  if (subs.empty()) {
    TVITEMW item{};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = node;
    item.cChildren = 0;
    TreeView_SetItem(hwnd(), &item);
  }
}

void TPTShellTree::RefreshNode(HTREEITEM node) {
  const bool was_open = TreeView_GetItemState(hwnd(), node, TVIS_EXPANDED) & TVIS_EXPANDED;
  TreeView_Expand(hwnd(), node, TVE_COLLAPSE | TVE_COLLAPSERESET);
  while (HTREEITEM child = TreeView_GetChild(hwnd(), node)) TreeView_DeleteItem(hwnd(), child);
  TVITEMW item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = node;
  item.cChildren = 1;
  TreeView_SetItem(hwnd(), &item);
  if (was_open) TreeView_Expand(hwnd(), node, TVE_EXPAND);
}

void TPTShellTree::RefreshSelected() {
  if (HTREEITEM node = TreeView_GetSelection(hwnd())) RefreshNode(node);
}

void TPTShellTree::Refresh() {
  selecting_ = true;
  TreeView_DeleteAllItems(hwnd());
  const Pidl desktop = DesktopPidl();
  HTREEITEM root = AddNode(TVI_ROOT, desktop, DisplayName(desktop), false);
  TreeView_Expand(hwnd(), root, TVE_EXPAND);
  selecting_ = false;
  if (nav_.Current()) SelectFolder(nav_.Current());
}

void TPTShellTree::SelectFolder(const Pidl& folder) {
  std::vector<Pidl> chain = Ancestry(folder);
  // Opening each level and scrolling to the folder with drawing on redraws the tree and its
  // scroll bars at every step.
  HeldDrawing hold(hwnd(), drawing_held_);
  HTREEITEM node = TreeView_GetRoot(hwnd());
  for (std::size_t depth = 1; node && depth < chain.size(); ++depth) {
    FillChildren(node);
    HTREEITEM hit = nullptr;
    for (HTREEITEM c = TreeView_GetChild(hwnd(), node); c && !hit; c = TreeView_GetNextSibling(hwnd(), c))
      if (Pidl* p = NodePidl(hwnd(), c); p && SamePidl(*p, chain[depth])) hit = c;
    if (!hit) {
      // A folder the tree has not seen (new, or hidden from the enumeration): read its parent
      // again once, then give up at the nearest known ancestor.
      RefreshNode(node);
      FillChildren(node);
      for (HTREEITEM c = TreeView_GetChild(hwnd(), node); c && !hit; c = TreeView_GetNextSibling(hwnd(), c))
        if (Pidl* p = NodePidl(hwnd(), c); p && SamePidl(*p, chain[depth])) hit = c;
      if (!hit) break;
    }
    TreeView_Expand(hwnd(), node, TVE_EXPAND);
    node = hit;
  }
  if (!node) return;
  selecting_ = true;
  TreeView_SelectItem(hwnd(), node);
  TreeView_EnsureVisible(hwnd(), node);
  selecting_ = false;
}

void TPTShellTree::RefreshLater() {
  KillTimer(hwnd(), kRefreshTimer);
  for (HTREEITEM node : std::exchange(pending_refresh_, {})) RefreshNode(node);
  if (pending_current_) {
    Pidl moved = std::move(pending_current_);
    nav_.Browse(moved);
  }
}

void TPTShellTree::SetHotTracking(bool on) {
  LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
  style = on ? (style | TVS_TRACKSELECT) : (style & ~LONG_PTR(TVS_TRACKSELECT));
  SetWindowLongPtrW(hwnd(), GWL_STYLE, style);
}

Pidl TPTShellTree::SelectedFolder() const { return FolderOf(TreeView_GetSelection(hwnd())); }

Pidl TPTShellTree::FolderOf(HTREEITEM node) const {
  Pidl* p = NodePidl(hwnd(), node);
  return p ? *p : Pidl();
}

void TPTShellTree::OnItemExpanding(const NMTREEVIEWW& nm) {
  if (nm.action & TVE_EXPAND) FillChildren(nm.itemNew.hItem);
}

void TPTShellTree::OnGetDispInfo(NMTVDISPINFOW& di) {
  auto* node = reinterpret_cast<Node*>(di.item.lParam);
  if (!node) return;
  if (di.item.mask & TVIF_IMAGE) di.item.iImage = FolderIconIndex(node->pidl, true, false, node->in_plain_folder);
  if (di.item.mask & TVIF_SELECTEDIMAGE)
    di.item.iSelectedImage = FolderIconIndex(node->pidl, true, true, node->in_plain_folder);
  di.item.mask |= TVIF_DI_SETITEM;
}

void TPTShellTree::OnDeleteItem(const NMTREEVIEWW& nm) { delete reinterpret_cast<Node*>(nm.itemOld.lParam); }

void TPTShellTree::OnSelChanged(const NMTREEVIEWW& nm) {
  if (selecting_) return;
  if (Pidl* p = NodePidl(hwnd(), nm.itemNew.hItem)) {
    Pidl target = *p;
    if (!nav_.Current() || !SamePidl(target, nav_.Current())) nav_.Browse(target);
  }
}

LRESULT TPTShellTree::OnBeginLabelEdit(const NMTVDISPINFOW& di) {
  Pidl* p = NodePidl(hwnd(), di.item.hItem);
  return !(p && !p->IsDesktop() && (Attributes(*p, SFGAO_CANRENAME) & SFGAO_CANRENAME));
}

LRESULT TPTShellTree::OnEndLabelEdit(const NMTVDISPINFOW& di) {
  Pidl* p = NodePidl(hwnd(), di.item.hItem);
  if (!p || !di.item.pszText || !*di.item.pszText) return FALSE;
  ComPtr<IShellFolder> parent = BindFolder(p->Parent());
  Pidl renamed;
  if (!parent || FAILED(parent->SetNameOf(hwnd(), p->Last().get(), di.item.pszText, SHGDN_INFOLDER, renamed.put())))
    return FALSE;
  const bool was_current = nav_.Current() && SamePidl(*p, nav_.Current());
  *p = p->Parent().Append(renamed.get());
  HTREEITEM parent_node = TreeView_GetParent(hwnd(), di.item.hItem);
  if (parent_node) {
    // The edited node must outlive this notification, so the parent is read again once
    // the edit has ended, and the new name sorts into place.
    // The tree view may end one edit twice (Enter, then the edit box losing the focus); the
    // second time the node already has its new name and is not the shown folder, and must not
    // undo the browse the first asked for.
    if (was_current) pending_current_ = *p;
    if (std::find(pending_refresh_.begin(), pending_refresh_.end(), parent_node) == pending_refresh_.end())
      pending_refresh_.push_back(parent_node);
    SetTimer(hwnd(), kRefreshTimer, 0, nullptr);
    if (on_renamed) on_renamed(parent_node);
  } else if (was_current) {
    nav_.Browse(*p);
  }
  return TRUE;
}

LRESULT TPTShellTree::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kRefreshTimer) {
    RefreshLater();
    return 0;
  }
  return Window::HandleMessage(msg, wp, lp);
}

bool TPTShellTree::OnNotifyReflect(NMHDR* hdr, LRESULT& result) {
  switch (hdr->code) {
    case TVN_ITEMEXPANDINGW:
      OnItemExpanding(*reinterpret_cast<NMTREEVIEWW*>(hdr));
      return true;
    case TVN_GETDISPINFOW:
      OnGetDispInfo(*reinterpret_cast<NMTVDISPINFOW*>(hdr));
      return true;
    case TVN_DELETEITEMW:
      OnDeleteItem(*reinterpret_cast<NMTREEVIEWW*>(hdr));
      return true;
    case TVN_SELCHANGEDW:
      OnSelChanged(*reinterpret_cast<NMTREEVIEWW*>(hdr));
      return true;
    case TVN_BEGINLABELEDITW:
      result = OnBeginLabelEdit(*reinterpret_cast<NMTVDISPINFOW*>(hdr));
      return true;
    case TVN_ENDLABELEDITW:
      result = OnEndLabelEdit(*reinterpret_cast<NMTVDISPINFOW*>(hdr));
      return true;
    default:
      return false;
  }
}

}  // namespace tolva::shell
