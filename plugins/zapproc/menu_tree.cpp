/*
 * Keeps one pop-up menu tree and a map from command id to handler, so Click can dispatch a command
 * chosen anywhere in the tree. Items get fresh ids from NextId, and Clear and Remove erase
 * handlers so those ids can be handed out again. Submenus from CreateDetached are tracked apart
 * from the rest and may be attached to and detached from the root.
 */
#include "menu_tree.h"

namespace zapproc {

MenuTree::MenuTree() : root_(CreatePopupMenu()) {}

MenuTree::~MenuTree() {
  // Detached submenus are taken off the root first, so destroying the root does not destroy them a
  // second time.
  for (auto& [menu, attached] : detachable_) {
    Detach(menu);
    DestroyMenu(menu);
  }
  DestroyMenu(root_);
}

UINT MenuTree::NextId() {
  // Ids travel in the low word of WM_COMMAND and are reused once their items are gone, so a
  // long-running list that is rebuilt on every refresh never runs out of them.
  for (;;) {
    UINT id = next_;
    // After 0xFFFF the counter wraps to 1, never to 0, which is the id separators carry. Ids still
    // held in handlers_ are skipped.
    next_ = next_ >= 0xFFFF ? 1 : next_ + 1;
    if (!handlers_.count(id)) return id;
  }
}

UINT MenuTree::AddItem(HMENU menu, const std::string& caption, std::function<void()> on_click) {
  UINT id = NextId();
  handlers_[id] = std::move(on_click);
  AppendMenuA(menu, MF_STRING, id, caption.c_str());
  return id;
}

void MenuTree::AddSeparator(HMENU menu) { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

HMENU MenuTree::AddSubmenu(HMENU menu, const std::string& caption) {
  HMENU sub = CreatePopupMenu();
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
  return sub;
}

HMENU MenuTree::CreateDetached() {
  HMENU sub = CreatePopupMenu();
  detachable_[sub] = false;
  return sub;
}

bool MenuTree::IsAttached(HMENU submenu) const {
  for (int i = 0; i < GetMenuItemCount(root_); ++i)
    if (GetSubMenu(root_, i) == submenu) return true;
  return false;
}

void MenuTree::Attach(HMENU submenu, const std::string& caption) {
  if (!IsAttached(submenu)) AppendMenuA(root_, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), caption.c_str());
}

void MenuTree::Detach(HMENU submenu) {
  // The walk goes backwards, so removing an item does not shift the items still to be checked.
  for (int i = GetMenuItemCount(root_) - 1; i >= 0; --i)
    if (GetSubMenu(root_, i) == submenu) RemoveMenu(root_, UINT(i), MF_BYPOSITION);
}

void MenuTree::Forget(HMENU menu) {
  // Command items lose their handlers, while submenu items are descended into instead.
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i))
      Forget(sub);
    else
      handlers_.erase(GetMenuItemID(menu, i));
  }
}

void MenuTree::Clear(HMENU menu) {
  // Handlers are forgotten before deleting, while the items can still be read. DeleteMenu then
  // frees any nested submenus.
  Forget(menu);
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, UINT(GetMenuItemCount(menu) - 1), MF_BYPOSITION);
}

void MenuTree::Remove(UINT id) {
  // An id the tree does not know is left alone.
  if (!handlers_.erase(id)) return;
  DeleteMenu(root_, id, MF_BYCOMMAND);
}

bool MenuTree::Click(UINT id) {
  auto it = handlers_.find(id);
  if (it == handlers_.end() || !it->second) return false;
  auto handler = it->second;  // the handler may rebuild the menu it sits in
  handler();
  return true;
}

}  // namespace zapproc
