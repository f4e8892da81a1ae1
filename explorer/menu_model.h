#pragma once
// Menus as data: captions, shortcuts, hints, Tags, checks and visibility live here, and the
// system's menu handles are built from them whenever one is shown. Windows menus cannot hide an
// item, and the explorer hides half of its items in each view.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolva {

enum ShortcutMods : unsigned { kShift = 1, kCtrl = 2, kAlt = 4 };

struct Shortcut {
  WORD key = 0;  // virtual-key code; 0 = none
  unsigned mods = 0;
  bool operator==(const Shortcut&) const = default;
};
// "Ctrl+N", "Del", "Backspace", "Esc", "F5", "Alt+Home"; empty for none.
std::wstring ShortcutText(Shortcut s);

class TMenuItem {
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
  TMenuItem* parent = nullptr;
  std::vector<std::unique_ptr<TMenuItem>> items;

  bool IsSeparator() const { return caption == L"-"; }
  TMenuItem* Add(std::wstring item_name, std::wstring item_caption, int item_tag = 0,
                 std::wstring item_hint = {}, Shortcut sc = {});
  TMenuItem* AddSeparator(int item_tag = 0);
  // Runs the item's command, as a click on it does.
  void Click() const {
    if (on_click) on_click();
  }
  // Caption without "&" markers.
  std::wstring PlainCaption() const;
  // The child whose plain caption is `plain`, or null.
  TMenuItem* Child(const std::wstring& plain) const;
};

// A tree of items with ids unique across every menu built from it.
class TMenuTree {
 public:
  TMenuTree();
  TMenuItem& Root() { return *root_; }
  const TMenuItem& Root() const { return *root_; }
  // Gives ids to items added since the last call; call after building.
  void AssignIds();
  TMenuItem* FindById(UINT id) const;
  TMenuItem* FindByName(const std::wstring& name) const;
  // The first visible, enabled item in menu order (depth first, through visible sub-menus)
  // whose shortcut matches.
  TMenuItem* FindShortcut(Shortcut s) const;
  void ForEach(const std::function<void(TMenuItem&)>& fn) const;
  // A pop-up menu of `parent`'s visible children, built afresh; the caller destroys it.
  static HMENU BuildPopup(const TMenuItem& parent);

 private:
  std::unique_ptr<TMenuItem> root_;
};

}  // namespace tolva
