/*
 * Builds the explorer's three menu trees, the main menu and the popListView and popViews pop-ups,
 * in one constructor, then looks items up across all of them. Each item is added under its parent
 * with a unique name, a caption, a Tag, a hint and a shortcut, and the named fields keep pointers
 * to the items the main window drives directly. The settings code reaches some other items only by
 * name, and it relies on the order in which certain sub-menus are filled. Ids are assigned per
 * tree once every item exists, and FindById and ForEachItem then span all three trees.
 */
#include "MainMenu.h"

namespace tolva {
namespace {
// Short aliases for the Tags so each Add call stays on one line; items added with Tag 0 appear in
// both views.
constexpr int F = kTagFileOnly;
constexpr int W = kTagWebOnly;
// The char is used unchanged as the virtual-key code, so letters must be passed in upper case
// ('N', not 'n'), since letter key codes equal the upper-case letters.
Shortcut Ctrl(char key) { return {WORD(key), kCtrl}; }
Shortcut Alt(WORD key) { return {key, kAlt}; }
Shortcut Key(WORD key) { return {key, 0}; }
}  // namespace

// Items are created in menu order, and every Add returns the new item, so sub-menus are filled
// through the returned parent pointer.
TExplorerMenus::TExplorerMenus() {
  TMenuItem& root = MainMenu.Root();
  miFile = root.Add(L"miFile", L"&File");
  miEdit = root.Add(L"miEdit", L"&Edit");
  miView = root.Add(L"miView", L"&View");
  miFavorites = root.Add(L"miFavorites", L"F&avorites");
  miTools = root.Add(L"miTools", L"&Tools");
  miHelp = root.Add(L"miHelp", L"&Help");

  // File
  TMenuItem* m = miFile;
  // The New sub-menu mixes file-only and web-only entries under an untagged parent; which entries
  // show depends on each child's own Tag.
  miFileNew = m->Add(L"miFileNew", L"&New");
  miFileNewWindow = miFileNew->Add(L"miFileNewWindow", L"Window", 0, L"Open a New Tolva Window", Ctrl('N'));
  miFileNewTab = miFileNew->Add(L"miFileNewTab", L"Tab", W, L"Create a new tab.", Ctrl('T'));
  miFileNew->AddSeparator();
  miFileNewFolder = miFileNew->Add(L"miFileNewFolder", L"Folder", F, L"Creates a new, empty folder.");
  miFileNewShortcut = miFileNew->Add(L"miFileNewShortcut", L"Shortcut...", F, L"Creates a new, empty shortcut.");
  miFileNew->Add(L"miFileNewMessage", L"&Message...", W, L"Creates a new message.");
  miFileNew->Add(L"miFileNewPost", L"&Post...", W, L"Post a new article.");
  miFileNew->Add(L"miFileNewContact", L"&Contact...", W, L"Create a new contact.");
  miFileNew->Add(L"miFileNewInternetCall", L"&Internet Call...", W, L"Make a new call.");
  m->Add(L"miFileOpenLocation", L"Open Location...", W, L"", Ctrl('L'));
  m->Add(L"miFileOpenFile", L"Open File...", W, L"Opens a document in the current window.", Ctrl('O'));
  m->Add(L"miFileSaveAs", L"Save As...", W, L"Save this document as a file.", Ctrl('S'));
  // Separators take a Tag as well, so a separator that only divides file-only items disappears
  // together with them in the web view.
  m->AddSeparator(F);
  miFilePreview = m->Add(L"miFilePreview", L"Preview", F, L"Preview the selected image.");
  m->Add(L"miFileCloseTab", L"Close Tab", W, L"Close the current tab.");
  m->AddSeparator();
  miFileDelete = m->Add(L"miFileDelete", L"Delete", F, L"Delete the selected item(s).", Key(VK_DELETE));
  miFileRename = m->Add(L"miFileRename", L"Rename", F, L"Rename the selected item.");
  miFileProperties = m->Add(L"miFileProperties", L"Properties...", 0, L"Display the properties of the selected item(s).");
  m->AddSeparator(F);
  miFilePrintSetup = m->Add(L"miFilePrintSetup", L"Print Setup...", 0, L"Displays a Print Setup Dialog.");
  miFilePrint = m->Add(L"miFilePrint", L"Print", 0, L"Print", Ctrl('P'));
  m->Add(L"miFilePrintPreview", L"Print Preview...", W, L"Previews how this document will print.");
  m->AddSeparator();
  miFileRun = m->Add(L"miFileRun", L"Run...", 0, L"Opens a document, folder, file, or Web site.");
  m->AddSeparator();
  // Only the web view shows Send, so its untagged child is still limited to that view; the child
  // is also hidden outright just below.
  TMenuItem* send = m->Add(L"miFileSend", L"S&end", W);
  TMenuItem* to_desktop = send->Add(L"miFileSendShortcut", L"Shortcut to Desktop", 0,
                                    L"Creates a shortcut to this page, on the desktop.");
  to_desktop->visible = false;
  send->Add(L"miFileSendLink", L"Link by E-mail...", W, L"Sends a link to this page in an e-mail message. ");
  m->Add(L"miFileImport", L"Import...", W, L"Imports your favorites and bookmarks.");
  m->Add(L"miFileExport", L"Export...", W, L"Exports your favorites and bookmarks.");
  m->AddSeparator(W);
  miFileWorkOffline = m->Add(L"miFileWorkOffline", L"Work offline", W,
                             L"Allows you to view offline Web pages while not connected to the internet.");
  miFileExit = m->Add(L"miFileExit", L"Exit", 0, L"Closes the window.", Ctrl('X'));
  // Ctrl+X is also Cut's key. Exit keeps it on display, but the key cuts: closing the whole
  // window on the editing key everybody knows would throw away the user's work.
  miFileExit->shortcut_display_only = true;

  // Edit
  m = miEdit;
  // Cut is the item that acts on Ctrl+X, because Exit only displays that shortcut.
  miEditCut = m->Add(L"miEditCut", L"Cut", F, L"Removes the selected items and copies them onto the Clipboard.", Ctrl('X'));
  miEditCopy = m->Add(L"miEditCopy", L"Copy", 0, L"Copies the selected items to the Clipboard.  To put them in the new location, use the Paste command. ", Ctrl('C'));
  miEditCopyImage = m->Add(L"miEditCopyImage", L"Copy Image", F, L"Copies the displayed image to the Clipboard.  To put it in the new location, use the Paste command. ");
  miEditPaste = m->Add(L"miEditPaste", L"Paste", F, L"Inserts the items you have copied or cut into the selected location.", Ctrl('V'));
  miEditSelectAll = m->Add(L"miEditSelectAll", L"Select All", 0, L"Selects all the items in the window.", Ctrl('A'));
  miEditUnSelectAll = m->Add(L"miEditUnSelectAll", L"UnSelect All", F, L"UnSelects all the items in the window.", Ctrl('U'));
  miEditInvertSelection = m->Add(L"miEditInvertSelection", L"Invert Selection", F, L"Reverses which items are selected and which are not.", Ctrl('I'));
  miEditCopyTo = m->Add(L"miEditCopyTo", L"Copy To Folder...", F, L"Copy the selected item(s) to another location.");
  miEditMoveTo = m->Add(L"miEditMoveTo", L"Move To Folder...", F, L"Move the selected item(s) to another location.");
  m->Add(L"miEditFindHighlight", L"Find and Highlight...", W, L"Searchs for text on the current page and highlight it.", Ctrl('H'));
  m->Add(L"miEditFind", L"Find (on This Page)...", W, L"Searchs for text on the current page.", Ctrl('F'));

  // View
  m = miView;
  // Both views have a Standard Buttons and an Address toolbar item. The pairs share captions but
  // are separate items, told apart by Tag and stored under separate keys (ViewDefault and
  // ViewWebNavigator, ViewAddress and ViewWebAddress).
  TMenuItem* bars = m->Add(L"miViewToolbars", L"&Toolbars");
  miViewStandardButtons = bars->Add(L"miViewStandardButtons", L"Standard Buttons", F, L"Displays the Standard Buttons toolbar.");
  miViewAddress = bars->Add(L"miViewAddress", L"Address", F, L"Displays the Address toolbar.");
  miViewWebStandardButtons = bars->Add(L"miViewWebStandardButtons", L"Standard Buttons", W, L"Displays the Web Standard Buttons toolbar.");
  miViewWebAddress = bars->Add(L"miViewWebAddress", L"Address", W, L"Displays the Web Address toolbar.");
  miViewStatusBar = m->Add(L"miViewStatusBar", L"Status Bar", 0, L"Displays the Status Bar.");
  TMenuItem* ebar = m->Add(L"miViewExplorerBar", L"&Explorer Bar", F);
  miViewFolders = ebar->Add(L"miViewFolders", L"Folders", 0, L"Displays the Folders area.");
  miViewPreview = ebar->Add(L"miViewPreview", L"Preview", 0, L"Displays the Preview area.");
  miViewFiles = ebar->Add(L"miViewFiles", L"Files", 0, L"Displays the Files area.");
  // These three children get no field; the settings code finds them by name (miViewWebFolders 1,
  // miViewWebHistory 2, miViewWebFavorites 3), so their names must not change.
  TMenuItem* wbar = m->Add(L"miViewWebExplorerBar", L"Explorer Bar", W);
  wbar->Add(L"miViewWebFolders", L"Folders");
  wbar->Add(L"miViewWebHistory", L"History");
  wbar->Add(L"miViewWebFavorites", L"Favorites");
  // LoadExplorerSettings indexes this sub-menu's items by the stored TabOrient, so the order Top,
  // Bottom, Left, Right is part of the stored format: stored 1 selects items[1], Bottom. A
  // separator or a new item placed before Right would shift the indices.
  TMenuItem* tabs = m->Add(L"miViewTabOrientation", L"Tab Orientation", W);
  // Top starts checked, matching the stored default 0 when no setting exists; Left and Right stay
  // in the list to keep the indices but are hidden.
  tabs->Add(L"miViewTabTop", L"Top")->checked = true;
  tabs->Add(L"miViewTabBottom", L"Bottom");
  tabs->Add(L"miViewTabLeft", L"Left")->visible = false;
  tabs->Add(L"miViewTabRight", L"Right")->visible = false;
  miViewWebBrowser = m->Add(L"miViewWebBrowser", L"Web Browser", 0, L"Switch to the Internal Web Browser.");
  m->AddSeparator();
  // The menu order Icons, Small Icons, List, Details differs from the stored ViewListStyle
  // numbering (2 Details, 3 List); LoadExplorerSettings swaps 2 and 3 before calling
  // ViewStyleClick.
  miViewIcons = m->Add(L"miViewIcons", L"Icons", F, L"Displays items by using large icons.");
  miViewSmallIcons = m->Add(L"miViewSmallIcons", L"Small Icons", F, L"Displays items by using small icons.");
  miViewList = m->Add(L"miViewList", L"List", F, L"Displays items in a list.");
  miViewDetails = m->Add(L"miViewDetails", L"Details", F, L"Displays information about each item in the window.");
  m->AddSeparator(F);
  miViewActualPixels = m->Add(L"miViewActualPixels", L"Actual Pixels", F);
  miViewZoomIn = m->Add(L"miViewZoomIn", L"Zoom In", F);
  miViewZoomOut = m->Add(L"miViewZoomOut", L"Zoom Out", F);
  miViewNormalView = m->Add(L"miViewNormalView", L"Normal View", F);
  // The zoom items start disabled.
  for (TMenuItem* z : {miViewActualPixels, miViewZoomIn, miViewZoomOut, miViewNormalView}) z->enabled = false;
  m->AddSeparator();
  TMenuItem* go = m->Add(L"miViewGoTo", L"Go To", W);
  go->Add(L"miViewGoBack", L"Back", 0, L"Goes to the previous page.");
  go->Add(L"miViewGoForward", L"Forward", 0, L"Goes to the next page.");
  go->Add(L"miViewGoHome", L"Home", 0, L"Goes to your home page.", Alt(VK_HOME));
  go->Add(L"miViewGoJumpBack", L"Jump Back", 0, L"Goes to your jump back page.", Alt('J'));
  go->Add(L"miViewGoChannelGuide", L"Channel &Guide");
  go->Add(L"miViewGoSearchWeb", L"&Search the Web");
  miViewUpOneLevel = m->Add(L"miViewUpOneLevel", L"Up One Level", F, L"Goes Up One Level", Key(VK_BACK));
  m->Add(L"miViewStop", L"Stop", W, L"Stops the current page from loading.", Key(VK_ESCAPE));
  miViewRefresh = m->Add(L"miViewRefresh", L"Refresh", 0, L"Refreshes the contents of the current page.", Key(VK_F5));
  m->AddSeparator(W);
  m->Add(L"miViewSimilarPages", L"Similiar Pages", W, L"Search for web pages similiar to the current page.");
  m->AddSeparator();
  // Custom is first and set off by a separator; the stored ViewUIStyle uses 0 Custom, 1 Default, 2
  // Explorer, 3 My Computer, and any other value loads as Default.
  TMenuItem* layout = m->Add(L"miViewLayoutMode", L"Layout Mode", F);
  miViewLayoutCustom = layout->Add(L"miViewLayoutCustom", L"Custom", 0, L"Switch the interface to display according to your specifications.");
  layout->AddSeparator();
  miViewLayoutDefault = layout->Add(L"miViewLayoutDefault", L"Default", 0, L"Switch the interface to the default view.");
  miViewLayoutExplorer = layout->Add(L"miViewLayoutExplorer", L"Explorer", 0, L"Switch the interface to emulate Windows Explorer");
  miViewLayoutMyComputer = layout->Add(L"miViewLayoutMyComputer", L"My Computer", 0, L"Switch the interface to emulate My Computer.");
  // This item and Hot Tracking get no hint; Always On Top carries no Tag and so shows in both
  // views.
  miViewAlwaysOnTop = m->Add(L"miViewAlwaysOnTop", L"Always On Top");
  miViewDisableScriptErrors = m->Add(L"miViewDisableScriptErrors", L"Disable Script Errors", W, L"Suppress the display of script errors.");
  miViewHotTracking = m->Add(L"miViewHotTracking", L"Hot Tracking", F);
  miViewPopupBlocker = m->Add(L"miViewPopupBlocker", L"Popup Blocker", W, L"Suppresses the display of popup windows.");
  m->AddSeparator(W);
  m->Add(L"miViewCacheEntry", L"Cache Entry...", W, L"Displays the cache entry information, for the current page.");
  m->Add(L"miViewSource", L"Source...", W, L"Displays the source (HTML) for the current page.");

  // Favorites: rebuilt with the favorites folder's contents later.
  m = miFavorites;
  miFavoritesAdd = m->Add(L"miFavoritesAdd", L"Add to Favorites...", 0, L"Adds the selected item to your Favorites list.");
  m->Add(L"miFavoritesOrganize", L"Organize Favorites...", 0, L"Opens the favorites folder.");
  m->AddSeparator();
  // Placeholder shown while the favorites list is empty; it is disabled, so it can never run a
  // command.
  m->Add(L"miFavoritesEmpty", L"(Empty)")->enabled = false;

  // Tools
  m = miTools;
  TMenuItem* search = m->Add(L"miToolsSearch", L"&Search", F);
  search->Add(L"miToolsSearchFiles", L"&Files...");
  search->Add(L"miToolsSearchComputers", L"&Computers...");
  m->Add(L"miToolsMapDrive", L"Map Network Drive...", F);
  m->Add(L"miToolsDisconnectDrive", L"Disconnect Network Drive...", F);
  m->Add(L"miToolsWebSearch", L"Web Search", W, L"", Ctrl('W'));
  m->AddSeparator(F);
  miToolsCaptureDesktop = m->Add(L"miToolsCaptureDesktop", L"Capture Desktop...");
  m->AddSeparator();
  // Internet Explorer and Mozilla act as a pair: LoadExplorerSettings checks exactly one of them,
  // and picks Mozilla only while miToolsMozilla is enabled and the stored engine is 1.
  TMenuItem* engine = m->Add(L"miToolsRenderingEngine", L"Rendering Engine", W);
  miToolsInternetExplorer = engine->Add(L"miToolsInternetExplorer", L"Internet Explorer", 0, L"Use Internet Explorer as your rendering engine.");
  miToolsMozilla = engine->Add(L"miToolsMozilla", L"Mozilla", 0, L"Use Mozilla as your rendering engine : Requires the Mozilla ActiveX Control (v1.7.1 or higher) to be installed.");
  m->AddSeparator();
  miToolsCreateAs = m->Add(L"miToolsCreateAs", L"&Create As", F);
  // Each of the two groups of Create As items counts its third argument from 100, so a value such
  // as 100 appears twice in this sub-menu; these values are neither kTagFileOnly nor kTagWebOnly.
  miToolsCreateAs->Add(L"miCreate16", L"&16 Colors (4-Bit)", 100);
  miToolsCreateAs->Add(L"miCreateGrey", L"&Grey Scale (8-Bit)", 200);
  miToolsCreateAs->Add(L"miCreate256", L"&256 Colors (8-Bit)", 300);
  miToolsCreateAs->Add(L"miCreateRGB", L"&RGB Color (24-Bit)", 400);
  miToolsCreateAs->AddSeparator();
  miToolsCreateAs->Add(L"miCreateBmp", L"&Bmp - Windows Bitmap", 100);
  miToolsCreateAs->Add(L"miCreateJpg", L"&Jpg - JFIF Compliant", 200);
  miToolsCreateAs->Add(L"miCreatePcx", L"P&cx - Zsoft Paintshop", 300);
  miToolsCreateAs->Add(L"miCreatePng", L"&Png - Progressive Network Graphics", 400);
  miToolsCreateAs->Add(L"miCreateTif", L"&Tif - Tagged Image Format", 500);
  miToolsSetAsWallpaper = m->Add(L"miToolsSetAsWallpaper", L"&Set As Wallpaper", F);
  miToolsSetAsWallpaper->Add(L"miWallpaperCenter", L"Center");
  miToolsSetAsWallpaper->Add(L"miWallpaperTile", L"Tile");
  miToolsSetAsWallpaper->Add(L"miWallpaperStretch", L"Size to Fit");
  miToolsSendTo = m->Add(L"miToolsSendTo", L"Send To", F);
  miToolsSendTo->Add(L"miSendToBrowser", L"Browser");
  m->Add(L"miToolsClearWallpaper", L"Clear Desktop Wallpaper");
  m->AddSeparator(F);
  miToolsGenerateFileListing = m->Add(L"miToolsGenerateFileListing", L"Generate File Listing...", F, L"", Ctrl('G'));
  m->AddSeparator(F);
  m->Add(L"miToolsDOSWindow", L"DOS Window...");
  m->AddSeparator();
  m->Add(L"miToolsClearRecent", L"Clear Recent Documents", F);
  m->Add(L"miToolsEmptyRecycleBin", L"Empty the Recycle Bin", F);
  m->AddSeparator(W);
  m->Add(L"miToolsWindowsUpdate", L"Windows &Update", W);
  m->Add(L"miToolsInternetOptions", L"Internet Options...", W);

  // Help
  miHelp->Add(L"miHelpAboutMozilla", L"About Mozilla...", W,
              L"Displays the version info about the  Mozilla Engine Active X control, installed on this system.")
      ->enabled = false;
  miHelp->Add(L"miHelpGetMozilla", L"Getting Mozilla Engine", W,
              L"Opens a webpage where you can download the necessary Active X control(s), to enable the Mozilla Rendering engine.");

  // popListView and popViews
  TMenuItem& plv = popListView.Root();
  // Pop-up twins of the view styles keep the main menu's order, Icons, Small Icons, List, Details,
  // in both popListView's View sub-menu and popViews.
  TMenuItem* plv_view = plv.Add(L"plvView", L"View");
  plvIcons = plv_view->Add(L"plvIcons", L"Icons");
  plvSmallIcons = plv_view->Add(L"plvSmallIcons", L"Small Icons");
  plvList = plv_view->Add(L"plvList", L"List");
  plvDetails = plv_view->Add(L"plvDetails", L"Details");
  plvRefresh = plv.Add(L"plvRefresh", L"Refresh");
  plvPaste = plv.Add(L"plvPaste", L"Paste");
  TMenuItem* plv_new = plv.Add(L"plvNew", L"New");
  plvNewFolder = plv_new->Add(L"plvNewFolder", L"Folder");
  plvNewShortcut = plv_new->Add(L"plvNewShortcut", L"Shortcut");
  TMenuItem& pv = popViews.Root();
  pvIcons = pv.Add(L"pvIcons", L"Icons");
  pvSmallIcons = pv.Add(L"pvSmallIcons", L"Small Icons");
  pvList = pv.Add(L"pvList", L"List");
  pvDetails = pv.Add(L"pvDetails", L"Details");

  // Ids are assigned last, after every item of the tree has been added; FindById can only find
  // items that were given an id here.
  MainMenu.AssignIds();
  popListView.AssignIds();
  popViews.AssignIds();
}

// Visits the main menu first, then popListView, then popViews, so callers see items in that order.
void TExplorerMenus::ForEachItem(const std::function<void(TMenuItem&)>& fn) const {
  MainMenu.ForEach(fn);
  popListView.ForEach(fn);
  popViews.ForEach(fn);
}

// The trees are searched in a fixed order, and the first tree that answers wins. If an id were
// present in more than one tree, the main menu's item would be returned before popListView's, and
// popListView's before popViews'. Returns whatever popViews answers when neither of the first two
// trees has the id.
TMenuItem* TExplorerMenus::FindById(UINT id) const {
  if (TMenuItem* item = MainMenu.FindById(id)) return item;
  if (TMenuItem* item = popListView.FindById(id)) return item;
  return popViews.FindById(id);
}

}  // namespace tolva
