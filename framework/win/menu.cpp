#include "win/menu.h"

namespace quarnel::win {

PopupMenu::PopupMenu() : menu_(CreatePopupMenu()) {}
PopupMenu::~PopupMenu() { DestroyMenu(menu_); }

UINT PopupMenu::Add(const std::string& caption, std::function<void()> on_click, bool enabled) {
  handlers_.push_back(std::move(on_click));
  UINT id = UINT(handlers_.size());
  AppendMenuA(menu_, MF_STRING | (enabled ? 0 : MF_GRAYED), id, caption.c_str());
  return id;
}

void PopupMenu::AddSeparator() { AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr); }

HMENU PopupMenu::AddSubmenu(const std::string& caption) {
  // The parent menu owns the sub-menu: destroying or clearing it destroys the sub-menu too.
  HMENU sub = CreatePopupMenu();
  AppendMenuA(menu_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(sub), caption.c_str());
  return sub;
}

UINT PopupMenu::AddTo(HMENU submenu, const std::string& caption, std::function<void()> on_click) {
  handlers_.push_back(std::move(on_click));
  UINT id = UINT(handlers_.size());
  AppendMenuA(submenu, MF_STRING, id, caption.c_str());
  return id;
}

void PopupMenu::Clear() {
  while (GetMenuItemCount(menu_) > 0) DeleteMenu(menu_, GetMenuItemCount(menu_) - 1, MF_BYPOSITION);
  handlers_.clear();
}

UINT PopupMenu::Popup(HWND owner, int x, int y) {
  if (on_popup) on_popup();
  // The owner must be the foreground window, or the menu does not close when the user clicks
  // elsewhere.
  SetForegroundWindow(owner);
  UINT id = UINT(TrackPopupMenu(menu_, TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr));
  PostMessageA(owner, WM_NULL, 0, 0);
  if (id) Click(id);
  return id;
}

bool PopupMenu::Click(UINT id) {
  if (id == 0 || id > handlers_.size() || !handlers_[id - 1]) return false;
  auto handler = handlers_[id - 1];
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
