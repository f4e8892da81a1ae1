#pragma once
// The explorer's main menu and its two pop-up menus, with every caption, shortcut, hint and Tag.
// Commands are wired by the main window; this unit only holds the menus' shape.
#include "menu_model.h"

namespace tolva {

// Tag values that mark in which view an item is visible.
constexpr int kTagFileOnly = 1;
constexpr int kTagWebOnly = 2;

struct TExplorerMenus {
  TMenuTree MainMenu, popListView, popViews;

  // Top level, in the order of the menu-bar buttons.
  TMenuItem *miFile{}, *miEdit{}, *miView{}, *miFavorites{}, *miTools{}, *miHelp{};
  // File
  TMenuItem *miFileNew{}, *miFileNewWindow{}, *miFileNewTab{}, *miFileNewFolder{},
      *miFileNewShortcut{}, *miFilePreview{}, *miFileDelete{}, *miFileRename{},
      *miFileProperties{}, *miFilePrintSetup{}, *miFilePrint{}, *miFileRun{},
      *miFileWorkOffline{}, *miFileExit{};
  // Edit
  TMenuItem *miEditCut{}, *miEditCopy{}, *miEditCopyImage{}, *miEditPaste{}, *miEditSelectAll{},
      *miEditUnSelectAll{}, *miEditInvertSelection{}, *miEditCopyTo{}, *miEditMoveTo{};
  // View
  TMenuItem *miViewStandardButtons{}, *miViewAddress{}, *miViewWebStandardButtons{},
      *miViewWebAddress{}, *miViewStatusBar{}, *miViewFolders{}, *miViewPreview{},
      *miViewFiles{}, *miViewWebBrowser{}, *miViewIcons{}, *miViewSmallIcons{}, *miViewList{},
      *miViewDetails{}, *miViewActualPixels{}, *miViewZoomIn{}, *miViewZoomOut{},
      *miViewNormalView{}, *miViewUpOneLevel{}, *miViewRefresh{}, *miViewLayoutCustom{},
      *miViewLayoutDefault{}, *miViewLayoutExplorer{}, *miViewLayoutMyComputer{},
      *miViewAlwaysOnTop{}, *miViewDisableScriptErrors{}, *miViewHotTracking{},
      *miViewPopupBlocker{};
  // Favorites and Tools
  TMenuItem *miFavoritesAdd{}, *miToolsCaptureDesktop{}, *miToolsCreateAs{},
      *miToolsSetAsWallpaper{}, *miToolsSendTo{}, *miToolsGenerateFileListing{},
      *miToolsInternetExplorer{}, *miToolsMozilla{};
  // Pop-up twins of the view styles: popListView's View sub-menu, then popViews.
  TMenuItem *plvIcons{}, *plvSmallIcons{}, *plvList{}, *plvDetails{}, *plvRefresh{},
      *plvPaste{}, *plvNewFolder{}, *plvNewShortcut{};
  TMenuItem *pvIcons{}, *pvSmallIcons{}, *pvList{}, *pvDetails{};

  TExplorerMenus();
  // Calls `fn` for every item of all three menus.
  void ForEachItem(const std::function<void(TMenuItem&)>& fn) const;
  TMenuItem* FindById(UINT id) const;
};

}  // namespace tolva
