#include "win/menu.h"

#include "win/modal.h"

namespace quarnel::win {

PopupMenu::PopupMenu() : menu_(CreatePopupMenu()) {}

PopupMenu::~PopupMenu() {
  for (auto& [menu, unused] : detachable_) {
    Detach(menu);
    DestroyMenu(menu);
  }
  DestroyMenu(menu_);
}

UINT PopupMenu::NextId() {
  // Ids travel in the low word of WM_COMMAND and are reused once their items are gone, so a
  // long-running list that is rebuilt on every refresh never runs out of them.
  for (;;) {
    UINT id = next_;
    next_ = next_ >= 0xFFFF ? 1 : next_ + 1;
    if (!handlers_.count(id)) return id;
  }
}

UINT PopupMenu::Add(const std::string& caption, std::function<void()> on_click, bool enabled) {
  return AddItem(menu_, caption, std::move(on_click), enabled);
}

UINT PopupMenu::AddItem(HMENU menu, const std::string& caption, std::function<void()> on_click, bool enabled) {
  UINT id = NextId();
  handlers_[id] = std::move(on_click);
  AppendMenuA(menu, MF_STRING | (enabled ? 0 : MF_GRAYED), id, caption.c_str());
  return id;
}

void PopupMenu::AddSeparator(HMENU menu) { AppendMenuA(menu, MF_SEPARATOR, 0, nullptr); }

HMENU PopupMenu::AddSubmenu(HMENU menu, const std::string& caption) {
  HMENU sub = CreatePopupMenu();
  AppendMenuA(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
  return sub;
}

HMENU PopupMenu::CreateDetached() {
  HMENU sub = CreatePopupMenu();
  detachable_[sub] = true;
  return sub;
}

bool PopupMenu::IsAttached(HMENU submenu) const {
  for (int i = 0; i < GetMenuItemCount(menu_); ++i)
    if (GetSubMenu(menu_, i) == submenu) return true;
  return false;
}

void PopupMenu::Attach(HMENU submenu, const std::string& caption) {
  if (!IsAttached(submenu)) AppendMenuA(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), caption.c_str());
}

void PopupMenu::Detach(HMENU submenu) {
  for (int i = GetMenuItemCount(menu_) - 1; i >= 0; --i)
    if (GetSubMenu(menu_, i) == submenu) RemoveMenu(menu_, UINT(i), MF_BYPOSITION);
}

void PopupMenu::Forget(HMENU menu) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i))
      Forget(sub);
    else
      handlers_.erase(GetMenuItemID(menu, i));
  }
}

void PopupMenu::Clear(HMENU menu) {
  for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i) {
    HMENU sub = GetSubMenu(menu, i);
    if (sub && detachable_.count(sub)) {
      RemoveMenu(menu, UINT(i), MF_BYPOSITION);
      continue;
    }
    if (sub)
      Forget(sub);
    else
      handlers_.erase(GetMenuItemID(menu, i));
    DeleteMenu(menu, UINT(i), MF_BYPOSITION);
  }
}

bool PopupMenu::Removes(HMENU menu, UINT id) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      if (Removes(sub, id)) return true;
    } else if (GetMenuItemID(menu, i) == id) {
      return DeleteMenu(menu, UINT(i), MF_BYPOSITION) != FALSE;
    }
  }
  return false;
}

void PopupMenu::Remove(UINT id) {
  if (!handlers_.erase(id)) return;
  // Detached sub-menus are searched too: an item may go while its sub-menu is not shown.
  if (Removes(menu_, id)) return;
  for (auto& [sub, unused] : detachable_)
    if (Removes(sub, id)) return;
}

UINT PopupMenu::Popup(HWND owner, int x, int y) {
  if (ModalCall::Refused()) return 0;
  if (on_popup) on_popup();
  // The owner must be the foreground window, or the menu does not close when the user clicks
  // elsewhere.
  SetForegroundWindow(owner);
  UINT id;
  {
    const ModalCall modal([] { EndMenu(); });
    id = UINT(TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
  }
  PostMessageA(owner, WM_NULL, 0, 0);
  if (id && !ModalCall::Refused()) Click(id);
  return id;
}

bool PopupMenu::Click(UINT id) {
  auto it = handlers_.find(id);
  if (it == handlers_.end() || !it->second) return false;
  auto handler = it->second;  // the handler may rebuild the menu it sits in
  handler();
  return true;
}

UINT PopupMenu::FindByCaption(const std::string& caption) const {
  for (int i = 0; i < GetMenuItemCount(menu_); ++i) {
    char buf[256];
    if (GetMenuStringA(menu_, UINT(i), buf, sizeof buf, MF_BYPOSITION) && caption == buf)
      return GetMenuItemID(menu_, i);
  }
  return 0;
}

}  // namespace quarnel::win
