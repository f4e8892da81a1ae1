#pragma once
// The one menu model of the suite: menus as data. Captions, shortcuts, hints, Tags, checks and
// visibility live in a tree of items, each with its click handler, and the system's menu handles
// are built from them whenever one is shown (system menus cannot hide an item, and the explorer
// hides half of its items in each view). A command id chosen in any menu built from a tree
// finds its item, so one WM_COMMAND handler serves all menus.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quarnel::win {

enum ShortcutMods : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

struct Shortcut {
  WORD key = 0;  // virtual-key code; 0 = none
  unsigned mods = 0;
  bool operator==(const Shortcut&) const = default;
};
// "Ctrl+N", "Del", "Backspace", "Esc", "F5", "Alt+Home"; empty for none.
std::wstring ShortcutText(Shortcut s);

class MenuItem {
 public:
  std::wstring name;     // the item's name in code (miFileNewWindow)
  std::wstring caption;  // "-" makes a separator
  Shortcut shortcut;
  // Shown beside the caption but not looked up by the shortcut search (see the menu builder).
  bool shortcut_display_only = false;
  std::wstring hint;
  int tag = 0;
  UINT id = 0;
  bool visible = true;
  bool enabled = true;
  bool checked = false;
  std::function<void()> on_click;
  MenuItem* parent = nullptr;
  std::vector<std::unique_ptr<MenuItem>> items;

  bool IsSeparator() const { return caption == L"-"; }
  MenuItem* Add(std::wstring item_name, std::wstring item_caption, int item_tag = 0,
                 std::wstring item_hint = {}, Shortcut sc = {});
  MenuItem* AddSeparator(int item_tag = 0);
  // Runs the item's command, as a click on it does.
  void Click() const {
    if (on_click) on_click();
  }
  // Caption without "&" markers.
  std::wstring PlainCaption() const;
  // The child whose plain caption is `plain`, or null.
  MenuItem* Child(const std::wstring& plain) const;
};

// A tree of items with ids unique across every menu built from it.
class MenuTree {
 public:
  MenuTree();
  MenuItem& Root() { return *root_; }
  const MenuItem& Root() const { return *root_; }
  // Gives ids to items added since the last call; call after building.
  void AssignIds();
  MenuItem* FindById(UINT id) const;
  MenuItem* FindByName(const std::wstring& name) const;
  // The first visible, enabled item in menu order (depth first, through visible sub-menus)
  // whose shortcut matches.
  MenuItem* FindShortcut(Shortcut s) const;
  void ForEach(const std::function<void(MenuItem&)>& fn) const;
  // A pop-up menu of `parent`'s visible children, built afresh; the caller destroys it.
  static HMENU BuildPopup(const MenuItem& parent);

 private:
  std::unique_ptr<MenuItem> root_;
};

}  // namespace quarnel::win
