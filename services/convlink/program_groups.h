#pragma once
// Carries the Program Manager commands out on the start menu: a group is a subfolder of the
// user's (or the all-users) "Programs" folder, an item is a shell link in the current group.
// Every command answers whether it was done; a refused or failed command changes nothing.
#include <optional>
#include <string>
#include <vector>

#include "progman_command.h"

namespace convlink {

class ProgramGroups {
 public:
  bool Run(const ParsedCommand& command);

  // Every group of the user's "Programs" folder, then of the all-users one, each line ended by
  // CR LF; nothing when the user's folder cannot be found.
  static std::optional<std::string> GroupList();

 private:
  bool CreateGroup(const std::vector<std::string>& args);
  bool DeleteGroup(const std::vector<std::string>& args);
  bool ShowGroup(const std::vector<std::string>& args);
  bool AddItem(const std::vector<std::string>& args);
  bool DeleteItem(const std::vector<std::string>& args);
  bool OpenExplorer(const std::vector<std::string>& args, const char* switches);
  bool FindFiles(const std::string& path, bool as_saved_search);

  void TakeCommonFlag(const std::vector<std::string>& args, std::size_t n);
  // Full path of a group folder of the chosen "Programs" folder; nothing when the name would
  // lead anywhere else.
  std::optional<std::string> GroupFolder(const std::string& name) const;

  std::string current_group_;  // full path, at most 255 characters; empty until CreateGroup
  bool common_ = false;
};

}  // namespace convlink
