// The commands of the main window: view switch, bars, panes, layout modes, view styles,
// stepping through the list, the status bar and the keyboard.
#include "fmMain.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>

#include "files/FileCommands.h"
#include "files/shell_open.h"
#include "imaging/ImageView.h"
#include "settings/Favorites.h"
#include "web/WebView.h"
#include "web/web_text.h"
#include "win/failure_log.h"

namespace tolva {

// Connects each menu item's on_click to its handler. It dereferences menus, lv2 and nav, so it
// must run after they exist. It also builds fileCommands, which stays null until this runs.
void TfmMain::WireCommands() {
  TExplorerMenus& m = menus;
  m.miFileNewWindow->on_click = [this] { NewWindowClick(); };
  m.miFileExit->on_click = [this] { ExitClick(); };
  // All the bar items share ToolbarItemClick. Each lambda captures `bar` by value, so each one
  // toggles its own item.
  for (TMenuItem* bar : {m.miViewStandardButtons, m.miViewAddress, m.miViewWebStandardButtons, m.miViewWebAddress,
                         m.miViewStatusBar})
    bar->on_click = [this, bar] { ToolbarItemClick(bar); };
  for (TMenuItem* pane : {m.miViewFolders, m.miViewPreview, m.miViewFiles})
    pane->on_click = [this, pane] { ExplorerBarItemClick(pane); };
  for (TMenuItem* mode : {m.miViewLayoutCustom, m.miViewLayoutDefault, m.miViewLayoutExplorer, m.miViewLayoutMyComputer})
    mode->on_click = [this, mode] { LayoutModeClick(mode); };
  // The rows are the main View menu and then the two pop-up menus. The columns follow the style
  // numbers 0 to 3 that ViewStyleClick takes.
  TMenuItem* styles[3][4] = {{m.miViewIcons, m.miViewSmallIcons, m.miViewList, m.miViewDetails},
                             {m.plvIcons, m.plvSmallIcons, m.plvList, m.plvDetails},
                             {m.pvIcons, m.pvSmallIcons, m.pvList, m.pvDetails}};
  for (int k = 0; k < 4; ++k) {
    styles[0][k]->on_click = [this, k] { ViewStyleClick(k); };
    // The pop-up twins run the main-menu entry of the same caption.
    TMenuItem* main = styles[0][k];
    // Each pop-up entry forwards to the main-menu entry, so each style keeps one handler. For
    // example, the pop-up "List" (k = 2) ends in ViewStyleClick(2), which then checks column 2 in
    // all three rows.
    styles[1][k]->on_click = styles[2][k]->on_click = [main] { main->Click(); };
  }
  m.miViewWebBrowser->on_click = [this] { miViewWebBrowserClick(); };
  m.miViewHotTracking->on_click = [this] { HotTrackingClick(); };
  m.miViewAlwaysOnTop->on_click = [this] { AlwaysOnTopClick(); };
  m.miViewUpOneLevel->on_click = [this] { UpOneLevelClick(); };
  m.miViewRefresh->on_click = [this] { RefreshClick(); };
  // These pop-up entries also forward to the main-menu items, so each command keeps a single
  // handler.
  m.plvRefresh->on_click = [this] { menus.miViewRefresh->Click(); };
  m.plvPaste->on_click = [this] { menus.miEditPaste->Click(); };
  m.plvNewFolder->on_click = [this] { menus.miFileNewFolder->Click(); };
  m.plvNewShortcut->on_click = [this] { menus.miFileNewShortcut->Click(); };
  m.miEditSelectAll->on_click = [this] { SelectAllClick(); };
  m.miEditUnSelectAll->on_click = [this] { UnSelectAllClick(); };
  m.miEditInvertSelection->on_click = [this] { InvertSelectionClick(); };
  fileCommands = std::make_unique<files::TFileCommands>(*this);
  fileCommands->Wire();
  WireImageCommands();

  // A change in the list or a switch of folder refreshes command enablement and the status bar. A
  // selection change also refreshes the preview.
  lv2->on_change = [this] { UpdateFileCommands(); };
  lv2->on_selection = [this] { lv2SelectItem(); };
  nav.on_folder_changed = [this] { UpdateFileCommands(); };
}

void TfmMain::SetWindowTitle(const std::wstring& text) {
  SendMessageW(hwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TfmMain::ShellOpen(const std::wstring& file, const std::wstring& parameters) {
  files::ShellRun(hwnd(), file, parameters);
}

// Items tagged kTagFileOnly show only in the file view, and items tagged kTagWebOnly only in the
// web view. Items with any other tag keep the visibility they have.
void TfmMain::ApplyMenuVisibility() {
  const bool web = IsWebView();
  menus.ForEachItem([web](TMenuItem& item) {
    if (item.tag == kTagFileOnly || item.tag == kTagWebOnly)
      item.visible = (web && item.tag == kTagWebOnly) || (!web && item.tag == kTagFileOnly);
  });
}

void TfmMain::UpdateLeftPane() {
  // The left column shows when at least one of its two parts does. LayoutLeft then re-fits the
  // parts, and LayoutPanes re-fits the whole pane area around the column.
  dcLeft->SetVisible(dcLeftTop->Visible() || dcLeftBottom->Visible());
  LayoutLeft();
  LayoutPanes();
}

void TfmMain::ApplyToolbars() {
  const bool web = IsWebView();
  // A bar's menu check counts only in its own view. For example, with the web view on, a checked
  // Standard Buttons item still gives false at index 0, so tbStandard is hidden.
  const bool show[4] = {menus.miViewStandardButtons->checked && !web, menus.miViewAddress->checked && !web,
                        menus.miViewWebStandardButtons->checked && web, menus.miViewWebAddress->checked && web};
  // Bands: 0 tbMenu, 1 tbStandard, 2 tbWebNav, 3 tbAddress, 4 tbWeb.
  const int band[4] = {1, 3, 2, 4};
  // Entry k of band, bars and show describes the same bar, so all three arrays must stay in the
  // same order.
  const HWND bars[4] = {tbStandard, tbAddress->hwnd(), tbWebNav, tbWeb};
  for (int k = 0; k < 4; ++k) {
    // RB_SHOWBAND hides or shows the rebar band, and ShowWindow does the same for the child
    // window; SW_SHOWNA shows it without activating it. Layout below then re-fits everything after
    // the bar heights change.
    SendMessageW(CoolBar, RB_SHOWBAND, band[k], show[k]);
    ShowWindow(bars[k], show[k] ? SW_SHOWNA : SW_HIDE);
  }
  ShowWindow(StatusBar, menus.miViewStatusBar->checked ? SW_SHOWNA : SW_HIDE);
  Layout();
}

void TfmMain::miViewWebBrowserClick() {
  TExplorerMenus& m = menus;
  // The check mark is the view state itself, because IsWebView reads it. It flips first so that
  // everything below sees the new view.
  m.miViewWebBrowser->checked = !m.miViewWebBrowser->checked;
  const bool web = IsWebView();
  dcWeb->SetVisible(web);
  ApplyToolbars();
  // The Folders and Preview parts appear only in the file view, and only while their menu item is
  // checked.
  dcLeftTop->SetVisible(m.miViewFolders->checked && !web);
  dcLeftBottom->SetVisible(m.miViewPreview->checked && !web);
  // Page reports that came while the file view was shown left the commands alone; the switch's
  // own rules below come after.
  if (web && web_) web_->UpdateWebCommands();
  m.miFileProperties->enabled = !web;
  m.miFileWorkOffline->enabled = !web;
  UpdateLeftPane();
  ApplyMenuVisibility();
  ShowWindow(lv2->hwnd(), web ? SW_HIDE : SW_SHOWNA);
  ResizeMenuSpacer();
  if (web) {
    dcRight->SetBorderTopLeft(false);
    // HomePending holds the home-page load until the web view is first shown. It is cleared below,
    // so the load happens once.
    if (HomePending && web_) web_->HomeClick();
    // The title is plain "Tolva" when the Mozilla option is checked or no web view exists.
    // Otherwise it comes from the active tab's title.
    SetWindowTitle(m.miToolsMozilla->checked || !web_ ? L"Tolva" : web::WindowTitleFor(web_->ActiveTitle()));
    m.miFavoritesAdd->hint = L"Adds the current page to your Favorites list.";
    m.miFilePrint->hint = L"Prints the current page.";
    m.miFileProperties->hint = L"Display the properties of the current web document.";
    m.miEditSelectAll->hint = L"Selects all items on this page.";
    m.miEditCopy->hint = L"Copies the current selection onto the Clipboard.";
    // The caption names the view that the item switches to, not the view shown now.
    m.miViewWebBrowser->caption = L"File Browser";
    m.miViewWebBrowser->hint = L"Switch to the Internal File Browser.";
    HomePending = false;
    dcRight->SetVisible(true);
    m.miEditSelectAll->enabled = true;
    m.miEditCopy->enabled = true;
    UpdateStatusBar();
  } else {
    dcRight->SetBorderTopLeft(true);
    ShowWindow(pb, SW_HIDE);
    SetWindowTitle(L"Tolva - Quarnel");
    m.miFavoritesAdd->hint = L"Adds the selected item to your Favorites list.";
    m.miFileProperties->hint = L"Display the properties of the selected item(s).";
    m.miFilePrint->hint = L"Prints the current image.";
    m.miEditSelectAll->hint = L"Selects all the items in the window.";
    m.miEditCopy->hint = L"Copies the selected items to the Clipboard.  To put them in the new location, use the Paste command.";
    m.miViewWebBrowser->caption = L"Web Browser";
    m.miViewWebBrowser->hint = L"Switch to the Internal Web Browser.";
    dcRight->SetVisible(m.miViewFiles->checked);
    LayoutPanes();
    // Focus moves to the list only while the window is on screen, so a switch made before the
    // window is shown leaves focus alone.
    if (IsWindowVisible(hwnd())) SetFocus(lv2->hwnd());
    UpdateFileCommands();
  }
  // 9: the two views list different favorites folders.
  if (Favorites) Favorites->RebuildFavoritesMenu();
  // This runs after lv2 has been shown or hidden above, because the list watches its folder only
  // while it can be seen.
  FollowWatch();
}

void TfmMain::ToolbarItemClick(TMenuItem* item) {
  item->checked = !item->checked;
  ApplyToolbars();
}

void TfmMain::ExplorerBarItemClick(TMenuItem* item) {
  item->checked = !item->checked;
  dcLeftTop->SetVisible(menus.miViewFolders->checked);
  dcLeftBottom->SetVisible(menus.miViewPreview->checked);
  dcRight->SetVisible(menus.miViewFiles->checked);
  // Changing a pane by hand switches the layout to Custom. ApplyingLayout skips this step when
  // LayoutModeClick itself toggles panes, which would otherwise re-enter LayoutModeClick and move
  // the check to Custom.
  if (!ApplyingLayout) LayoutModeClick(menus.miViewLayoutCustom);
  UpdateLeftPane();
}

void TfmMain::LayoutModeClick(TMenuItem* mode) {
  TMenuItem* modes[] = {menus.miViewLayoutCustom, menus.miViewLayoutDefault, menus.miViewLayoutExplorer,
                        menus.miViewLayoutMyComputer};
  auto check_only = [&] {
    for (TMenuItem* m : modes) m->checked = m == mode;
  };
  check_only();
  ApplyingLayout = true;
  if (mode != menus.miViewLayoutCustom) {
    // The presets are: Default shows folders, preview and files; Explorer shows folders and files;
    // MyComputer shows files only. A pane is toggled only when it differs from the preset.
    const bool folders = mode != menus.miViewLayoutMyComputer;
    const bool preview = mode == menus.miViewLayoutDefault;
    if (menus.miViewFolders->checked != folders) ExplorerBarItemClick(menus.miViewFolders);
    if (menus.miViewPreview->checked != preview) ExplorerBarItemClick(menus.miViewPreview);
    if (!menus.miViewFiles->checked) ExplorerBarItemClick(menus.miViewFiles);
  }
  ApplyingLayout = false;
  // The marks are set again after the pane changes, so the chosen mode is the only one checked
  // when this returns.
  check_only();
}

void TfmMain::ViewStyleClick(int style) {
  TExplorerMenus& m = menus;
  TMenuItem* all[3][4] = {{m.miViewIcons, m.miViewSmallIcons, m.miViewList, m.miViewDetails},
                          {m.plvIcons, m.plvSmallIcons, m.plvList, m.plvDetails},
                          {m.pvIcons, m.pvSmallIcons, m.pvList, m.pvDetails}};
  // All three menus show the same mark. For example, style 3 checks Details in each of them.
  for (auto& row : all)
    for (int k = 0; k < 4; ++k) row[k]->checked = k == style;
  static const DWORD views[4] = {LV_VIEW_ICON, LV_VIEW_SMALLICON, LV_VIEW_LIST, LV_VIEW_DETAILS};
  // std::clamp keeps the index inside views, so an out-of-range style maps to the nearest end of
  // the table.
  lv2->SetViewStyle(views[std::clamp(style, 0, 3)]);
}

void TfmMain::HotTrackingClick() {
  menus.miViewHotTracking->checked = !menus.miViewHotTracking->checked;
  tv2->SetHotTracking(menus.miViewHotTracking->checked);
  lv2->SetHotTracking(menus.miViewHotTracking->checked);
}

void TfmMain::AlwaysOnTopClick() {
  menus.miViewAlwaysOnTop->checked = !menus.miViewAlwaysOnTop->checked;
  SetWindowPos(hwnd(), menus.miViewAlwaysOnTop->checked ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TfmMain::pbBackClick() {
  // Back moves the selection from the first selected item to the one before it. For example, with
  // items 2 and 5 selected, item 2 is deselected, item 1 is selected and focused, and item 5 stays
  // selected.
  const int i = FirstSelectedIndex();
  if (i > 0) {
    lv2->Select(i, false);
    lv2->Select(i - 1, true);
    lv2->Focus(i - 1);
  }
  // Focus returns to the list even when nothing moved, that is with no selection or with item 0
  // first.
  SetFocus(lv2->hwnd());
}

void TfmMain::pbForwardClick() {
  const int i = FirstSelectedIndex();
  // Forward moves only when a following item exists. For example, with 10 items and item 9 first
  // selected, Count() - 1 is 9, so nothing changes.
  if (i >= 0 && i < lv2->Count() - 1) {
    lv2->Select(i, false);
    lv2->Select(i + 1, true);
    lv2->Focus(i + 1);
  }
  SetFocus(lv2->hwnd());
}

void TfmMain::UpOneLevelClick() { nav.Up(); }

void TfmMain::RefreshClick() {
  if (IsWebView()) return;
  tv2->Refresh();
  lv2->Refresh();
}

void TfmMain::NewWindowClick() {
  // Settings are saved first, so the new process started from ProgramFile reads the current ones.
  SaveExplorerSettings();
  ShellOpen(ProgramFile);
}

// Posting WM_CLOSE sends the window through its normal close handling instead of destroying it at
// once.
void TfmMain::ExitClick() { PostMessageW(hwnd(), WM_CLOSE, 0, 0); }

void TfmMain::SelectAllClick() {
  if (IsWebView()) return;
  // SelectionBusy makes lv2SelectItem return early during the bulk change. The single call
  // afterwards then updates the preview and the commands once.
  SelectionBusy = true;
  lv2->SelectAll(true);
  SelectionBusy = false;
  lv2SelectItem();
}

void TfmMain::UnSelectAllClick() {
  SelectionBusy = true;
  lv2->SelectAll(false);
  SelectionBusy = false;
  lv2SelectItem();
}

void TfmMain::InvertSelectionClick() {
  SelectionBusy = true;
  lv2->InvertSelection();
  SelectionBusy = false;
  lv2SelectItem();
}

void TfmMain::lv2SelectItem() {
  if (SelectionBusy) return;
  CheckPreviewable();
  // A new picture replaces the shown one; the one already shown stays as it is.
  image_window->ShowFile(IsPreviewable ? lv2->ItemPath(FirstSelectedIndex()) : std::wstring());
  UpdateFileCommands();
}

// This gives -1 before the list exists, so callers treat that case like no selection.
int TfmMain::FirstSelectedIndex() const { return lv2 ? lv2->FirstSelected() : -1; }

void TfmMain::CheckPreviewable() {
  IsPreviewable = false;
  const int i = FirstSelectedIndex();
  if (i < 0 || lv2->ItemIsFolder(i)) return;
  const std::wstring path = lv2->ItemPath(i);
  const auto slash = path.find_last_of(L"\\/");
  // The extension is taken from the last dot of the name after the last slash or backslash. For
  // example, "C:\pics.v2\cat.JPG" gives the name "cat.JPG" and the extension ".jpg", so a dot in a
  // folder name never counts.
  const std::wstring name = path.substr(slash == std::wstring::npos ? 0 : slash + 1);
  const auto dot = name.find_last_of(L'.');
  if (name.empty() || dot == std::wstring::npos) return;
  std::wstring ext = name.substr(dot);
  for (wchar_t& c : ext) c = wchar_t(std::towlower(c));
  // Whole extensions only: a file without one, or one that merely starts like a picture's,
  // is not a picture.
  static const wchar_t* const kPictures[] = {L".bmp", L".ico", L".jpg", L".png", L".pcx", L".wmf", L".tiff", L".tif"};
  // The lower-cased extension must equal one entry exactly.
  for (const wchar_t* p : kPictures) IsPreviewable = IsPreviewable || ext == p;
}

// Keeps the menu item and the Standard bar button with the same id in step.
void TfmMain::SetCommandEnabled(TMenuItem* item, bool enabled) {
  item->enabled = enabled;
  SendMessageW(tbStandard, TB_ENABLEBUTTON, item->id, MAKELPARAM(enabled, 0));
}

void TfmMain::UpdateFileCommands() {
  // The hidden file list still reports changes of its folder; the commands and the status bar
  // belong to the web view's rules then. The view switch runs this again.
  if (!lv2 || IsWebView()) return;
  TExplorerMenus& m = menus;
  CheckPreviewable();
  const std::vector<int> selected = lv2->Selected();
  const int n = int(selected.size());
  bool all_file_system = true;
  // all_file_system stays true for an empty selection, so the n > 0 test below is what disables
  // these commands when nothing is selected.
  for (int i : selected) all_file_system = all_file_system && lv2->ItemIsFileSystem(i);
  for (TMenuItem* item : {m.miFilePreview, m.miFilePrint, m.miEditCopyImage, m.miViewActualPixels, m.miViewZoomIn,
                          m.miViewZoomOut, m.miViewNormalView, m.miToolsCreateAs, m.miToolsSetAsWallpaper})
    SetCommandEnabled(item, IsPreviewable);
  for (TMenuItem* item : {m.miEditCopyTo, m.miEditMoveTo, m.miToolsSendTo, m.miFileDelete, m.miFileRename,
                          m.miEditCut, m.miEditCopy})
    SetCommandEnabled(item, n > 0 && all_file_system);
  SetCommandEnabled(m.miFavoritesAdd, n > 0);
  // Select All and Invert Selection are for a list with items in it, whatever is selected now;
  // only UnSelect All needs a selection.
  SetCommandEnabled(m.miEditSelectAll, lv2->Count() > 0);
  SetCommandEnabled(m.miEditUnSelectAll, n > 0);
  SetCommandEnabled(m.miEditInvertSelection, lv2->Count() > 0);
  // Paste is enabled when the clipboard holds either a shell ID list or a file-drop list. plvPaste
  // gets only the flag, without the toolbar message.
  const bool paste = IsClipboardFormatAvailable(RegisterClipboardFormatW(CFSTR_SHELLIDLIST)) ||
                     IsClipboardFormatAvailable(CF_HDROP);
  SetCommandEnabled(m.miEditPaste, paste);
  m.plvPaste->enabled = paste;
  for (TMenuItem* item : {m.miFileProperties, m.miToolsCaptureDesktop, m.miFileNewFolder, m.miFileNewShortcut,
                          m.plvNewFolder, m.plvNewShortcut, m.miToolsGenerateFileListing})
    SetCommandEnabled(item, true);
  const int i = FirstSelectedIndex();
  // The Back and Forward buttons follow the same bounds that pbBackClick and pbForwardClick test.
  // For example, a first selection at 0 disables Back, and in a 5-item list a first selection at 4
  // disables Forward.
  SendMessageW(tbStandard, TB_ENABLEBUTTON, pbBack, MAKELPARAM(i >= 1, 0));
  SendMessageW(tbStandard, TB_ENABLEBUTTON, pbForward, MAKELPARAM(i >= 0 && i < lv2->Count() - 1, 0));
  UpdateStatusBar();
}

void TfmMain::UpdateStatusBar() {
  try {
    RECT bar;
    GetClientRect(StatusBar, &bar);
    const int first = FirstPanelWidth(IsWebView(), bar.right);
    // The parts are the first width, a fixed 180 pixels, and the rest of the bar (-1). For
    // example, a first width of 300 gives right edges at 300, 480 and the bar's end.
    int parts[3] = {first, first + 180, -1};
    SendMessageW(StatusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
    // The texts are reset on every call, so the web view shows blank panels.
    panel_text_ = {L" ", L" ", L" "};
    if (!IsWebView() && lv2) {
      const int n = lv2->SelectedCount();
      PanelTexts t = FileViewStatus(lv2->Count(), n, n > 0 ? lv2->ItemName(FirstSelectedIndex()) : L"");
      for (int k = 0; k < 3; ++k) panel_text_[k] = t[k];
      // An empty list would otherwise look like an empty folder.
      if (!lv2->ReadError().empty()) panel_text_[0] = lv2->ReadError();
    }
    SendMessageW(StatusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(panel_text_[0].c_str()));
    // Panels 1 and 2 are owner-drawn. panel_text_ keeps their strings after this returns, and the
    // lParam passed is the panel index, not a string pointer.
    SendMessageW(StatusBar, SB_SETTEXTW, 1 | SBT_OWNERDRAW, 1);
    SendMessageW(StatusBar, SB_SETTEXTW, 2 | SBT_OWNERDRAW, 2);
  } catch (...) {
    // The failure is logged and swallowed, so it does not leave this routine.
    quarnel::win::LogCurrentFailure("status bar");
  }
}

void TfmMain::OpenAddress(const std::wstring& address) {
  if (!IsWebView()) miViewWebBrowserClick();
  web_->OpenAddress(address);
}

bool TfmMain::IsShortCut(HWND focus, WORD key, unsigned mods) {
  // The text keys of any edit box (the filter, the addresses, the command box, a name being
  // renamed) edit its text instead of deleting, cutting or pasting files or going up a level.
  wchar_t cls[32] = L"";
  // The class name is cut to 31 characters, and only "Edit" is compared, ignoring case.
  GetClassNameW(focus, cls, 32);
  if (lstrcmpiW(cls, L"Edit") == 0) {
    // In an edit box, Delete or Backspace with no modifiers, and Ctrl with C, V, X or Z, return
    // false so the box gets the key. The same keys with any other modifiers still go to the menu.
    if ((key == VK_DELETE || key == VK_BACK) && mods == 0) return false;
    if ((key == 'C' || key == 'V' || key == 'X' || key == 'Z') && mods == kCtrl) return false;
  }
  // A bare modifier key never matches a shortcut.
  if (key == VK_CONTROL || key == VK_SHIFT || key == VK_MENU) return false;
  TMenuItem* item = menus.MainMenu.FindShortcut({key, mods});
  if (!item) return false;
  try {
    // A failing Click still returns true below, so the key still counts as handled.
    item->Click();
  } catch (...) {
    quarnel::win::LogCurrentFailure("shortcut");
  }
  return true;
}

void TfmMain::FormKeyUp(WORD key) {
  HWND focus = GetFocus();
  try {
    // The web view sees every key-up first. Return is acted on below only in the file view, while
    // F2 and F4 are acted on in either view.
    if (web_) web_->FormKeyUp(key, focus);
    if (key == VK_RETURN && !IsWebView()) {
      if (focus == edFilter) {
        const int len = GetWindowTextLengthW(edFilter);
        // The buffer has room for the terminator, and the resize then trims it off.
        std::wstring text(std::size_t(len) + 1, L'\0');
        GetWindowTextW(edFilter, text.data(), len + 1);
        text.resize(std::size_t(len));
        lv2->SetFileFilter(text);
        lv2->Refresh();
      } else if (focus == edDOS) {
        const int len = GetWindowTextLengthW(edDOS);
        std::wstring text(std::size_t(len) + 1, L'\0');
        GetWindowTextW(edDOS, text.data(), len + 1);
        text.resize(std::size_t(len));
        // The command box's text runs in a cmd window that /k keeps open. Focus then goes to the
        // address combo's edit part, or to the combo itself when it has no edit part.
        ShellOpen(L"cmd", L"/k " + text);
        SetFocus(cb2->Edit() ? cb2->Edit() : cb2->hwnd());
      }
    } else if (key == VK_F2) {
      // F2 renames only while the list has focus; F4 opens the address combo whatever has focus.
      if (focus == lv2->hwnd()) lv2->RenameSelected();
    } else if (key == VK_F4) {
      cb2->DropDown();
    }
  } catch (...) {
    quarnel::win::LogCurrentFailure("key");
  }
  // The status bar is refreshed after every key-up, even after a caught failure.
  UpdateStatusBar();
}

void TfmMain::Closing() {
  // closing_ makes the body run at most once. The web view is closed before the settings are
  // saved.
  if (closing_) return;
  closing_ = true;
  if (web_) web_->Closing();
  SaveExplorerSettings();
}

}  // namespace tolva
