#pragma once
// The Favorites menu and its commands. The web view lists the user's Favorites folder, the file
// view the private "favorites" folder beside the program. The menu's built part is made when the
// menu is next opened after something changed it (a view switch, an add, an organize), and an
// entry's address (its hint) is read from its file only when the entry is shown or chosen.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "menu_model.h"

namespace tolva {

class TfmMain;

class TFavorites {
 public:
  explicit TFavorites(TfmMain& fm);

  // The built part is due again (from the folder of the current view).
  void RebuildFavoritesMenu();
  // Builds the part now when it is due; the menu calls this as it opens.
  void EnsureBuilt();
  // Appends `folder`'s sub-folders (as sub-menus) and shortcuts to `menu`.
  void AddFolderToMenu(TMenuItem* menu, const std::wstring& folder, int depth = 0);
  void OpenFavorite(TMenuItem* entry);
  // Gives a built shortcut entry its address as hint, from the cache while the file is unchanged.
  void EnsureHint(TMenuItem* entry);
  // The file a built entry stands for, or empty.
  std::wstring EntryFile(const TMenuItem* entry) const;

  // The file view's folder: "favorites" beside the program unless pointed elsewhere (a program
  // folder that is not writable, tests).
  void SetPrivateFolder(const std::wstring& folder);

  void AddToFavorites();
  void OrganizeFavorites();
  void ImportExport(bool import);

  // How many times the part was built, and how many shortcut files were read (for tests and the
  // benchmark).
  int Builds = 0, FilesRead = 0;
  // Read every hint while building, as the menu once did (the benchmark's comparison).
  bool EagerHints = false;
  // Sub-folders deeper than this are left out (Unix directory links can loop).
  static constexpr int kMaxDepth = 16;

 private:
  struct Cached {
    FILETIME written{};
    std::wstring url;
  };
  TfmMain& fm_;
  bool due_ = true;
  std::wstring built_from_;
  std::map<const TMenuItem*, std::wstring> files_;
  std::map<std::wstring, Cached> cache_;
  std::vector<UINT> spare_ids_;
};

}  // namespace tolva
