#pragma once
// Pop-up menus whose items carry their click handlers.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace quarnel::win {

class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Appends an item; answers its command id.
  UINT Add(const std::string& caption, std::function<void()> on_click, bool enabled = true);
  void AddSeparator();
  // Appends an item that opens a sub-menu; answers the sub-menu. Items put into it with AddTo
  // share this menu's command ids and handlers, so Popup and Click run them as well.
  HMENU AddSubmenu(const std::string& caption);
  UINT AddTo(HMENU submenu, const std::string& caption, std::function<void()> on_click);
  void Clear();
  int Count() const { return GetMenuItemCount(menu_); }
  HMENU handle() const { return menu_; }
  // Called just before the menu shows, to rebuild or update it.
  std::function<void()> on_popup;

  // Shows the menu at a screen point with `owner` as the owner window, runs the chosen item's
  // handler and answers its id (0 when nothing was chosen).
  UINT Popup(HWND owner, int x, int y);
  // Runs the handler of an item as a click would.
  bool Click(UINT id);
  // The command id of the item with this caption, 0 if none.
  UINT FindByCaption(const std::string& caption) const;

 private:
  HMENU menu_;
  std::vector<std::function<void()>> handlers_;
};

}  // namespace quarnel::win
