#pragma once
// The explorer's menus are built on the suite's menu model.
#include "win/menu_tree.h"

namespace tolva {

using quarnel::win::kAlt;
using quarnel::win::kCtrl;
using quarnel::win::kShift;
using quarnel::win::Shortcut;
using quarnel::win::ShortcutText;
using TMenuItem = quarnel::win::MenuItem;
using TMenuTree = quarnel::win::MenuTree;

}  // namespace tolva
