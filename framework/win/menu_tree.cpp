/*
 * Implements the menu model: items own their children through unique_ptr and point back to their
 * parent. AssignIds numbers items from one counter shared by every tree, and the lookups walk the
 * tree depth first, parents before children. BuildPopup makes fresh system menu handles from a
 * subtree, skipping hidden items, tidying separators and storing each item's pointer as its item
 * data. ShortcutText writes the shortcut shown after a tab in each caption.
 */
#include "win/menu_tree.h"

namespace quarnel::win {

std::wstring ShortcutText(Shortcut s) {
  // Key 0 means no shortcut, whatever the modifiers.
  if (!s.key) return {};
  std::wstring t;
  // Modifiers always come in the order Shift, Ctrl, Alt, so {'N', kCtrl | kShift} gives
  // "Shift+Ctrl+N".
  if (s.mods & kShift) t += L"Shift+";
  if (s.mods & kCtrl) t += L"Ctrl+";
  if (s.mods & kAlt) t += L"Alt+";
  switch (s.key) {
    case VK_DELETE: return t + L"Del";
    case VK_BACK: return t + L"Backspace";
    case VK_ESCAPE: return t + L"Esc";
    case VK_HOME: return t + L"Home";
    case VK_RETURN: return t + L"Enter";
    default: break;
  }
  // F1 through F24 are consecutive codes: VK_F5 gives "F5".
  if (s.key >= VK_F1 && s.key <= VK_F24) return t + L"F" + std::to_wstring(s.key - VK_F1 + 1);
  // Letter and digit codes equal their uppercase characters, so {'N', kCtrl} gives "Ctrl+N".
  return t + wchar_t(s.key);
}

MenuItem* MenuItem::Add(std::wstring item_name, std::wstring item_caption, int item_tag,
                          std::wstring item_hint, Shortcut sc) {
  auto item = std::make_unique<MenuItem>();
  item->name = std::move(item_name);
  item->caption = std::move(item_caption);
  item->tag = item_tag;
  item->hint = std::move(item_hint);
  item->shortcut = sc;
  item->parent = this;
  items.push_back(std::move(item));
  // The returned pointer stays owned by `items` and is valid as long as this item lives.
  return items.back().get();
}

MenuItem* MenuItem::AddSeparator(int item_tag) { return Add(L"", L"-", item_tag); }

std::wstring MenuItem::PlainCaption() const {
  std::wstring out;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == L'&') {
      // "&&" stands for a literal ampersand and a lone "&" is dropped, so "&Save && Exit" gives
      // "Save & Exit".
      if (i + 1 < caption.size() && caption[i + 1] == L'&') out += L'&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

MenuItem* MenuItem::Child(const std::wstring& plain) const {
  for (const auto& item : items)
    if (item->PlainCaption() == plain) return item.get();
  return nullptr;
}

MenuTree::MenuTree() : root_(std::make_unique<MenuItem>()) {}

void MenuTree::ForEach(const std::function<void(MenuItem&)>& fn) const {
  // Visits in preorder, each item before its children; the root itself is never passed to `fn`.
  std::function<void(MenuItem&)> walk = [&](MenuItem& item) {
    for (auto& child : item.items) {
      fn(*child);
      walk(*child);
    }
  };
  walk(*root_);
}

void MenuTree::AssignIds() {
  // Ids are unique across every tree of the module, so one WM_COMMAND handler can serve all
  // of a window's menus.
  static UINT next_id = 1000;
  ForEach([](MenuItem& item) {
    if (!item.id) item.id = next_id++;
  });
}

MenuItem* MenuTree::FindById(UINT id) const {
  MenuItem* found = nullptr;
  ForEach([&](MenuItem& item) {
    // Only the first match is kept; the walk continues but changes nothing.
    if (!found && item.id == id) found = &item;
  });
  return found;
}

MenuItem* MenuTree::FindByName(const std::wstring& name) const {
  MenuItem* found = nullptr;
  ForEach([&](MenuItem& item) {
    if (!found && item.name == name) found = &item;
  });
  return found;
}

MenuItem* MenuTree::FindShortcut(Shortcut s) const {
  std::function<MenuItem*(const MenuItem&)> walk = [&](const MenuItem& parent) -> MenuItem* {
    for (const auto& item : parent.items) {
      // A hidden or disabled item is skipped along with its whole subtree.
      if (!item->visible || !item->enabled || item->IsSeparator()) continue;
      if (!item->shortcut_display_only && item->shortcut == s) return item.get();
      if (MenuItem* hit = walk(*item)) return hit;
    }
    return nullptr;
  };
  // Key 0 never matches, even though items without a shortcut also hold key 0.
  return s.key ? walk(*root_) : nullptr;
}

HMENU MenuTree::BuildPopup(const MenuItem& parent) {
  HMENU menu = CreatePopupMenu();
  // Items hidden in this view can leave separators side by side or at an end: one line at most
  // between two groups, none at the ends.
  bool separator_pending = false;
  for (const auto& item : parent.items) {
    if (!item->visible) continue;
    if (item->IsSeparator()) {
      // Only set when something is already in the menu, so separators at the top are dropped and a
      // run of them collapses to one.
      separator_pending = GetMenuItemCount(menu) > 0;
      continue;
    }
    // Flushed only before a real item, so separators at the end never appear.
    if (separator_pending) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    separator_pending = false;
    std::wstring text = item->caption;
    // Text after the tab is shown in the menu's shortcut column.
    if (std::wstring sc = ShortcutText(item->shortcut); !sc.empty()) text += L"\t" + sc;
    MENUITEMINFOW mi{};
    mi.cbSize = sizeof(mi);
    mi.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_DATA;
    mi.wID = item->id;
    // `text` must outlive InsertMenuItemW, which copies the string.
    mi.dwTypeData = text.data();
    mi.fState = (item->enabled ? MFS_ENABLED : MFS_DISABLED) | (item->checked ? MFS_CHECKED : 0);
    // Lets code that gets the item data back from the menu find the MenuItem directly.
    mi.dwItemData = reinterpret_cast<ULONG_PTR>(item.get());
    if (!item->items.empty()) {
      mi.fMask |= MIIM_SUBMENU;
      // Built recursively; the sub-menu becomes owned by the item that opens it.
      mi.hSubMenu = BuildPopup(*item);
    }
    // Inserting by position at the current count appends the item.
    InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mi);
  }
  return menu;
}

}  // namespace quarnel::win
