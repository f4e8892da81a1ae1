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

 private:
  TPTShellTree* tree_ = nullptr;
  TPTShellList* list_ = nullptr;
  TPTShellCombo* combo_ = nullptr;
  Pidl current_;
  bool busy_ = false;
};

}  // namespace tolva::shell
