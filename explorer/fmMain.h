#pragma once
// TfmMain, the explorer's single main window: file view and web view in one frame.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ExplorerSettings.h"
#include "MainMenu.h"
#include "Panels.h"
#include "shell/ShellCombo.h"
#include "shell/ShellList.h"
#include "shell/ShellNavigation.h"
#include "shell/ShellTree.h"
#include "status_text.h"
#include "ui_font.h"
#include "web/WebEngine.h"
#include "win/window.h"

namespace tolva {
namespace web {
class TWebView;
}
namespace files {
class TFileCommands;
}
namespace imaging {
class TImageView;
class TImageTools;
}
class TFavorites;
class TWebPanels;
class TfmIOptions;

// Control ids, for finding the controls from outside the process.
enum ControlId : UINT {
  idCoolBar = 100, idtbMenu, idtbStandard, idtbWebNav, idtbAddress, idtbWeb, idStatusBar, idpb,
  idvani, idcb2, idedFilter, idedDOS, idimgDOSClear, iddcMain, iddcLeft, iddcLeftTop, iddcHeaderPanel,
  iddcLeftBottom, iddcRight, iddcWeb, idPageControl, idtv2, idlv2, idimage_window, idIEUrl,
  idlblAddress, idlblFilter, idlblDOS, idpanFilter, idpanDOS,
};

// Tool-button commands that are not menu items.
enum ButtonId : UINT { pbBack = 200, pbForward, pbViews, pbWebFileBrowser, kMenuButtonBase = 220 };

// What the main window makes of a key that reached one of its controls.
enum class KeyAction { Continue, Handled };

class TfmMain : public quarnel::win::Window {
 public:
  // Creates the window (not yet shown) in the start-up order; `store` holds the settings and
  // `engines` makes the web tabs' engines (the web-browser control when empty).
  explicit TfmMain(std::unique_ptr<TSettingsStore> store = std::make_unique<TRunSettings>(),
                   web::TWebEngineFactory engines = {});
  ~TfmMain() override;
  // The one main window of the process, or null.
  static TfmMain* fmMain;

  void Show(int show_command);
  // The program's message loop ends when this window is destroyed.
  bool QuitOnDestroy = false;
  // The file started by "New Window": this program.
  std::wstring ProgramFile;

  void OpenAddress(const std::wstring& address);
  void UpdateFileCommands();
  bool IsWebView() const { return menus.miViewWebBrowser->checked; }
  std::wstring PanelText(int index) const { return panel_text_[index]; }
  TSettingsStore& Settings() { return *store_; }
  // The web view: tabs, web bars and commands.
  web::TWebView& Web() { return *web_; }

  // Commands that are tool buttons rather than menu items; menu items run through `menus`.
  void pbBackClick();
  void pbForwardClick();
  // Keyboard: the shortcut test before the menu's, and the key-up handler.
  bool IsShortCut(HWND focus, WORD key, unsigned mods);
  void FormKeyUp(WORD key);

  // What a user sees and works: the menus, the bars and panes, the shell controls.
  TExplorerMenus menus;
  bool Starting = false, HomePending = false;
  HWND tbStandard{}, tbWebNav{}, tbWeb{}, StatusBar{}, edFilter{}, edDOS{}, imgDOSClear{}, PageControl{}, IEUrl{};
  std::unique_ptr<TDCPanel> tbAddress, dcLeft, dcLeftTop, dcLeftBottom, dcRight, panDOS;
  shell::TShellNavigation nav;
  std::unique_ptr<shell::TPTShellTree> tv2;
  std::unique_ptr<shell::TPTShellList> lv2;
  std::unique_ptr<shell::TPTShellCombo> cb2;
  // The file commands of the Edit, File and Tools menus.
  std::unique_ptr<files::TFileCommands> fileCommands;
  // The image preview in the left pane, and the image commands.
  std::unique_ptr<imaging::TImageView> image_window;
  std::unique_ptr<imaging::TImageTools> ImageTools;
  // The Favorites menu and its commands; the web side panel with the history list.
  std::unique_ptr<TFavorites> Favorites;
  std::unique_ptr<TWebPanels> WebPanels;
  // The stored placement was maximized: the first show maximizes the window.
  bool StartMaximized = false;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  friend class web::TWebView;
  friend class files::TFileCommands;
  friend class TFavorites;
  friend class TWebPanels;
  friend class TfmIOptions;
  // Routines the commands share.
  void SetWindowTitle(const std::wstring& text);
  void ShellOpen(const std::wstring& file, const std::wstring& parameters = {});
  void UpdateStatusBar();
  void UpdateLeftPane();
  void ApplyMenuVisibility();
  int FirstSelectedIndex() const;
  void CheckPreviewable();
  void LoadExplorerSettings();
  void SaveExplorerSettings();
  void WireImageCommands();
  void WireSettings();

  // Commands (menu items, tool buttons and keys).
  void miViewWebBrowserClick();
  void ToolbarItemClick(TMenuItem* item);
  void ExplorerBarItemClick(TMenuItem* item);
  void LayoutModeClick(TMenuItem* mode);
  void ViewStyleClick(int style);  // 0 Icons, 1 Small Icons, 2 List, 3 Details
  void HotTrackingClick();
  void AlwaysOnTopClick();
  void UpOneLevelClick();
  void RefreshClick();
  void NewWindowClick();
  void ExitClick();
  void SelectAllClick();
  void UnSelectAllClick();
  void InvertSelectionClick();
  void lv2SelectItem();

  // Message handlers, one per case of HandleMessage.
  void OnSize();
  // The file list watches its folder only while it can be seen.
  void FollowWatch();
  void OnShowWindow(bool shown);
  bool OnNotify(NMHDR* hdr, LRESULT& result);
  void OnCommand(WPARAM wp, LPARAM lp);
  void OnMenuSelect(WPARAM wp);
  bool OnDrawItem(const DRAWITEMSTRUCT& di);
  bool OnContextMenu(HWND from, LPARAM at);
  void OnClose();
  void OnDestroy();
  // Notifications of the bars.
  void OnViewsDropDown();
  void OnToolTipText(NMTTDISPINFOW& tip);
  void OnStandardHotItem(const NMTBHOTITEM& hot);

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
  void RunMenu(const TMenuItem& parent, POINT at);
  void RunCommand(UINT id);
  void Closing();
  static LRESULT CALLBACK KeyPreviewProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  // The keyboard's own paths: the menu bar, context menus, text keys (fmMain_keys.cpp).
  KeyAction PreviewKey(HWND control, UINT msg, WPARAM wp);
  TMenuItem* TopMenu(int index) const;
  int TopMenuByAccessKey(wchar_t key) const;
  void EnterMenuBar(HWND return_to);
  void LeaveMenuBar();
  void OpenTopMenu(int index);
  void InstallMenuBarKeys();
  static LRESULT CALLBACK MenuBarProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void OnMenuLoop(bool entering);
  void StepAsideFromTwin();
  bool alt_alone_ = false;
  HWND menu_bar_return_{};
  std::optional<std::wstring> text_before_menu_;

  // Set while the window is being built: its layout is done once, at the end.
  bool layout_held_ = true;
  bool ApplyingLayout = false, SelectionBusy = false, IsPreviewable = false, UrlTyped = false,
       ScriptNavigation = false, ClosingTab = false;
  std::wstring PrivateFavoritesFolder, FavoritesFolder, JumpBackAddress, DefaultHome, MozillaHomeAddress;
  int WebPanelWidth = 152;
  HWND CoolBar{}, tbMenu{}, pb{}, vani{};
  std::unique_ptr<TDCPanel> tbWebPanel, dcMain, dcHeaderPanel, dcWeb, panFilter;
  std::unique_ptr<TSplitter> splLeft, splLeftTop;
  int LeftPaneWidth = DesignedLayout::LeftPaneWidth;
  int LeftPaneTopHeight = DesignedLayout::LeftPaneTopHeight;

  std::unique_ptr<TSettingsStore> store_;
  std::unique_ptr<web::TWebView> web_;
  std::array<std::wstring, 3> panel_text_{L" ", L" ", L" "};
  // The text a tool tip shows lives as long as the tip asks for it.
  std::wstring tip_text_;
  bool closing_ = false;
};

}  // namespace tolva
