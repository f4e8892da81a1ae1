#pragma once
// A pop-up menu with submenus whose items all share one command-id space, so a command chosen
// anywhere in the tree (returned by TrackPopupMenu or arriving as WM_COMMAND) finds its handler.
#include <windows.h>

#include <functional>
#include <map>
#include <string>

namespace zapproc {

class MenuTree {
 public:
  MenuTree();
  ~MenuTree();
  MenuTree(const MenuTree&) = delete;
  MenuTree& operator=(const MenuTree&) = delete;

  HMENU root() const { return root_; }
  // Appends a command item to `menu` (the root or a submenu of it); answers its id.
  UINT AddItem(HMENU menu, const std::string& caption, std::function<void()> on_click);
  void AddSeparator(HMENU menu);
  // Appends a new submenu item; the submenu belongs to `menu` from then on.
  HMENU AddSubmenu(HMENU menu, const std::string& caption);
  // A submenu kept across attach and detach (owned by the tree until it is destroyed).
  HMENU CreateDetached();
  void Attach(HMENU submenu, const std::string& caption);  // appends to the root if not there
  void Detach(HMENU submenu);                              // removes from the root, keeps it
  bool IsAttached(HMENU submenu) const;
  // Deletes every item of `menu`, nested submenus included, and forgets their handlers.
  void Clear(HMENU menu);
  // Gives an item its handler (for handlers that need the item's own id).
  void SetHandler(UINT id, std::function<void()> on_click) { handlers_[id] = std::move(on_click); }
  // Deletes one command item wherever it is in the tree.
  void Remove(UINT id);
  // Runs the handler of an item as a click would; false for ids the tree does not know.
  bool Click(UINT id);
  bool Knows(UINT id) const { return handlers_.count(id) != 0; }

 private:
  UINT NextId();
  void Forget(HMENU menu);

  HMENU root_;
  std::map<HMENU, bool> detachable_;
  std::map<UINT, std::function<void()>> handlers_;
  UINT next_ = 1;
};

}  // namespace zapproc
