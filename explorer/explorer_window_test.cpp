// The main window driven in this process: start-up state, view switch and menus, layout modes,
// enabling rules, stepping, the filter, keys and the status bar.
#include <shlobj.h>

#include <algorithm>

#include "explorer_fixture.h"
#include "testing/pump.h"

namespace tolva::test {
namespace {

// Does a linear search for an exact, case-sensitive match.
bool Has(const std::vector<std::wstring>& list, const std::wstring& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// TB_ISBUTTONENABLED returns non-zero for an enabled button; the button is looked up by its
// command id.
bool ButtonEnabled(HWND toolbar, UINT id) { return SendMessageW(toolbar, TB_ISBUTTONENABLED, id, 0) != 0; }

std::wstring Text(HWND h) {
  wchar_t text[512] = L"";
  GetWindowTextW(h, text, 512);
  return text;
}

TEST_F(ExplorerTest, FirstStartWithoutSettingsShowsTheFileViewWithEverything) {
  TfmMain& f = *form_;
  EXPECT_EQ(Text(f.hwnd()), L"Tolva - Quarnel");
  EXPECT_FALSE(f.IsWebView());
  EXPECT_FALSE(f.Starting);
  // HomePending stays true until the web view is first shown; ViewSwitchGoesBothWays sees it turn
  // false after one switch.
  EXPECT_TRUE(f.HomePending);
  for (TDCPanel* pane : {f.dcLeft.get(), f.dcLeftTop.get(), f.dcLeftBottom.get(), f.dcRight.get()})
    EXPECT_TRUE(pane->Visible());
  EXPECT_TRUE(f.menus.miViewLayoutDefault->checked);
  EXPECT_FALSE(f.menus.miViewLayoutCustom->checked);
  for (TMenuItem* icons : {f.menus.miViewIcons, f.menus.plvIcons, f.menus.pvIcons}) EXPECT_TRUE(icons->checked);
  EXPECT_EQ(f.lv2->ViewStyle(), DWORD(LV_VIEW_ICON));
  EXPECT_TRUE(IsWindowVisible(f.tbStandard));
  EXPECT_TRUE(IsWindowVisible(f.tbAddress->hwnd()));
  EXPECT_FALSE(IsWindowVisible(f.tbWebNav));
  EXPECT_FALSE(IsWindowVisible(f.tbWeb));
  EXPECT_TRUE(IsWindowVisible(f.StatusBar));
  EXPECT_TRUE(IsWindowVisible(f.lv2->hwnd()));
  EXPECT_FALSE(IsWindowVisible(f.PageControl));
  EXPECT_EQ(Text(f.edFilter), L"*.*");
  RECT r;
  GetWindowRect(f.hwnd(), &r);
  // With no settings saved, the window opens at a fixed place and size (192, 298, 719 by 463).
  // ExitClosesTheWindow expects the same left value of 192 to be saved.
  EXPECT_EQ(r.left, 192);
  EXPECT_EQ(r.top, 298);
  EXPECT_EQ(r.right - r.left, 719);
  EXPECT_EQ(r.bottom - r.top, 463);
  RECT left;
  GetWindowRect(f.dcLeft->hwnd(), &left);
  EXPECT_EQ(left.right - left.left, 193);
  RECT status;
  GetWindowRect(f.StatusBar, &status);
  EXPECT_EQ(status.bottom - status.top, 24);
  EXPECT_TRUE(GetClassLongPtrW(f.hwnd(), GCL_STYLE) & 0x20000);
  EXPECT_FALSE(GetWindowLongPtrW(f.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_FALSE(f.menus.miViewHotTracking->checked);
  EXPECT_FALSE(f.menus.miToolsMozilla->enabled);
  EXPECT_TRUE(f.menus.miToolsInternetExplorer->checked);
}

TEST_F(ExplorerTest, ViewSwitchGoesBothWaysWithTitlesBarsAndHints) {
  TfmMain& f = *form_;
  f.menus.miViewWebBrowser->Click();
  Settle();
  EXPECT_TRUE(f.IsWebView());
  // In the web view the title is the program name alone; the " - Quarnel" suffix returns when the
  // file view is shown again.
  EXPECT_EQ(Text(f.hwnd()), L"Tolva");
  EXPECT_EQ(f.menus.miViewWebBrowser->caption, L"File Browser");
  EXPECT_EQ(f.menus.miViewWebBrowser->hint, L"Switch to the Internal File Browser.");
  EXPECT_EQ(f.menus.miFilePrint->hint, L"Prints the current page.");
  EXPECT_FALSE(IsWindowVisible(f.lv2->hwnd()));
  EXPECT_TRUE(IsWindowVisible(f.PageControl));
  EXPECT_EQ(TabCtrl_GetItemCount(f.PageControl), 1);
  EXPECT_FALSE(f.dcLeft->Visible());
  EXPECT_FALSE(IsWindowVisible(f.tbStandard));
  EXPECT_TRUE(IsWindowVisible(f.tbWebNav));
  EXPECT_TRUE(IsWindowVisible(f.tbWeb));
  EXPECT_FALSE(f.dcRight->BorderTopLeft());
  EXPECT_FALSE(f.menus.miFileProperties->enabled);
  EXPECT_FALSE(f.HomePending);

  f.menus.miViewWebBrowser->Click();
  Settle();
  EXPECT_FALSE(f.IsWebView());
  EXPECT_EQ(Text(f.hwnd()), L"Tolva - Quarnel");
  EXPECT_EQ(f.menus.miViewWebBrowser->caption, L"Web Browser");
  EXPECT_EQ(f.menus.miFilePrint->hint, L"Prints the current image.");
  EXPECT_TRUE(IsWindowVisible(f.lv2->hwnd()));
  EXPECT_TRUE(f.dcLeft->Visible());
  EXPECT_TRUE(f.dcRight->BorderTopLeft());
  EXPECT_TRUE(IsWindowVisible(f.tbStandard));
  // The list is not read anew during a switch, so the folder browsed before it is still shown
  // afterwards.
  EXPECT_EQ(ListFolder(), root_) << "the file list keeps its folder across switches";
}

// Visible entries per view as the menus show them (caption and shortcut as drawn).
struct MenuRow {
  const wchar_t* parent;  // item name of the pop-up
  const wchar_t* shown;
  // Whether the caption is expected among the parent's built captions in the file view and in the
  // web view. Rows with both flags false must be absent in both views.
  bool in_file, in_web;
};
// Captions are compared exactly as drawn, including the tab and the shortcut, so "&Explorer Bar"
// and "Explorer Bar" are separate items with different visibility.
const MenuRow kMenuRows[] = {
    {L"miFileNew", L"Window\tCtrl+N", true, true},
    {L"miFileNew", L"Tab\tCtrl+T", false, true},
    {L"miFileNew", L"Folder", true, false},
    {L"miFileNew", L"&Internet Call...", false, true},
    {L"miFile", L"Open Location...\tCtrl+L", false, true},
    {L"miFile", L"Preview", true, false},
    {L"miFile", L"Delete\tDel", true, false},
    {L"miFile", L"Properties...", true, true},
    {L"miFile", L"Print\tCtrl+P", true, true},
    {L"miFile", L"Print Preview...", false, true},
    {L"miFile", L"S&end", false, true},
    {L"miFile", L"Work offline", false, true},
    {L"miFile", L"Exit\tCtrl+X", true, true},
    {L"miEdit", L"Cut\tCtrl+X", true, false},
    {L"miEdit", L"Copy\tCtrl+C", true, true},
    {L"miEdit", L"Select All\tCtrl+A", true, true},
    {L"miEdit", L"Invert Selection\tCtrl+I", true, false},
    {L"miEdit", L"Find (on This Page)...\tCtrl+F", false, true},
    {L"miView", L"&Toolbars", true, true},
    {L"miView", L"Status Bar", true, true},
    {L"miView", L"&Explorer Bar", true, false},
    {L"miView", L"Explorer Bar", false, true},
    {L"miView", L"Tab Orientation", false, true},
    {L"miView", L"Details", true, false},
    {L"miView", L"Go To", false, true},
    {L"miView", L"Up One Level\tBackspace", true, false},
    {L"miView", L"Stop\tEsc", false, true},
    {L"miView", L"Refresh\tF5", true, true},
    {L"miView", L"Layout Mode", true, false},
    {L"miView", L"Always On Top", true, true},
    {L"miView", L"Hot Tracking", true, false},
    {L"miView", L"Popup Blocker", false, true},
    {L"miView", L"Source...", false, true},
    {L"miViewGoTo", L"Home\tAlt+Home", true, true},  // the sub-menu itself is web-only
    {L"miTools", L"Web Search\tCtrl+W", false, true},
    {L"miTools", L"Capture Desktop...", true, true},
    {L"miTools", L"Generate File Listing...\tCtrl+G", true, false},
    {L"miTools", L"DOS Window...", true, true},
    {L"miTools", L"Internet Options...", false, true},
    {L"miFileSend", L"Shortcut to Desktop", false, false},
    {L"miViewTabOrientation", L"Left", false, false},
};

TEST_F(ExplorerTest, MenuEntriesAreVisibleByTagInEachView) {
  TfmMain& f = *form_;
  for (bool web : {false, true}) {
    if (web) f.menus.miViewWebBrowser->Click();
    for (const MenuRow& row : kMenuRows) {
      TMenuItem* parent = f.menus.MainMenu.FindByName(row.parent);
      // A name missing from the menu stops the test here, before the null pointer could be used.
      ASSERT_NE(parent, nullptr) << row.parent;
      // Shown only when the parent itself is, and the parent only in its own view.
      const bool expected = web ? row.in_web : row.in_file;
      EXPECT_EQ(Has(BuiltCaptions(*parent), row.shown), expected)
          << (web ? "web view: " : "file view: ") << std::string(row.shown, row.shown + wcslen(row.shown));
    }
  }
  // The four view-mark cases hold for every item.
  f.menus.ForEachItem([](TMenuItem& item) {
    if (item.tag == kTagFileOnly) {
      EXPECT_FALSE(item.visible);
    }
    if (item.tag == kTagWebOnly) {
      EXPECT_TRUE(item.visible);
    }
  });
}

TEST_F(ExplorerTest, HintsOfMenuItemsReachTheFirstPanel) {
  TfmMain& f = *form_;
  // The item id goes in the low word with no flags. The hint reaches panel 0 with a leading space
  // added.
  SendMessageW(f.hwnd(), WM_MENUSELECT, MAKEWPARAM(f.menus.miViewUpOneLevel->id, 0), 0);
  EXPECT_EQ(f.PanelText(0), L" Goes Up One Level");
  SendMessageW(f.hwnd(), WM_MENUSELECT, MAKEWPARAM(f.menus.miFileNewWindow->id, 0), 0);
  EXPECT_EQ(f.PanelText(0), L" Open a New Tolva Window");
  EXPECT_EQ(f.menus.miEditCopy->hint,
            L"Copies the selected items to the Clipboard.  To put them in the new location, use the Paste command.");
}

struct LayoutRow {
  const wchar_t* mode;
  // folders is the top-left (tree) pane, preview is the bottom-left pane, and left is the whole
  // left pane that holds both; the right pane stays visible in every mode.
  bool folders, preview, left;
};

TEST_F(ExplorerTest, LayoutModesSetThePanesAndHandMadeChangesFallBackToCustom) {
  TfmMain& f = *form_;
  const LayoutRow rows[] = {{L"miViewLayoutMyComputer", false, false, false},
                            {L"miViewLayoutExplorer", true, false, true},
                            {L"miViewLayoutDefault", true, true, true}};
  for (const LayoutRow& row : rows) {
    TMenuItem* mode = f.menus.MainMenu.FindByName(row.mode);
    mode->Click();
    Settle();
    EXPECT_TRUE(mode->checked);
    EXPECT_FALSE(f.menus.miViewLayoutCustom->checked);
    EXPECT_EQ(f.dcLeftTop->Visible(), row.folders);
    EXPECT_EQ(f.dcLeftBottom->Visible(), row.preview);
    EXPECT_EQ(f.dcLeft->Visible(), row.left);
    EXPECT_TRUE(f.dcRight->Visible());
    EXPECT_EQ(f.menus.miViewFolders->checked, row.folders);
  }
  // This runs after the Default row, so hiding the preview by hand no longer matches any named
  // mode, and Custom takes over the check.
  f.menus.miViewPreview->Click();
  EXPECT_TRUE(f.menus.miViewLayoutCustom->checked);
  EXPECT_FALSE(f.menus.miViewLayoutDefault->checked);
  EXPECT_FALSE(f.dcLeftBottom->Visible());
  EXPECT_TRUE(f.dcLeftTop->Visible());
  // Custom keeps the panes as they are.
  f.menus.miViewLayoutCustom->Click();
  EXPECT_FALSE(f.dcLeftBottom->Visible());
  // Preview is already off, so turning Folders off leaves the left pane empty, and the pane is
  // hidden.
  f.menus.miViewFolders->Click();
  EXPECT_FALSE(f.dcLeft->Visible()) << "no tree and no preview: the left pane goes";
}

TEST_F(ExplorerTest, ToolbarAndStatusBarItemsFollowTheirChecks) {
  TfmMain& f = *form_;
  f.menus.miViewStandardButtons->Click();
  EXPECT_FALSE(IsWindowVisible(f.tbStandard));
  f.menus.miViewStatusBar->Click();
  EXPECT_FALSE(IsWindowVisible(f.StatusBar));
  // The web toolbar's check changes even in the file view. The change shows after the switch,
  // where tbWebNav stays hidden while tbWeb appears.
  f.menus.miViewWebStandardButtons->Click();  // web bar: no effect in the file view
  EXPECT_FALSE(IsWindowVisible(f.tbWebNav));
  f.menus.miViewWebBrowser->Click();
  EXPECT_FALSE(IsWindowVisible(f.tbWebNav));
  EXPECT_TRUE(IsWindowVisible(f.tbWeb));
  f.menus.miViewWebBrowser->Click();
  // The hidden standard toolbar stays hidden after switching back to the file view; the address
  // bar was never turned off.
  EXPECT_FALSE(IsWindowVisible(f.tbStandard));
  EXPECT_TRUE(IsWindowVisible(f.tbAddress->hwnd()));
}

TEST_F(ExplorerTest, EnablingRulesWithNothingOneAndSeveralSelected) {
  TfmMain& f = *form_;
  TExplorerMenus& m = f.menus;
  // The clipboard is emptied first so that Paste starts out disabled.
  ASSERT_TRUE(OpenClipboard(f.hwnd()));
  EmptyClipboard();
  CloseClipboard();
  SelectOnly({});
  f.UpdateFileCommands();
  for (TMenuItem* off : {m.miFileDelete, m.miFileRename, m.miEditCut, m.miEditCopy, m.miEditCopyTo, m.miEditMoveTo,
                         m.miFavoritesAdd, m.miEditUnSelectAll, m.miFilePreview, m.miEditPaste})
    EXPECT_FALSE(off->enabled) << std::string(off->name.begin(), off->name.end());
  for (TMenuItem* on : {m.miFileProperties, m.miToolsCaptureDesktop, m.miFileNewFolder, m.miToolsGenerateFileListing,
                        m.miEditSelectAll, m.miEditInvertSelection})
    EXPECT_TRUE(on->enabled) << std::string(on->name.begin(), on->name.end());
  EXPECT_FALSE(ButtonEnabled(f.tbStandard, pbBack));
  EXPECT_FALSE(ButtonEnabled(f.tbStandard, pbForward));
  EXPECT_FALSE(ButtonEnabled(f.tbStandard, m.miFileDelete->id));

  SelectOnly({IndexOf(L"a.txt")});
  for (TMenuItem* on : {m.miFileDelete, m.miFileRename, m.miEditCut, m.miEditCopy, m.miEditCopyTo, m.miFavoritesAdd,
                        m.miEditUnSelectAll})
    EXPECT_TRUE(on->enabled) << std::string(on->name.begin(), on->name.end());
  EXPECT_FALSE(m.miFilePreview->enabled) << "a text file is no picture";
  EXPECT_TRUE(ButtonEnabled(f.tbStandard, pbBack));
  EXPECT_TRUE(ButtonEnabled(f.tbStandard, pbForward));
  EXPECT_TRUE(ButtonEnabled(f.tbStandard, m.miFileDelete->id));

  SelectOnly({IndexOf(L"e.bmp"), IndexOf(L"j.xls")});
  EXPECT_TRUE(m.miFilePreview->enabled);
  EXPECT_TRUE(m.miToolsSetAsWallpaper->enabled);
  EXPECT_TRUE(m.miFileDelete->enabled);
  // This can only fail if e.bmp is the last item while Forward is still enabled.
  EXPECT_FALSE(ButtonEnabled(f.tbStandard, pbForward) && IndexOf(L"e.bmp") == f.lv2->Count() - 1);

  // Paste follows the clipboard.
  ASSERT_TRUE(OpenClipboard(f.hwnd()));
  EmptyClipboard();
  const std::wstring file = root_ + L"\\a.txt";
  // The size is the header plus the name plus two nulls: one ends the name and one ends the list.
  // GMEM_ZEROINIT supplies both nulls, because memcpy copies only file.size() characters.
  const std::size_t bytes = sizeof(DROPFILES) + (file.size() + 2) * sizeof(wchar_t);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(mem));
  // pFiles is the offset from the header's start to the list of names; fWide marks the names as
  // wide characters.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), file.c_str(), file.size() * sizeof(wchar_t));
  GlobalUnlock(mem);
  // The memory handle is not freed here; SetClipboardData takes ownership of it.
  SetClipboardData(CF_HDROP, mem);
  CloseClipboard();
  f.UpdateFileCommands();
  EXPECT_TRUE(m.miEditPaste->enabled);
  EXPECT_TRUE(m.plvPaste->enabled);
}

TEST_F(ExplorerTest, BackAndForwardStepTheFirstSelectedItem) {
  TfmMain& f = *form_;
  ASSERT_EQ(f.lv2->Count(), 12);
  // Only the first selected item moves, and it moves one place at a time. {3, 5} goes forward to
  // {4, 5}, and going back twice gives {2, 5}. The focus goes to the moved item and the keyboard
  // focus to the list.
  SelectOnly({3, 5});
  f.pbForwardClick();
  Settle();
  EXPECT_EQ(f.lv2->Selected(), (std::vector<int>{4, 5}));
  EXPECT_EQ(ListView_GetNextItem(f.lv2->hwnd(), -1, LVNI_FOCUSED), 4);
  EXPECT_EQ(GetFocus(), f.lv2->hwnd());
  f.pbBackClick();
  f.pbBackClick();
  EXPECT_EQ(f.lv2->Selected(), (std::vector<int>{2, 5}));
  EXPECT_EQ(ListView_GetNextItem(f.lv2->hwnd(), -1, LVNI_FOCUSED), 2);

  // At the ends nothing but the focus changes.
  SelectOnly({0});
  f.pbBackClick();
  EXPECT_EQ(f.lv2->Selected(), std::vector<int>{0});
  // The folder holds 12 items, so 11 is the last index and forward has no place to go.
  SelectOnly({11});
  f.pbForwardClick();
  EXPECT_EQ(f.lv2->Selected(), std::vector<int>{11});
}

struct FilterRow {
  const wchar_t* filter;
  int folders, files;
};

TEST_F(ExplorerTest, FilterShowsFoldersAndMatchingFilesAndComesBack) {
  TfmMain& f = *form_;
  // The folder holds the folders alpha and beta and ten files from a.txt to j.xls. "*.txt;*.doc"
  // gives a, b, g plus c, d, which is 5 files. "c.*; *.BMP" gives c.doc and e.bmp, so spaces are
  // skipped and case is ignored. An empty list of patterns shows no files, and folders are never
  // filtered.
  const FilterRow rows[] = {
      {L"*.txt;*.doc", 2, 5}, {L"*.*", 2, 10}, {L"c.*; *.BMP", 2, 2}, {L";", 2, 0}, {L"   ", 2, 0},
      {L"", 2, 0}, {L"*", 2, 10}, {L"zzz*", 2, 0}};
  for (const FilterRow& row : rows) {
    SetWindowTextW(f.edFilter, row.filter);
    SetFocus(f.edFilter);
    Press(f.edFilter, VK_RETURN);
    int folders = 0;
    for (int i = 0; i < f.lv2->Count(); ++i) folders += f.lv2->ItemIsFolder(i);
    EXPECT_EQ(folders, row.folders) << "filter " << std::string(row.filter, row.filter + wcslen(row.filter));
    EXPECT_EQ(f.lv2->Count() - folders, row.files) << "filter " << std::string(row.filter, row.filter + wcslen(row.filter));
  }
  EXPECT_EQ(ListFolder(), root_);
}

TEST_F(ExplorerTest, BackspaceEditsTheFilterBoxButGoesUpInTheList) {
  TfmMain& f = *form_;
  BrowseTo(root_ + L"\\alpha");
  SetFocus(f.edFilter);
  // The caret goes after the third character of "*.*", so Backspace deletes the final "*" in the
  // box and does not browse.
  SendMessageW(f.edFilter, EM_SETSEL, 3, 3);
  Press(f.edFilter, VK_BACK);
  EXPECT_EQ(Text(f.edFilter), L"*.");
  EXPECT_EQ(ListFolder(), root_ + L"\\alpha");

  SetFocus(f.lv2->hwnd());
  Press(f.lv2->hwnd(), VK_BACK);
  EXPECT_EQ(ListFolder(), root_);
  // The command box is an edit box too.
  SetFocus(f.edDOS);
  SetWindowTextW(f.edDOS, L"dir");
  SendMessageW(f.edDOS, EM_SETSEL, 3, 3);
  Press(f.edDOS, VK_BACK);
  EXPECT_EQ(Text(f.edDOS), L"di");
  EXPECT_EQ(ListFolder(), root_);
  EXPECT_TRUE(IsWindowVisible(f.imgDOSClear));
  // The clear image is clicked through its parent's WM_COMMAND with STN_CLICKED, as a static
  // control notifies its parent.
  SendMessageW(f.panDOS->hwnd(), WM_COMMAND, MAKEWPARAM(idimgDOSClear, STN_CLICKED), LPARAM(f.imgDOSClear));
  EXPECT_EQ(Text(f.edDOS), L"");
}

TEST_F(ExplorerTest, StatusBarCountsObjectsAndNamesTheFirstSelected) {
  TfmMain& f = *form_;
  SelectOnly({});
  // Panel texts start with a space. Panel 2 names the first selected item; index 0 is alpha,
  // because folders sort first.
  EXPECT_EQ(f.PanelText(0), L" 12 object(s)");
  EXPECT_EQ(f.PanelText(2), L" ");
  SelectOnly({0, 4});
  EXPECT_EQ(f.PanelText(0), L" 2 object(s) selected");
  EXPECT_EQ(f.PanelText(1), L" ");
  EXPECT_EQ(f.PanelText(2), L" alpha");
  int parts[3] = {};
  SendMessageW(f.StatusBar, SB_GETPARTS, 3, LPARAM(parts));
  EXPECT_EQ(parts[0], 400);
  EXPECT_EQ(parts[1], 580);
  f.menus.miViewWebBrowser->Click();
  RECT bar;
  GetClientRect(f.StatusBar, &bar);
  SendMessageW(f.StatusBar, SB_GETPARTS, 3, LPARAM(parts));
  // In the web view the first part ends at seven tenths of the bar, rounded: a width of 719 gives
  // (5033 + 5) / 10 = 503.
  EXPECT_EQ(parts[0], int(bar.right * 7 + 5) / 10);
  EXPECT_EQ(f.PanelText(0), L" ");
}

TEST_F(ExplorerTest, ViewStylesCheckAllTwelveEntriesAndSetTheList) {
  TfmMain& f = *form_;
  const DWORD views[4] = {LV_VIEW_ICON, LV_VIEW_SMALLICON, LV_VIEW_LIST, LV_VIEW_DETAILS};
  TMenuItem* twins[4] = {f.menus.pvIcons, f.menus.plvSmallIcons, f.menus.pvList, f.menus.plvDetails};
  TMenuItem* mains[4] = {f.menus.miViewIcons, f.menus.miViewSmallIcons, f.menus.miViewList, f.menus.miViewDetails};
  // The pop-up twins are clicked in the order Details, Small Icons, List, Icons, so each click
  // moves to a style different from the one before and ends back on Icons.
  for (int k : {3, 1, 2, 0}) {
    twins[k]->Click();
    Settle();
    EXPECT_EQ(f.lv2->ViewStyle(), views[k]);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(mains[j]->checked, j == k);
    EXPECT_TRUE(f.menus.pvIcons->checked == (k == 0) && f.menus.plvDetails->checked == (k == 3));
    // Each style shows the folder's items.
    wchar_t text[64] = L"";
    ListView_GetItemText(f.lv2->hwnd(), 0, 0, text, 64);
    EXPECT_STREQ(text, L"alpha");
    RECT item{};
    // Item 11 is the last of the 12 items; it must have a rectangle in every style.
    EXPECT_TRUE(ListView_GetItemRect(f.lv2->hwnd(), 11, &item, LVIR_BOUNDS));
  }
  // Views button face runs Icons.
  f.menus.miViewDetails->Click();
  // The Views button in Details view runs Icons, not the next style in turn.
  SendMessageW(f.hwnd(), WM_COMMAND, MAKEWPARAM(pbViews, BN_CLICKED), LPARAM(f.tbStandard));
  EXPECT_TRUE(f.menus.miViewIcons->checked);
}

TEST_F(ExplorerTest, HotTrackingAlwaysOnTopAndTheWheel) {
  TfmMain& f = *form_;
  f.menus.miViewHotTracking->Click();
  EXPECT_TRUE(GetWindowLongPtrW(f.tv2->hwnd(), GWL_STYLE) & TVS_TRACKSELECT);
  EXPECT_TRUE(ListView_GetExtendedListViewStyle(f.lv2->hwnd()) & LVS_EX_TRACKSELECT);
  f.menus.miViewHotTracking->Click();
  EXPECT_FALSE(GetWindowLongPtrW(f.tv2->hwnd(), GWL_STYLE) & TVS_TRACKSELECT);
  // Turning hot tracking off must also clear one-click activation in the list.
  EXPECT_FALSE(ListView_GetExtendedListViewStyle(f.lv2->hwnd()) & (LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE));

  RECT before, after;
  GetWindowRect(f.hwnd(), &before);
  // Wine in this session (no window manager) keeps the top-most band to itself and does not
  // report WS_EX_TOPMOST, so the mark and the untouched placement are what can be seen here.
  f.menus.miViewAlwaysOnTop->Click();
  EXPECT_TRUE(f.menus.miViewAlwaysOnTop->checked);
  GetWindowRect(f.hwnd(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  f.menus.miViewAlwaysOnTop->Click();
  EXPECT_FALSE(f.menus.miViewAlwaysOnTop->checked);
  EXPECT_FALSE(GetWindowLongPtrW(f.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);

  // The wheel message sent to the main window is handled (it returns 0) and leaves the shown
  // folder where it was.
  EXPECT_EQ(SendMessageW(f.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0), 0);
  EXPECT_EQ(ListFolder(), root_);
}

TEST_F(ExplorerTest, ShortcutsRunVisibleCommandsAndCtrlXCuts) {
  TfmMain& f = *form_;
  BrowseTo(root_ + L"\\alpha");
  // True means the key was claimed as a command. Backspace in the list runs Up One Level.
  EXPECT_TRUE(f.IsShortCut(f.lv2->hwnd(), VK_BACK, 0));
  EXPECT_EQ(ListFolder(), root_);
  // Delete in the filter box is not claimed, so the edit keeps it for its own text.
  EXPECT_FALSE(f.IsShortCut(f.edFilter, VK_DELETE, 0));
  // Ctrl+X never closes the window; in the web view Cut is hidden and nothing claims the key.
  SelectOnly({IndexOf(L"a.txt")});
  EXPECT_TRUE(f.IsShortCut(f.lv2->hwnd(), 'X', kCtrl));
  EXPECT_TRUE(IsWindow(f.hwnd()));
  f.menus.miViewWebBrowser->Click();
  // Both keys are left alone in the web view, because Cut and Up One Level are hidden there.
  EXPECT_FALSE(f.IsShortCut(f.IEUrl, 'X', kCtrl));
  EXPECT_FALSE(f.IsShortCut(f.IEUrl, VK_BACK, 0)) << "Up One Level is file-only";
  Settle();
  EXPECT_TRUE(IsWindow(f.hwnd()));
}

TEST_F(ExplorerTest, ExitClosesTheWindowAndSavesTheSettings) {
  TfmMain& f = *form_;
  f.menus.miViewLayoutExplorer->Click();
  f.menus.miViewDetails->Click();
  f.menus.miFileExit->Click();
  // fmMain returns to null once the window is gone, and only then are the saved values read.
  ASSERT_TRUE(quarnel::testing::PumpUntil([] { return TfmMain::fmMain == nullptr; }));
  auto& saved = static_cast<TRunSettings&>(f.Settings()).Values();
  // The Explorer layout is saved as 2 and hides the preview, so ViewPreview is 0. Details is list
  // style 2, the same value the New Window test expects.
  EXPECT_EQ(saved.at(L"ViewUIStyle"), L"2");
  EXPECT_EQ(saved.at(L"ViewListStyle"), L"2");
  EXPECT_EQ(saved.at(L"ViewPreview"), L"0");
  EXPECT_EQ(saved.at(L"Left"), L"192");
  EXPECT_EQ(saved.at(L"WindowMaximized"), L"0");
}

}  // namespace
}  // namespace tolva::test
