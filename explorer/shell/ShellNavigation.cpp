#include "shell/ShellNavigation.h"

#include "shell/ShellCombo.h"
#include "shell/ShellList.h"
#include "shell/ShellTree.h"

namespace tolva::shell {

bool TShellNavigation::Browse(const Pidl& folder) {
  if (!folder || busy_) return false;
  if (!folder.IsDesktop() && !(Attributes(folder, SFGAO_FOLDER) & SFGAO_FOLDER)) return false;
  busy_ = true;
  current_ = folder;
  if (list_) list_->ShowFolder(folder);
  if (tree_) tree_->SelectFolder(folder);
  if (combo_) combo_->ShowFolder(folder);
  busy_ = false;
  if (on_folder_changed) on_folder_changed();
  return true;
}

bool TShellNavigation::Vanished(const Pidl& nearest) {
  if (!Browse(nearest)) return false;
  if (tree_) tree_->RefreshSelected();
  return true;
}

bool TShellNavigation::Up() {
  if (!current_ || current_.IsDesktop()) return false;
  return Browse(current_.Parent());
}

}  // namespace tolva::shell
