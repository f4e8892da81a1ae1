#pragma once
// Keeps the folder tree, the file list and the address combo on one folder: whichever of them
// the user chooses a folder in, the other two follow.
#include <functional>

#include "shell/ShellItems.h"

namespace tolva::shell {

class TPTShellTree;
class TPTShellList;
class TPTShellCombo;

class TShellNavigation {
 public:
  void Link(TPTShellTree* tree, TPTShellList* list, TPTShellCombo* combo) {
    tree_ = tree, list_ = list, combo_ = combo;
  }
  // Shows `folder` in all three; false (and nothing changes) when it cannot be read as a folder.
  bool Browse(const Pidl& folder);
  bool BrowsePath(const std::wstring& path) { return Browse(ParseAddress(path)); }
  // The shown folder is gone: shows `nearest` (the closest folder that is left) and reads its
  // sub-folders in the tree again.
  bool Vanished(const Pidl& nearest);
  // The parent of the shown folder; false at the desktop.
  bool Up();
  const Pidl& Current() const { return current_; }
  std::function<void()> on_folder_changed;
  // While held, a browse shows the folder in the list alone; on release the tree and the combo
  // catch up. A start holds them until its window has been painted: the list is what a user
  // waits for, and the tree's walk down to the folder and the combo's path come right after.
  void HoldFollowers(bool hold);

 private:
  TPTShellTree* tree_ = nullptr;
  TPTShellList* list_ = nullptr;
  TPTShellCombo* combo_ = nullptr;
  void Follow(const Pidl& folder);

  Pidl current_;
  bool busy_ = false;
  bool held_ = false;
  bool behind_ = false;
};

}  // namespace tolva::shell
