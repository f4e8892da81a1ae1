#pragma once
// Live pop-up menus whose items carry their click handlers: the plug-ins' context menus, which
// change in place while the program runs (a process list refreshed, a sub-menu attached when the
// look changes). The explorer's menus, built afresh from data each time they show, are the
// other kind (menu_tree.h). Every item of one PopupMenu, sub-menus included, shares one
// command-id space, so an id returned by TrackPopupMenu or arriving as WM_COMMAND finds its
// handler wherever the item sits.
#include <windows.h>

#include <functional>
#include <map>
#include <string>

namespace quarnel::win {

class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  HMENU handle() const { return menu_; }
  int Count() const { return GetMenuItemCount(menu_); }

  // Appends an item to the top level; answers its command id.
  UINT Add(const std::string& caption, std::function<void()> on_click, bool enabled = true);
  void AddSeparator() { AddSeparator(menu_); }
  // Appends an item that opens a sub-menu; answers the sub-menu, owned by its parent from then on.
  HMENU AddSubmenu(const std::string& caption) { return AddSubmenu(menu_, caption); }
  UINT AddTo(HMENU submenu, const std::string& caption, std::function<void()> on_click) {
    return AddItem(submenu, caption, std::move(on_click));
  }
  // The same at any level: `menu` is this menu or one of its sub-menus.
  UINT AddItem(HMENU menu, const std::string& caption, std::function<void()> on_click, bool enabled = true);
  void AddSeparator(HMENU menu);
  HMENU AddSubmenu(HMENU menu, const std::string& caption);

  // A sub-menu kept across attach and detach (owned by this menu until it is destroyed), for
  // parts of the menu that come and go with a setting.
  HMENU CreateDetached();
  void Attach(HMENU submenu, const std::string& caption);  // appends to the top level if not there
  void Detach(HMENU submenu);                              // removes it from the top level, keeps it
  bool IsAttached(HMENU submenu) const;

  // Deletes every item of the top level, or of `menu`, with nested sub-menus, and forgets their
  // handlers; detached-kind sub-menus are taken out, not destroyed.
  void Clear() { Clear(menu_); }
  void Clear(HMENU menu);
  // Gives an item its handler (for handlers that need the item's own id).
  void SetHandler(UINT id, std::function<void()> on_click) { handlers_[id] = std::move(on_click); }
  // Deletes one command item wherever it is in the menu.
  void Remove(UINT id);

  // Called just before the menu shows, to rebuild or update it.
  std::function<void()> on_popup;
  // Shows the menu at a screen point with `owner` as the owner window, runs the chosen item's
  // handler and answers its id (0 when nothing was chosen).
  UINT Popup(HWND owner, int x, int y);
  // Runs the handler of an item as a click would; false for ids the menu does not know.
  bool Click(UINT id);
  bool Knows(UINT id) const { return handlers_.count(id) != 0; }
  // The command id of the top-level item with this caption, 0 if none.
  UINT FindByCaption(const std::string& caption) const;

 private:
  UINT NextId();
  void Forget(HMENU menu);
  bool Removes(HMENU menu, UINT id);

  HMENU menu_;
  std::map<HMENU, bool> detachable_;
  std::map<UINT, std::function<void()>> handlers_;
  UINT next_ = 1;
};

}  // namespace quarnel::win
