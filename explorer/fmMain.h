#pragma once
// TfmMain, the explorer's single main window: file view and web view in one frame.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <memory>
#include <string>

#include "ExplorerSettings.h"
#include "MainMenu.h"
#include "Panels.h"
#include "Window.h"
#include "shell/ShellCombo.h"
#include "shell/ShellList.h"
#include "shell/ShellNavigation.h"
#include "shell/ShellTree.h"
#include "status_text.h"

namespace tolva {

// Control ids, for finding the controls from outside the process.
enum ControlId : UINT {
  idCoolBar = 100, idtbMenu, idtbStandard, idtbWebNav, idtbAddress, idtbWeb, idStatusBar, idpb,
  idvani, idcb2, idedFilter, idedDOS, idimgDOSClear, iddcMain, iddcLeft, iddcLeftTop, iddcHeaderPanel,
  iddcLeftBottom, iddcRight, iddcWeb, idPageControl, idtv2, idlv2, idimage_window, idIEUrl,
  idlblAddress, idlblFilter, idlblDOS, idpanFilter, idpanDOS,
};

// Tool-button commands that are not menu items.
enum ButtonId : UINT { pbBack = 200, pbForward, pbViews, pbWebFileBrowser, kMenuButtonBase = 220 };

class TfmMain : public TWindow {
 public:
  // Creates the window (not yet shown) in the start-up order; `store` holds the settings.
  explicit TfmMain(std::unique_ptr<TSettingsStore> store = std::make_unique<TRunSettings>());
  ~TfmMain() override;
  // The one main window of the process, or null.
  static TfmMain* fmMain;

  void Show(int show_command);
  // The program's message loop ends when this window is destroyed.
  bool QuitOnDestroy = false;
  // The file started by "New Window": this program.
  std::wstring ProgramFile;

  // Routines other parts of the explorer call.
  void SetWindowTitle(const std::wstring& text);
  void ShellOpen(const std::wstring& file, const std::wstring& parameters = {});
  void UpdateFileCommands();
  void UpdateStatusBar();
  void UpdateLeftPane();
  void ApplyMenuVisibility();
  int FirstSelectedIndex() const;
  void CheckPreviewable();
  void OpenAddress(const std::wstring& address);
  void LoadExplorerSettings();
  void SaveExplorerSettings();

  bool IsWebView() const { return menus.miViewWebBrowser->checked; }
  std::wstring PanelText(int index) const { return panel_text_[index]; }
  TSettingsStore& Settings() { return *store_; }

  // Commands (menu items, tool buttons and keys).
  void miViewWebBrowserClick();
  void ToolbarItemClick(TMenuItem* item);
  void ExplorerBarItemClick(TMenuItem* item);
  void LayoutModeClick(TMenuItem* mode);
  void ViewStyleClick(int style);  // 0 Icons, 1 Small Icons, 2 List, 3 Details
  void HotTrackingClick();
  void AlwaysOnTopClick();
  void pbBackClick();
  void pbForwardClick();
  void UpOneLevelClick();
  void RefreshClick();
  void NewWindowClick();
  void ExitClick();
  void SelectAllClick();
  void UnSelectAllClick();
  void InvertSelectionClick();
  void lv2SelectItem();

  // Keyboard: the shortcut test before the menu's, and the key-up handler.
  bool IsShortCut(HWND focus, WORD key, unsigned mods);
  void FormKeyUp(WORD key);

  // Menus and state.
  TExplorerMenus menus;
  bool Starting = false, HomePending = false, ApplyingLayout = false, SelectionBusy = false,
       IsPreviewable = false, UrlTyped = false, ScriptNavigation = false, ClosingTab = false;
  std::wstring PrivateFavoritesFolder, FavoritesFolder, JumpBackAddress, DefaultHome, MozillaHomeAddress;
  int WebPanelWidth = 152;
  // Stand-in for the active tab's page title until web tabs exist.
  std::wstring PageTitle;

  // Controls.
  HWND CoolBar{}, tbMenu{}, tbStandard{}, tbWebNav{}, tbWeb{}, StatusBar{}, pb{}, vani{},
      edFilter{}, edDOS{}, imgDOSClear{}, image_window{}, PageControl{}, IEUrl{};
  std::unique_ptr<TDCPanel> tbAddress, tbWebPanel, dcMain, dcLeft, dcLeftTop, dcHeaderPanel, dcLeftBottom,
      dcRight, dcWeb, panFilter, panDOS;
  std::unique_ptr<TSplitter> splLeft, splLeftTop;
  shell::TShellNavigation nav;
  std::unique_ptr<shell::TPTShellTree> tv2;
  std::unique_ptr<shell::TPTShellList> lv2;
  std::unique_ptr<shell::TPTShellCombo> cb2;
  int LeftPaneWidth = DesignedLayout::LeftPaneWidth;
  int LeftPaneTopHeight = DesignedLayout::LeftPaneTopHeight;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CreateControls();
  void CreateMenuBar();
  void CreateStandardBar();
  void CreateAddressBar();
  void CreateWebBars();
  void CreatePanes();
  void AddBand(HWND child, int height, int min_width);
  void WireCommands();
  void InstallKeyPreview(HWND control);
  void Layout();
  void LayoutPanes();
  void LayoutLeft();
  void LayoutAddressBar();
  void ResizeMenuSpacer();
  void ApplyToolbars();
  void SetCommandEnabled(TMenuItem* item, bool enabled);
  void ShowHint(const std::wstring& hint);
  void DrawStatusPanel(const DRAWITEMSTRUCT& di);
  void RunMenu(TMenuTree& tree, const TMenuItem& parent, POINT at);
  void RunCommand(UINT id);
  void Closing();
  static LRESULT CALLBACK KeyPreviewProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

  std::unique_ptr<TSettingsStore> store_;
  std::array<std::wstring, 3> panel_text_{L" ", L" ", L" "};
  int menu_button_width_ = 0;
  bool closing_ = false;
};

}  // namespace tolva
