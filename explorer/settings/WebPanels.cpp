/*
 * Builds the web view's side panel: a header with a close button, a lazily filled shell tree for
 * Folders and Favorites, and a flat history tree. Layout places the panel and a splitter to the
 * left of the page control. The checked state of the three View menu items is the mode state.
 * ModeClick toggles the chosen item, unchecks the others, mirrors them onto toolbar buttons,
 * refills the matching tree and shows it, then calls Layout. A click on a history entry or a
 * favorite opens its address through the main form.
 */
#include "settings/WebPanels.h"

#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "fmMain.h"
#include "settings/ShortcutFile.h"
#include "settings/placement.h"
#include "win/failure_log.h"
#include "win/gdi.h"

namespace tolva {

namespace {
// Width in pixels of the splitter between the panel and the page.
constexpr int kSplitter = 4;

// Answers an empty Pidl when the system cannot give the folder, which makes SetRoot leave the tree
// empty.
shell::Pidl SpecialFolder(int csidl) {
  shell::Pidl p;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, p.put()))) return {};
  return p;
}

// Holds at most 4095 characters plus the null; if the item cannot be read, the buffer stays empty
// and so does the result.
std::wstring TreeText(HWND tree, HTREEITEM node) {
  wchar_t text[4096] = L"";
  TVITEMW item{};
  item.mask = TVIF_TEXT | TVIF_HANDLE;
  item.hItem = node;
  item.pszText = text;
  item.cchTextMax = 4096;
  TreeView_GetItem(tree, &item);
  return text;
}
}  // namespace

// ---- Header ---------------------------------------------------------------------------------

TPanelHeader::TPanelHeader(HWND parent, UINT id) {
  quarnel::win::WindowSpec spec;
  spec.class_name = L"TDCHeaderPanel";
  // CS_HREDRAW repaints the whole header when its width changes, so the ellipsis-cut caption is
  // redrawn.
  spec.class_style = CS_HREDRAW;
  spec.background = GetSysColorBrush(COLOR_BTNFACE);
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  spec.parent = parent;
  spec.id = id;
  spec.width = 100;
  spec.height = kHeight;
  Create(spec);
  // The button's id is idWebHeaderClose, and its clicks reach this window as WM_COMMAND, where
  // they are passed to on_close.
  close_ = CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 16, 16, hwnd(),
                           reinterpret_cast<HMENU>(UINT_PTR(idWebHeaderClose)), GetModuleHandleW(nullptr), nullptr);
  SetUiFont(close_);
}

void TPanelHeader::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  SetWindowTextW(hwnd(), caption_.c_str());
  // The caption is drawn by OnPaint, not by the window text, so a repaint is requested explicitly.
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void TPanelHeader::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  RECT r;
  GetClientRect(hwnd(), &r);
  // BF_MIDDLE fills the inside as well, so no stale text remains. The text then keeps 6 px on the
  // left and 20 px on the right, clear of the 16 px button.
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  quarnel::win::Selected font(dc, UiFont());
  SetBkMode(dc, TRANSPARENT);
  r.left += 6;
  r.right -= 20;
  DrawTextW(dc, caption_.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
  EndPaint(hwnd(), &ps);
}

LRESULT TPanelHeader::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      // Puts the button 2 px in from the right edge (18 - 16) and 2 px from the top, with height
      // kHeight - 4 so it sits centred.
      MoveWindow(close_, LOWORD(lp) - 18, 2, 16, kHeight - 4, TRUE);
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_COMMAND:
      // Only the close button's click runs the handler, and only when one is set; every WM_COMMAND
      // is answered with 0 here.
      if (reinterpret_cast<HWND>(lp) == close_ && HIWORD(wp) == BN_CLICKED && on_close) on_close();
      return 0;
    default:
      return Window::HandleMessage(msg, wp, lp);
  }
}

// ---- Shell tree -----------------------------------------------------------------------------

TWebShellTree::TWebShellTree(HWND parent, UINT id) {
  // Created without WS_VISIBLE; ModeClick shows it only for the Folders and Favorites modes.
  Attach(CreateWindowExW(0, WC_TREEVIEWW, L"",
                         WS_CHILD | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                             TVS_TRACKSELECT,
                         0, 0, 10, 10, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr),
                         nullptr));
  // Items ask for their icons through I_IMAGECALLBACK and get indices into this system list in
  // TVN_GETDISPINFOW.
  TreeView_SetImageList(hwnd(), shell::SystemImageList(true), TVSIL_NORMAL);
}

TWebShellTree::~TWebShellTree() {
  // Deleting the items while the window exists sends TVN_DELETEITEMW for each one, which frees its
  // Node.
  if (IsCreated()) TreeView_DeleteAllItems(hwnd());
}

// Each item's lParam points to its Node; a null handle or an unreadable item gives null.
TWebShellTree::Node* TWebShellTree::NodeOf(HTREEITEM node) const {
  TVITEMW item{};
  item.mask = TVIF_PARAM | TVIF_HANDLE;
  item.hItem = node;
  if (!node || !TreeView_GetItem(hwnd(), &item)) return nullptr;
  return reinterpret_cast<Node*>(item.lParam);
}

// Each item owns a heap Node, freed in TVN_DELETEITEMW. A folder gets cChildren 1 so it shows an
// expand button before its children are read. The tree copies the text, so `name` need not outlive
// the call.
HTREEITEM TWebShellTree::AddNode(HTREEITEM parent, shell::Pidl absolute, std::wstring name, bool folder) {
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
  ins.item.pszText = name.data();
  ins.item.iImage = ins.item.iSelectedImage = I_IMAGECALLBACK;
  ins.item.cChildren = folder ? 1 : 0;
  ins.item.lParam = reinterpret_cast<LPARAM>(new Node{std::move(absolute), folder});
  return TreeView_InsertItem(hwnd(), &ins);
}

void TWebShellTree::FillChildren(HTREEITEM node) {
  // Children are read once; expanding again keeps them until SetRoot clears the tree.
  if (TreeView_GetChild(hwnd(), node)) return;
  Node* n = NodeOf(node);
  if (!n || !n->folder) return;
  struct Child {
    shell::Pidl absolute;
    std::wstring name;
    bool folder;
  };
  std::vector<Child> children;
  if (auto folder = shell::BindFolder(n->pidl)) {
    quarnel::win::ComPtr<IEnumIDList> items;
    // Non-folder items are listed only when `files_` is set (Favorites), so Folders shows folders
    // alone.
    const SHCONTF flags = SHCONTF_FOLDERS | (files_ ? SHCONTF_NONFOLDERS : 0);
    if (folder->EnumObjects(hwnd(), flags, items.put()) == S_OK && items) {
      shell::Pidl child;
      while (items->Next(1, child.put(), nullptr) == S_OK) {
        SFGAOF attributes = SFGAO_FOLDER;
        LPCITEMIDLIST one = child.get();
        folder->GetAttributesOf(1, &one, &attributes);
        // The child's relative pidl is appended to the parent's absolute one, so every Node holds
        // a full pidl.
        children.push_back({n->pidl.Append(child.get()),
                            shell::ChildName(folder.get(), child.get(), SHGDN_INFOLDER),
                            (attributes & SFGAO_FOLDER) != 0});
      }
    }
  }
  // Folders come first, then names in case-insensitive order; a folder "Zeta" sorts before a file
  // "alpha".
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
    if (a.folder != b.folder) return a.folder;
    return lstrcmpiW(a.name.c_str(), b.name.c_str()) < 0;
  });
  // Redrawing is off during the inserts, so a long folder repaints once instead of per item.
  SendMessageW(hwnd(), WM_SETREDRAW, FALSE, 0);
  for (Child& c : children) AddNode(node, std::move(c.absolute), std::move(c.name), c.folder);
  SendMessageW(hwnd(), WM_SETREDRAW, TRUE, 0);
  // A folder that listed nothing, or could not be bound, loses its expand button.
  if (children.empty()) {
    TVITEMW item{};
    item.mask = TVIF_CHILDREN | TVIF_HANDLE;
    item.hItem = node;
    item.cChildren = 0;
    TreeView_SetItem(hwnd(), &item);
  }
}

// Clearing the tree frees every Node. With a root, expanding it at once sends TVN_ITEMEXPANDINGW,
// which fills its first level.
void TWebShellTree::SetRoot(const shell::Pidl& root, bool files) {
  files_ = files;
  TreeView_DeleteAllItems(hwnd());
  if (!root) return;
  HTREEITEM node = AddNode(TVI_ROOT, root, shell::DisplayName(root), true);
  TreeView_Expand(hwnd(), node, TVE_EXPAND);
}

std::wstring TWebShellTree::NodePath(HTREEITEM node) const {
  Node* n = NodeOf(node);
  // Empty when the handle has no Node.
  return n ? shell::FileSystemPath(n->pidl) : std::wstring();
}

// An unexpanded folder still has cChildren 1 and so is not a leaf; in Favorites this is how a
// shortcut is told from a folder.
bool TWebShellTree::IsLeaf(HTREEITEM node) const {
  TVITEMW item{};
  item.mask = TVIF_CHILDREN | TVIF_HANDLE;
  item.hItem = node;
  return TreeView_GetItem(hwnd(), &item) && item.cChildren == 0 && !TreeView_GetChild(hwnd(), node);
}

LRESULT TWebShellTree::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    // Default processing runs first, so the click has already moved the selection when
    // on_mouse_down reads it. The short casts keep negative coordinates negative.
    const LRESULT r = Default(msg, wp, lp);
    if (on_mouse_down) on_mouse_down(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
    return r;
  }
  return Window::HandleMessage(msg, wp, lp);
}

bool TWebShellTree::OnNotifyReflect(NMHDR* hdr, LRESULT& result) {
  switch (hdr->code) {
    case TVN_ITEMEXPANDINGW: {
      auto& nm = *reinterpret_cast<NMTREEVIEWW*>(hdr);
      // Children are filled only when a node opens, not when it closes.
      if (nm.action & TVE_EXPAND) FillChildren(nm.itemNew.hItem);
      return true;
    }
    case TVN_GETDISPINFOW: {
      auto& di = *reinterpret_cast<NMTVDISPINFOW*>(hdr);
      auto* node = reinterpret_cast<Node*>(di.item.lParam);
      if (!node) return true;
      if (di.item.mask & TVIF_IMAGE) di.item.iImage = shell::IconIndex(node->pidl, true, false);
      if (di.item.mask & TVIF_SELECTEDIMAGE) di.item.iSelectedImage = shell::IconIndex(node->pidl, true, node->folder);
      // TVIF_DI_SETITEM makes the tree keep the answered icons, so each item is asked only once.
      di.item.mask |= TVIF_DI_SETITEM;
      return true;
    }
    case TVN_DELETEITEMW:
      // Frees the Node that AddNode allocated for this item.
      delete reinterpret_cast<Node*>(reinterpret_cast<NMTREEVIEWW*>(hdr)->itemOld.lParam);
      return true;
    case TVN_BEGINLABELEDITW:
      // TRUE refuses the label edit.
      result = TRUE;  // read only
      return true;
    default:
      return false;
  }
}

// ---- History tree ---------------------------------------------------------------------------

THistoryTree::THistoryTree(HWND parent, UINT id) {
  // Without TVS_LINESATROOT, the single "History" root shows without a line to its left.
  Attach(CreateWindowExW(0, WC_TREEVIEWW, L"",
                         WS_CHILD | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_TRACKSELECT, 0,
                         0, 10, 10, parent, reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr), nullptr));
}

LRESULT THistoryTree::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    const LRESULT r = Default(msg, wp, lp);
    if (on_mouse_down) on_mouse_down(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
    return r;
  }
  return Window::HandleMessage(msg, wp, lp);
}

bool THistoryTree::OnNotifyReflect(NMHDR* hdr, LRESULT& result) {
  if (hdr->code == TVN_BEGINLABELEDITW) {
    // Refuses label editing here too.
    result = TRUE;
    return true;
  }
  return false;
}

// ---- The panel ------------------------------------------------------------------------------

TWebPanels::TWebPanels(TfmMain& fm, std::unique_ptr<THistorySource> history) : fm_(fm), history_(std::move(history)) {
  // The panel and the splitter are children of the web view; the header and both trees are
  // children of the panel.
  HWND web = fm_.dcWeb->hwnd();
  dcWebPanels = std::make_unique<TDCPanel>(web, iddcWebPanels);
  splWebPanels = std::make_unique<TSplitter>(web, true);
  SetWindowLongPtrW(splWebPanels->hwnd(), GWLP_ID, idsplWebPanels);
  dcWebHeader = std::make_unique<TPanelHeader>(dcWebPanels->hwnd(), iddcWebHeader);
  tv3 = std::make_unique<TWebShellTree>(dcWebPanels->hwnd(), idtv3);
  tv = std::make_unique<THistoryTree>(dcWebPanels->hwnd(), idtv);
  // The history tree's two icons, at indices 0 and 1 in the order they are added.
  images_ = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
  ImageList_AddIcon(images_, LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_WINLOGO)));
  ImageList_AddIcon(images_, LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
  TreeView_SetImageList(tv->hwnd(), images_, TVSIL_NORMAL);
  // The panel and the splitter start hidden until a mode is chosen.
  dcWebPanels->SetVisible(false);
  ShowWindow(splWebPanels->hwnd(), SW_HIDE);

  // kHidden is none of the three modes, so ModeClick unchecks all of them and the panel hides.
  // Item gives null for kHidden, so the caption is left as it was.
  dcWebHeader->on_close = [this] { ModeClick(kHidden); };
  tv3->on_mouse_down = [this](POINT at) { TreeMouseDown(tv3->hwnd(), at); };
  tv->on_mouse_down = [this](POINT at) { TreeMouseDown(tv->hwnd(), at); };
  dcWebPanels->on_resize = [this] { LayoutPanel(); };
  fm_.dcWeb->on_resize = [this] { Layout(); };
  // The drag position is taken relative to the web view's inner left edge. The clamped width is
  // kept on the form, so it survives hiding and showing, and then Layout applies it.
  splWebPanels->on_drag = [this](int x) {
    RECT r = fm_.dcWeb->Inner();
    fm_.WebPanelWidth = ClampPane(x - r.left, 30, r.right - r.left, 100);
    Layout();
  };
  // `mode` is captured by value, so each item's closure keeps its own mode.
  for (int mode : {kFolders, kHistory, kFavorites})
    if (TMenuItem* item = Item(mode)) item->on_click = [this, mode] { ModeClick(mode); };
}

TWebPanels::~TWebPanels() {
  // The trees go before the image list that the history tree uses.
  tv3.reset();
  tv.reset();
  if (images_) ImageList_Destroy(images_);
}

TMenuItem* TWebPanels::Item(int mode) const {
  // Slot 0 is unused, so modes 1 to 3 index the names directly; any other mode gives null.
  static const wchar_t* const names[] = {L"", L"miViewWebFolders", L"miViewWebHistory", L"miViewWebFavorites"};
  return mode >= 1 && mode <= 3 ? fm_.menus.MainMenu.FindByName(names[mode]) : nullptr;
}

int TWebPanels::ShownMode() const {
  // A hidden panel means kHidden even if a menu item is still checked.
  if (!PanelVisible()) return kHidden;
  for (int mode : {kFolders, kHistory, kFavorites})
    if (TMenuItem* item = Item(mode); item && item->checked) return mode;
  return kHidden;
}

bool TWebPanels::PanelVisible() const { return dcWebPanels->Visible(); }

void TWebPanels::ModeClick(int mode) {
  for (int k : {kFolders, kHistory, kFavorites}) {
    TMenuItem* item = Item(k);
    if (!item) continue;
    // Clicking the shown mode's item unchecks it and hides the panel. Clicking another mode checks
    // that one and unchecks the rest; for example, with Folders shown, clicking History leaves
    // only History checked.
    item->checked = k == mode ? !item->checked : false;
    // Each toolbar button shares its menu item's command id and mirrors its check.
    SendMessageW(fm_.tbWebNav, TB_CHECKBUTTON, item->id, MAKELPARAM(item->checked, 0));
  }
  TMenuItem* chosen = Item(mode);
  const bool visible = chosen && chosen->checked;
  // The tree is read again only for a mode being shown; History shows its own list.
  if (visible && mode == kFolders) tv3->SetRoot(shell::DesktopPidl(), false);
  // Favorites lists files too, so the shortcuts appear; the root is empty if the system cannot
  // give the folder.
  if (visible && mode == kFavorites) tv3->SetRoot(SpecialFolder(CSIDL_FAVORITES), true);
  dcWebPanels->SetVisible(visible);
  // Folders and Favorites use the shell tree and History uses the history tree. SW_SHOWNA shows a
  // tree without activating it.
  const bool tree = visible && mode != kHistory;
  ShowWindow(tv3->hwnd(), tree ? SW_SHOWNA : SW_HIDE);
  ShowWindow(tv->hwnd(), visible && !tree ? SW_SHOWNA : SW_HIDE);
  if (chosen) dcWebHeader->SetCaption(chosen->PlainCaption());
  // Reads the history only after the panel is shown, so a hidden panel costs no store read.
  if (visible && mode == kHistory) UrlHistoryRebuild();
  Layout();
}

// The page control takes whatever the panel leaves. For example, with the inner rectangle starting
// at 0 and 800 wide and a 200-wide panel, the splitter covers 200 to 204 and the page starts at
// 204 with width 596.
void TWebPanels::Layout() {
  RECT r = fm_.dcWeb->Inner();
  const int width = r.right - r.left, height = r.bottom - r.top;
  int x = r.left;
  if (PanelVisible()) {
    const int w = ClampPane(fm_.WebPanelWidth, 30, width, 100);
    dcWebPanels->SetBounds(x, r.top, w, height);
    splWebPanels->SetBounds(x + w, r.top, kSplitter, height);
    ShowWindow(splWebPanels->hwnd(), SW_SHOWNA);
    x += w + kSplitter;
  } else {
    ShowWindow(splWebPanels->hwnd(), SW_HIDE);
  }
  // max(0, ...) keeps the page's size from going negative when the inner area is smaller than the
  // panel.
  MoveWindow(fm_.PageControl, x, r.top, std::max(0, int(r.right) - x), std::max(0, height), TRUE);
}

void TWebPanels::LayoutPanel() {
  RECT r;
  GetClientRect(dcWebPanels->hwnd(), &r);
  // The header spans the top, and both trees fill the rest of the panel; only one of them is
  // visible.
  dcWebHeader->SetBounds(0, 0, r.right, TPanelHeader::kHeight);
  const int h = std::max(0, int(r.bottom) - TPanelHeader::kHeight);
  MoveWindow(tv3->hwnd(), 0, TPanelHeader::kHeight, r.right, h, TRUE);
  MoveWindow(tv->hwnd(), 0, TPanelHeader::kHeight, r.right, h, TRUE);
}

void TWebPanels::UrlHistoryRebuild() {
  ++HistoryRebuilds;
  std::vector<std::wstring> addresses;
  // An exception from the source is logged, and the list is built from the addresses collected
  // before it.
  try {
    if (history_)
      history_->Enumerate(L"http://", [&](const std::wstring& address) {
        if (ShownInHistory(address)) addresses.push_back(address);
      });
  } catch (...) {
    quarnel::win::LogCurrentFailure("url history");
  }
  // Sorted here (by text, ignoring case) so that each entry goes in at the end once; the
  // locale-aware comparison the tree would sort with costs seconds for a long history.
  std::sort(addresses.begin(), addresses.end(),
            [](const std::wstring& a, const std::wstring& b) {
              return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_LESS_THAN;
            });
  HWND tree = tv->hwnd();
  SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
  // The whole list is rebuilt each time, so the selection and the scroll position are lost.
  TreeView_DeleteAllItems(tree);
  TVINSERTSTRUCTW ins{};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  // The insert only reads the text, so dropping const is harmless here.
  ins.item.pszText = const_cast<wchar_t*>(L"History");
  ins.item.iImage = ins.item.iSelectedImage = kHistoryRootImage;
  HTREEITEM root = TreeView_InsertItem(tree, &ins);
  ins.hParent = root;
  ins.item.iImage = ins.item.iSelectedImage = kHistoryPageImage;
  // Addresses are not de-duplicated; one the store gives twice shows twice.
  for (const std::wstring& address : addresses) {
    ins.item.pszText = const_cast<wchar_t*>(address.c_str());
    TreeView_InsertItem(tree, &ins);
  }
  TreeView_Expand(tree, root, TVE_EXPAND);
  // Turning redraw back on does not repaint by itself, hence the invalidate.
  SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(tree, nullptr, TRUE);
}

void TWebPanels::UrlHistoryAdd(const std::wstring& address) {
  try {
    // A false answer from Add is ignored; only exceptions are logged.
    if (history_) history_->Add(address);
  } catch (...) {
    quarnel::win::LogCurrentFailure("url history");
  }
}

void TWebPanels::ApplicationActivated() {
  // On activation, the list is read again only while History is the shown mode.
  if (ShownMode() == kHistory) UrlHistoryRebuild();
}

void TWebPanels::PageCompleted(const std::wstring& mozilla_address) {
  // The address is stored before the rebuild, so a just-finished page already appears in the list.
  if (!mozilla_address.empty()) UrlHistoryAdd(mozilla_address);
  if (ShownMode() == kHistory) UrlHistoryRebuild();
}

void TWebPanels::TreeMouseDown(HWND tree, POINT at) {
  const int mode = ShownMode();
  // Clicks in Folders mode open nothing.
  if (mode != kHistory && mode != kFavorites) return;
  TVHITTESTINFO hit{};
  hit.pt = at;
  TreeView_HitTest(tree, &hit);
  // Only a click on an item's icon, label or state icon counts. The default handler has already
  // selected that item, so the selection is what gets read.
  if (!hit.hItem || !(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON))) return;
  HTREEITEM selected = TreeView_GetSelection(tree);
  // The root stands for the whole list; a scrolled list's first line is an entry like any other.
  if (!selected || selected == TreeView_GetRoot(tree)) return;
  if (mode == kHistory && tree == tv->hwnd()) {
    // Only entries without children open, that is, the root's children; the entry's text is the
    // address.
    if (!TreeView_GetChild(tree, selected)) fm_.OpenAddress(TreeText(tree, selected));
  } else if (mode == kFavorites && tree == tv3->hwnd()) {
    // Only leaves open. The address comes from the shortcut file at the node's path, and is empty
    // when that file has no URL value.
    if (tv3->IsLeaf(selected)) fm_.OpenAddress(ReadShortcutUrl(tv3->NodePath(selected)));
  }
}

}  // namespace tolva
