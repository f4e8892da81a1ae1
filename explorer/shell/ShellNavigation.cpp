/*
 * Browse shows a folder in the list first, records it as current, then moves the tree and combo,
 * or, while held, sets behind_ so HoldFollowers catches them up on release. busy_ refuses any
 * browse started while this runs, such as one from a follower's selection change.
 */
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
  if (held_)
    behind_ = true;
  else
    Follow(folder);
  busy_ = false;
  if (on_folder_changed) on_folder_changed();
  return true;
}

void TShellNavigation::Follow(const Pidl& folder) {
  if (tree_) tree_->SelectFolder(folder);
  if (combo_) combo_->ShowFolder(folder);
}

void TShellNavigation::HoldFollowers(bool hold) {
  held_ = hold;
  // During a running browse, behind_ stays set for a later release.
  if (hold || !behind_ || busy_) return;
  behind_ = false;
  if (!current_) return;
  busy_ = true;
  Follow(current_);
  busy_ = false;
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
