// TfmMain: creation in start-up order, layout and message dispatch. Commands live in
// fmMain_commands.cpp, the settings in ExplorerSettings.cpp.
#include "fmMain.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "core/handles.h"
#include "files/FileCommands.h"
#include "imaging/ImageTools.h"
#include "settings/Favorites.h"
#include "settings/WebPanels.h"
#include "web/WebBrowserHost.h"
#include "web/WebView.h"
#include "win/failure_log.h"

namespace tolva {

// Points at the live main window. It is set in the constructor and cleared in OnDestroy and the
// destructor, and only while it still points at that instance.
TfmMain* TfmMain::fmMain = nullptr;

namespace {
// Pixel heights of the rebar bands. The standard and web-navigation bands are given two more
// pixels than this.
constexpr int kBandHeight = 24;
constexpr int kSplitter = 4;
// The animation's size also reserves its slot in the menu bar and enters the spacer width in
// ResizeMenuSpacer.
constexpr int kAnimationWidth = 18, kAnimationHeight = 19;
constexpr int kStatusHeight = 24;
constexpr wchar_t kClass[] = L"TfmMain";
// Releases the tree and the combo after the first paint of a start.
constexpr UINT kFollowersMessage = WM_APP + 1;
// Ids of the two separators that end the menu bar; ResizeMenuSpacer looks them up by these ids.
constexpr UINT kMenuSpacerId = 300, kMenuAnimationId = 301;

// Creates a visible child at a 10x10 placeholder rectangle that the layout code moves later. The
// control id travels in the HMENU parameter, as child windows take it.
HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, HWND parent, UINT id, DWORD ex = 0) {
  HWND h = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
  SetUiFont(h);
  return h;
}

HWND FlatToolbar(HWND parent, UINT id, DWORD extra = 0) {
  HWND tb = Child(TOOLBARCLASSNAMEW, L"",
                  TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | extra,
                  parent, id);
  // The button structure size is sent before any button is added to the toolbar.
  SendMessageW(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  return tb;
}
}  // namespace

TfmMain::TfmMain(std::unique_ptr<TSettingsStore> store, web::TWebEngineFactory engines) : store_(std::move(store)) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_COOL_CLASSES | ICC_USEREX_CLASSES |
                                            ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  fmMain = this;
  // The tree and the combo are held back from following navigation until kFollowersMessage, posted
  // by Show, releases them after the first paint.
  nav.HoldFollowers(true);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  ProgramFile = self;

  quarnel::win::WindowSpec spec;
  spec.class_name = kClass;
  spec.class_style = 0;
  spec.background = GetSysColorBrush(COLOR_BTNFACE);
  spec.icon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
  spec.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  spec.caption = L"Tolva - Quarnel";
  spec.x = DesignedLayout::Left, spec.y = DesignedLayout::Top;
  spec.width = DesignedLayout::Width, spec.height = DesignedLayout::Height;
  Create(spec);

  // 1-2
  Starting = true;
  DefaultHome = L"about:blank";
  MozillaHomeAddress = DefaultHome;
  CreateControls();
  WireCommands();
  // An empty engine factory falls back to the browser engine factory.
  web_ = std::make_unique<web::TWebView>(*this, engines ? std::move(engines) : web::BrowserEngineFactory());
  WireSettings();
  // 3
  menus.miToolsMozilla->enabled = web::IsMozillaAvailable();
  // 4
  std::wstring folder = ProgramFile.substr(0, ProgramFile.find_last_of(L"\\/") + 1);
  // The folder keeps its trailing separator. With no separator, find_last_of gives npos, npos + 1
  // wraps to 0, the folder is empty and the path becomes plain "favorites".
  PrivateFavoritesFolder = folder + L"favorites";
  // 5
  if (HWND edit = FindWindowExW(IEUrl, nullptr, L"Edit", nullptr))
    SHAutoComplete(edit, SHACF_AUTOAPPEND_FORCE_ON | SHACF_AUTOSUGGEST_FORCE_ON | SHACF_URLALL | SHACF_FILESYSTEM);
  // 7: the animation rests on its stop frame.
  Animate_OpenEx(vani, GetModuleHandleW(nullptr), L"VANI");
  Animate_Seek(vani, 7);
  // 10
  LoadExplorerSettings();
  // 6, 11: the typed addresses and the first tab, which goes home when the web view was saved
  // (the check mark is still the opposite of the saved view).
  web_->Start(!IsWebView());
  // The hook is attached only after Start has opened the first tab.
  web_->AttachHook();
  // 12: lands on the stored view (the check mark was set to its opposite).
  miViewWebBrowserClick();
  // 13
  HomePending = !IsWebView();
  // 14
  SetClassLongPtrW(hwnd(), GCL_STYLE, GetClassLongPtrW(hwnd(), GCL_STYLE) | 0x20000);
  // Layout and LayoutPanes return early while layout_held_ is set. Clearing it here gives one full
  // layout pass at the end of construction instead of one per applied setting.
  layout_held_ = false;
  Layout();
  LayoutPanes();
}

TfmMain::~TfmMain() {
  // The engines live in windows of ours.
  web_.reset();
  ImageTools.reset();
  WebPanels.reset();
  Favorites.reset();
  // The shell controls own windows inside ours; free them while their parents exist.
  lv2.reset();
  tv2.reset();
  cb2.reset();
  // A newer main window may already own the static pointer, so it is cleared only when it still
  // points here.
  if (fmMain == this) fmMain = nullptr;
}

void TfmMain::Show(int show_command) {
  // Only these plain commands can be turned into a maximized show. SW_SHOWMINIMIZED, for example,
  // stays minimized even with StartMaximized set.
  const bool plain = show_command == SW_SHOWNORMAL || show_command == SW_SHOW || show_command == SW_SHOWDEFAULT;
  // The file view opens on the desktop unless a folder was shown before: a start on a folder
  // reads that folder alone, and its first screen is that folder's.
  if (!nav.Current()) nav.Browse(shell::DesktopPidl());
  StepAsideFromTwin();
  ShowWindow(hwnd(), StartMaximized && plain ? SW_SHOWMAXIMIZED : show_command);
  UpdateWindow(hwnd());
  // Posted, so that the painted window answers what is already waiting before the tree and
  // the combo catch up with the folder.
  PostMessageW(hwnd(), kFollowersMessage, 0, 0);
}

void TfmMain::CreateControls() {
  HWND h = hwnd();
  // The rebar comes first because every bar below is created as its child. Bands are added only
  // after all bars exist, and the panes come last.
  CoolBar = Child(REBARCLASSNAMEW, L"", RBS_VARHEIGHT | RBS_BANDBORDERS | CCS_NODIVIDER | CCS_TOP |
                                            WS_CLIPCHILDREN | WS_CLIPSIBLINGS, h, idCoolBar);
  CreateMenuBar();
  CreateStandardBar();
  CreateWebBars();
  CreateAddressBar();
  // Five bands in this order: tbMenu, tbStandard, tbWebNav, tbAddress, tbWeb.
  AddBand(tbMenu, kBandHeight, 200);
  AddBand(tbStandard, kBandHeight + 2, 200);
  AddBand(tbWebNav, kBandHeight + 2, 200);
  AddBand(tbAddress->hwnd(), kBandHeight, 200);
  AddBand(tbWebPanel->hwnd(), kBandHeight, 200);

  StatusBar = Child(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, h, idStatusBar);
  // The minimum height takes the two borders off kStatusHeight.
  SendMessageW(StatusBar, SB_SETMINHEIGHT, kStatusHeight - 2 * GetSystemMetrics(SM_CYBORDER), 0);
  // The parts end at 200, at 380 and at the right edge (-1). Their indexes 0 to 2 match
  // panel_text_ as drawn in DrawStatusPanel.
  int parts[3] = {200, 380, -1};
  SendMessageW(StatusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
  // 8: the progress bar lives in the status bar.
  pb = Child(PROGRESS_CLASSW, L"", 0, StatusBar, idpb);
  ShowWindow(pb, SW_HIDE);
  // The progress bar starts hidden, with a range of 0 to 100.
  SendMessageW(pb, PBM_SETRANGE32, 0, 100);
  CreatePanes();
}

// Each band starts its own row (RBBS_BREAK) and asks to be 2000 wide, so it fills that row.
// Inserting at -1 appends, so the order of calls is the order of the bands.
void TfmMain::AddBand(HWND child, int height, int min_width) {
  REBARBANDINFOW band{};
  band.cbSize = sizeof(band);
  band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_STYLE | RBBIM_SIZE;
  band.fStyle = RBBS_BREAK | RBBS_CHILDEDGE | RBBS_GRIPPERALWAYS;
  band.hwndChild = child;
  band.cxMinChild = min_width;
  band.cyMinChild = height;
  band.cx = 2000;
  SendMessageW(CoolBar, RB_INSERTBANDW, WPARAM(-1), reinterpret_cast<LPARAM>(&band));
}

void TfmMain::CreateMenuBar() {
  tbMenu = FlatToolbar(CoolBar, idtbMenu, TBSTYLE_LIST);
  SendMessageW(tbMenu, TB_SETIMAGELIST, 0, 0);
  SendMessageW(tbMenu, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  TMenuItem* tops[] = {menus.miFile, menus.miEdit, menus.miView, menus.miFavorites, menus.miTools, menus.miHelp};
  // Six text-only menu buttons with ids kMenuButtonBase + 0..5, then two separators. iString
  // points into captions, which stay alive through the TB_ADDBUTTONSW call below.
  TBBUTTON buttons[8]{};
  std::wstring captions[6];
  for (int i = 0; i < 6; ++i) {
    captions[i] = tops[i]->PlainCaption();
    buttons[i].iBitmap = I_IMAGENONE;
    buttons[i].idCommand = int(kMenuButtonBase + i);
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    buttons[i].iString = reinterpret_cast<INT_PTR>(captions[i].c_str());
  }
  // imgSpacer keeps the animation at the right end; the animation sits over its own slot.
  buttons[6].iBitmap = 10;
  buttons[6].idCommand = kMenuSpacerId;
  buttons[6].fsStyle = BTNS_SEP;
  buttons[7].iBitmap = kAnimationWidth;
  buttons[7].idCommand = kMenuAnimationId;
  buttons[7].fsStyle = BTNS_SEP;
  SendMessageW(tbMenu, TB_ADDBUTTONSW, 8, reinterpret_cast<LPARAM>(buttons));
  SendMessageW(tbMenu, TB_AUTOSIZE, 0, 0);
  // The animation is a child of the menu bar, and ResizeMenuSpacer moves it over its slot.
  vani = Child(ANIMATE_CLASSW, L"", ACS_TRANSPARENT, tbMenu, idvani);
  MoveWindow(vani, 0, 0, kAnimationWidth, kAnimationHeight, FALSE);
  InstallMenuBarKeys();
}

void TfmMain::CreateStandardBar() {
  tbStandard = FlatToolbar(CoolBar, idtbStandard);
  SendMessageW(tbStandard, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  // Returns the image count from before loading, which is the index where the new set begins. The
  // first call finds no image list and returns 0; a second set loaded after N images starts at N.
  auto load = [&](UINT_PTR set) {
    HIMAGELIST il = reinterpret_cast<HIMAGELIST>(SendMessageW(tbStandard, TB_GETIMAGELIST, 0, 0));
    const int before = il ? ImageList_GetImageCount(il) : 0;
    SendMessageW(tbStandard, TB_LOADIMAGES, set, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    return before;
  };
  const int std_base = load(IDB_STD_SMALL_COLOR);
  const int view_base = load(IDB_VIEW_SMALL_COLOR);
  const int hist_base = load(IDB_HIST_SMALL_COLOR);
  struct B { UINT id; int image; BYTE style; };
  auto sep = B{0, 0, BTNS_SEP};
  const B layout[] = {
      {pbBack, hist_base + HIST_BACK, BTNS_BUTTON}, {pbForward, hist_base + HIST_FORWARD, BTNS_BUTTON}, sep,
      {menus.miViewUpOneLevel->id, view_base + VIEW_PARENTFOLDER, BTNS_BUTTON},
      {menus.miViewRefresh->id, std_base + STD_REDOW, BTNS_BUTTON}, sep,
      {menus.miFilePreview->id, std_base + STD_PRINTPRE, BTNS_BUTTON},
      {menus.miFavoritesAdd->id, hist_base + HIST_ADDTOFAVORITES, BTNS_BUTTON}, sep,
      {menus.miFilePrint->id, std_base + STD_PRINT, BTNS_BUTTON},
      {menus.miToolsCaptureDesktop->id, std_base + STD_FILENEW, BTNS_BUTTON},
      {menus.miViewWebBrowser->id, view_base + VIEW_NETCONNECT, BTNS_BUTTON}, sep,
      {menus.miEditCopyTo->id, view_base + VIEW_NETCONNECT + 1, BTNS_BUTTON},
      {menus.miEditMoveTo->id, view_base + VIEW_NETDISCONNECT, BTNS_BUTTON}, sep,
      {menus.miFileNewFolder->id, view_base + VIEW_NEWFOLDER, BTNS_BUTTON}, sep,
      {menus.miEditCut->id, std_base + STD_CUT, BTNS_BUTTON}, {menus.miEditCopy->id, std_base + STD_COPY, BTNS_BUTTON},
      {menus.miEditPaste->id, std_base + STD_PASTE, BTNS_BUTTON}, {menus.miFileDelete->id, std_base + STD_DELETE, BTNS_BUTTON},
      sep, {pbViews, view_base + VIEW_VIEWMENU, BTNS_DROPDOWN},
  };
  for (const B& b : layout) {
    TBBUTTON tb{};
    // Separators are 6 pixels wide; buttons use their image index.
    tb.iBitmap = b.style == BTNS_SEP ? 6 : b.image;
    tb.idCommand = int(b.id);
    tb.fsState = TBSTATE_ENABLED;
    tb.fsStyle = b.style;
    SendMessageW(tbStandard, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&tb));
  }
  SendMessageW(tbStandard, TB_AUTOSIZE, 0, 0);
}

void TfmMain::CreateWebBars() {
  tbWebNav = FlatToolbar(CoolBar, idtbWebNav, TBSTYLE_LIST);
  TBBUTTON back{};
  back.iBitmap = I_IMAGENONE;
  back.idCommand = pbWebFileBrowser;
  back.fsState = TBSTATE_ENABLED;
  back.fsStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
  back.iString = reinterpret_cast<INT_PTR>(L"File Browser");
  SendMessageW(tbWebNav, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&back));
  tbWebPanel = std::make_unique<TDCPanel>(CoolBar, idtbWeb);
  tbWeb = tbWebPanel->hwnd();
  // The address combo lives inside the web panel. Its on_resize keeps the combo 2 pixels in from
  // each side, and the 240 height covers the dropped-down list.
  IEUrl = Child(WC_COMBOBOXW, L"", CBS_DROPDOWN | WS_TABSTOP | WS_VSCROLL, tbWeb, idIEUrl);
  tbWebPanel->on_resize = [this] {
    RECT r;
    GetClientRect(tbWeb, &r);
    MoveWindow(IEUrl, 2, 1, r.right - 4, 240, TRUE);
  };
}

void TfmMain::CreateAddressBar() {
  tbAddress = std::make_unique<TDCPanel>(CoolBar, idtbAddress);
  HWND bar = tbAddress->hwnd();
  Child(L"STATIC", L"Address  ", SS_CENTERIMAGE, bar, idlblAddress);
  // The shell combo shares nav with the tree and the list, which CreatePanes links once all three
  // exist.
  cb2 = std::make_unique<shell::TPTShellCombo>(bar, idcb2, 277, nav);
  SetUiFont(cb2->hwnd());
  Child(L"STATIC", L" Filter  ", SS_CENTERIMAGE, bar, idlblFilter);
  panFilter = std::make_unique<TDCPanel>(bar, idpanFilter, TDCPanel::Options{nullptr, true, true});
  edFilter = Child(L"EDIT", L"*.*", ES_AUTOHSCROLL | WS_TABSTOP, panFilter->hwnd(), idedFilter);
  Child(L"STATIC", L" DOS Command  ", SS_CENTERIMAGE, bar, idlblDOS);
  panDOS = std::make_unique<TDCPanel>(bar, idpanDOS, TDCPanel::Options{nullptr, true, true});
  edDOS = Child(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, panDOS->hwnd(), idedDOS);
  // The clear button is shown only while edDOS has focus (see KeyPreviewProc). SS_NOTIFY makes it
  // send STN_CLICKED, which OnCommand handles.
  imgDOSClear = Child(L"STATIC", L"x", SS_CENTER | SS_NOTIFY, panDOS->hwnd(), idimgDOSClear);
  ShowWindow(imgDOSClear, SW_HIDE);
  tbAddress->on_resize = [this] { LayoutAddressBar(); };
}

// Places the controls left to right, each centred vertically, and gives the DOS panel what is
// left, at least 120. On an 800-wide bar with labels 60, 40 and 90 wide, x reaches 575 and the DOS
// panel gets max(120, 800 - 575 - 4) = 221.
void TfmMain::LayoutAddressBar() {
  HWND bar = tbAddress->hwnd();
  RECT r;
  GetClientRect(bar, &r);
  const int h = r.bottom;
  int x = 2;
  auto place = [&](UINT id, int w, int height) {
    HWND c = GetDlgItem(bar, int(id));
    MoveWindow(c, x, (h - height) / 2, w, height, TRUE);
    x += w;
  };
  place(idlblAddress, TextWidth(bar, L"Address  "), h);
  place(idcb2, 277, 22);
  x += 8;  // separator
  place(idlblFilter, TextWidth(bar, L" Filter  "), h);
  place(idpanFilter, 90, 21);
  x += 8;
  place(idlblDOS, TextWidth(bar, L" DOS Command  "), h);
  const int dos_width = std::max(120, int(r.right) - x - 4);
  place(idpanDOS, dos_width, 21);
  RECT in;
  GetClientRect(panFilter->hwnd(), &in);
  MoveWindow(edFilter, 2, 2, in.right - 4, in.bottom - 3, TRUE);
  GetClientRect(panDOS->hwnd(), &in);
  // The edit stops 20 pixels short of the right edge, leaving room for the 14-wide clear button at
  // in.right - 16.
  MoveWindow(edDOS, 2, 2, in.right - 20, in.bottom - 3, TRUE);
  MoveWindow(imgDOSClear, in.right - 16, 1, 14, in.bottom - 2, TRUE);
}

// dcMain holds dcLeft, splLeft and dcRight side by side. dcLeft holds the folder tree over the
// image view, split by splLeftTop. The list and the web panel both sit in dcRight.
void TfmMain::CreatePanes() {
  HWND h = hwnd();
  dcMain = std::make_unique<TDCPanel>(h, iddcMain);
  dcLeft = std::make_unique<TDCPanel>(dcMain->hwnd(), iddcLeft);
  splLeft = std::make_unique<TSplitter>(dcMain->hwnd(), true);
  dcRight = std::make_unique<TDCPanel>(dcMain->hwnd(), iddcRight);
  dcLeftTop = std::make_unique<TDCPanel>(dcLeft->hwnd(), iddcLeftTop);
  splLeftTop = std::make_unique<TSplitter>(dcLeft->hwnd(), false);
  dcLeftBottom = std::make_unique<TDCPanel>(dcLeft->hwnd(), iddcLeftBottom);
  dcHeaderPanel = std::make_unique<TDCPanel>(dcLeftTop->hwnd(), iddcHeaderPanel, TDCPanel::Options{L"Folders"});
  lv2 = std::make_unique<shell::TPTShellList>(dcRight->hwnd(), idlv2, nav);
  tv2 = std::make_unique<shell::TPTShellTree>(dcHeaderPanel->hwnd(), idtv2, nav);
  // Linked only here, after the tree and list exist; the combo was made earlier in
  // CreateAddressBar.
  nav.Link(tv2.get(), lv2.get(), cb2.get());
  image_window = std::make_unique<imaging::TImageView>(dcLeftBottom->hwnd(), idimage_window);
  dcWeb = std::make_unique<TDCPanel>(dcRight->hwnd(), iddcWeb);
  PageControl = Child(WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TCS_MULTILINE | TCS_TOOLTIPS,
                      dcWeb->hwnd(), idPageControl);
  dcWeb->SetVisible(false);

  dcMain->on_resize = [this] { LayoutPanes(); };
  dcLeft->on_resize = [this] { LayoutLeft(); };
  auto fill = [](TDCPanel& panel, HWND child) {
    RECT r = panel.Inner();
    MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  };
  dcLeftTop->on_resize = [this, fill] { fill(*dcLeftTop, dcHeaderPanel->hwnd()); };
  dcHeaderPanel->on_resize = [this, fill] { fill(*dcHeaderPanel, tv2->hwnd()); };
  dcLeftBottom->on_resize = [this, fill] { fill(*dcLeftBottom, image_window->hwnd()); };
  dcRight->on_resize = [this, fill] {
    fill(*dcRight, lv2->hwnd());
    // The list and the web panel fill the same area, so their visibility decides which one is
    // seen.
    fill(*dcRight, dcWeb->hwnd());
  };
  dcWeb->on_resize = [this, fill] { fill(*dcWeb, PageControl); };
  splLeft->on_drag = [this](int x) {
    RECT r;
    GetClientRect(dcMain->hwnd(), &r);
    // The lower bound of 30 also props up the upper one, so the clamp range never inverts. A
    // 500-wide dcMain dragged to 480 gives clamp(480, 30, 440) = 440, and a 70-wide one gives the
    // range 30 to 30.
    LeftPaneWidth = std::clamp(x, 30, std::max(30, int(r.right) - 60));
    LayoutPanes();
  };
  splLeftTop->on_drag = [this](int y) {
    RECT r;
    GetClientRect(dcLeft->hwnd(), &r);
    LeftPaneTopHeight = std::clamp(y, 30, std::max(30, int(r.bottom) - 30));
    LayoutLeft();
  };
  // Null handles and the frame itself are skipped. The edit inside the web address combo is
  // subclassed separately, because it is the one that receives the keys.
  for (HWND c : {edFilter, edDOS, cb2->hwnd(), cb2->Edit(), lv2->hwnd(), tv2->hwnd(), IEUrl, hwnd()})
    if (c && c != hwnd()) InstallKeyPreview(c);
  if (HWND edit = FindWindowExW(IEUrl, nullptr, L"Edit", nullptr)) InstallKeyPreview(edit);
}

void TfmMain::Layout() {
  // The bars report height changes while they are being built, before the panes exist; the
  // window's build lays out once, at its end, not at each stored choice it applies.
  if (!dcMain || !lv2 || !tv2 || !dcWeb || layout_held_) return;
  RECT r;
  GetClientRect(hwnd(), &r);
  // The rebar and the status bar size themselves on WM_SIZE. Their window heights then bound the
  // area given to dcMain.
  SendMessageW(CoolBar, WM_SIZE, 0, 0);
  RECT bar{};
  GetWindowRect(CoolBar, &bar);
  int top = bar.bottom - bar.top;
  int bottom = r.bottom;
  if (IsWindowVisible(StatusBar)) {
    SendMessageW(StatusBar, WM_SIZE, 0, 0);
    RECT s;
    GetWindowRect(StatusBar, &s);
    bottom -= s.bottom - s.top;
  }
  dcMain->SetBounds(0, top, r.right, bottom - top);
  // The menu bar's width may have changed, so the spacer is recomputed after each layout.
  ResizeMenuSpacer();
}

void TfmMain::LayoutPanes() {
  if (layout_held_) return;
  RECT r;
  GetClientRect(dcMain->hwnd(), &r);
  int x = 0;
  if (dcLeft->Visible()) {
    // The width is capped so the splitter still fits. With r.right 100 and LeftPaneWidth 200, w is
    // 96, the splitter takes 96 to 100 and dcRight is left 0 wide.
    const int w = std::min(LeftPaneWidth, std::max(0, int(r.right) - kSplitter));
    dcLeft->SetBounds(0, 0, w, r.bottom);
    splLeft->SetBounds(w, 0, kSplitter, r.bottom);
    ShowWindow(splLeft->hwnd(), SW_SHOWNA);
    x = w + kSplitter;
  } else {
    ShowWindow(splLeft->hwnd(), SW_HIDE);
  }
  dcRight->SetBounds(x, 0, r.right - x, r.bottom);
}

void TfmMain::LayoutLeft() {
  RECT r;
  GetClientRect(dcLeft->hwnd(), &r);
  const bool top = dcLeftTop->Visible(), bottom = dcLeftBottom->Visible();
  // The splitter shows only when both halves are visible. One hidden half gives the other all the
  // height, and with both hidden nothing is moved.
  ShowWindow(splLeftTop->hwnd(), top && bottom ? SW_SHOWNA : SW_HIDE);
  if (top && bottom) {
    const int h = std::min(LeftPaneTopHeight, std::max(0, int(r.bottom) - kSplitter));
    dcLeftTop->SetBounds(0, 0, r.right, h);
    splLeftTop->SetBounds(0, h, r.right, kSplitter);
    dcLeftBottom->SetBounds(0, h + kSplitter, r.right, r.bottom - h - kSplitter);
  } else if (top) {
    dcLeftTop->SetBounds(0, 0, r.right, r.bottom);
  } else if (bottom) {
    dcLeftBottom->SetBounds(0, 0, r.right, r.bottom);
  }
}

void TfmMain::ResizeMenuSpacer() {
  // The spacer takes what the six menu buttons and the animation leave, so the animation stays
  // at the right end of the bar.
  RECT bar;
  GetClientRect(tbMenu, &bar);
  int buttons = 0;
  for (int i = 0; i < 6; ++i) {
    RECT b;
    SendMessageW(tbMenu, TB_GETRECT, kMenuButtonBase + i, reinterpret_cast<LPARAM>(&b));
    buttons += b.right - b.left;
  }
  TBBUTTONINFOW info{};
  info.cbSize = sizeof(info);
  info.dwMask = TBIF_SIZE;
  // With a 600-wide bar and buttons totalling 300, the spacer is 600 - 300 - 18 - 2 = 280. The
  // width is floored at 0 before the WORD cast.
  info.cx = WORD(std::max(0, int(bar.right) - buttons - kAnimationWidth - 2));
  SendMessageW(tbMenu, TB_SETBUTTONINFOW, kMenuSpacerId, reinterpret_cast<LPARAM>(&info));
  RECT slot;
  SendMessageW(tbMenu, TB_GETRECT, kMenuAnimationId, reinterpret_cast<LPARAM>(&slot));
  // Centred vertically: a 24-high bar places the animation at (24 - 19) / 2 = 2.
  MoveWindow(vani, slot.left, std::max(0, int(bar.bottom) - kAnimationHeight) / 2, kAnimationWidth, kAnimationHeight, TRUE);
}

void TfmMain::InstallKeyPreview(HWND control) {
  // The same subclass id 7 is used to remove the subclass at WM_NCDESTROY, and this window travels
  // as the reference data.
  SetWindowSubclass(control, &TfmMain::KeyPreviewProc, 7, reinterpret_cast<DWORD_PTR>(this));
}

LRESULT CALLBACK TfmMain::KeyPreviewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<TfmMain*>(ref);
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
    // PreviewKey sees every key message first, and Handled swallows it before any shortcut or
    // control handling.
    switch (self->PreviewKey(hwnd, msg, wp)) {
      case KeyAction::Handled: return 0;
      case KeyAction::Continue: break;
    }
  }
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      unsigned mods = 0;
      if (GetKeyState(VK_CONTROL) < 0) mods |= kCtrl;
      if (GetKeyState(VK_SHIFT) < 0) mods |= kShift;
      // WM_SYSKEYDOWN counts as Alt on its own. GetKeyState below zero means the key is down.
      if (msg == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0) mods |= kAlt;
      if (self->IsShortCut(hwnd, WORD(wp), mods)) return 0;
      break;
    }
    case WM_KEYUP: {
      // The control processes the key-up before FormKeyUp runs, and its result is the one
      // returned.
      LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
      self->FormKeyUp(WORD(wp));
      return r;
    }
    case WM_SETFOCUS:
      if (hwnd == self->edDOS) ShowWindow(self->imgDOSClear, SW_SHOWNA);
      break;
    case WM_KILLFOCUS:
      // Focus moving to the clear button itself keeps the button visible.
      if (hwnd == self->edDOS && reinterpret_cast<HWND>(wp) != self->imgDOSClear) ShowWindow(self->imgDOSClear, SW_HIDE);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, &TfmMain::KeyPreviewProc, 7);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

void TfmMain::RunMenu(const TMenuItem& parent, POINT at) {
  // The popup is built fresh for each call and freed by MenuHandle. TPM_RETURNCMD returns the
  // chosen id instead of posting WM_COMMAND, and 0 means the menu was dismissed.
  const quarnel::win::MenuHandle popup(TMenuTree::BuildPopup(parent));
  const UINT id =
      UINT(TrackPopupMenu(popup.get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, hwnd(), nullptr));
  if (id) RunCommand(id);
}

void TfmMain::RunCommand(UINT id) {
  // Menu and button handlers swallow failures: a failed command leaves the window as it was.
  try {
    // The web view gets first claim, then the fixed buttons, then the top-level menu buttons, and
    // last any enabled menu item with that id.
    if (web_ && web_->RunCommand(id)) return;
    switch (id) {
      case pbBack: pbBackClick(); return;
      case pbForward: pbForwardClick(); return;
      case pbViews: menus.miViewIcons->Click(); return;
      case pbWebFileBrowser: miViewWebBrowserClick(); return;
      default: break;
    }
    // Index 3 is the Favorites menu, which is built only when it is about to open.
    if (id == kMenuButtonBase + 3 && Favorites) Favorites->EnsureBuilt();
    if (id >= kMenuButtonBase && id < kMenuButtonBase + 6) {
      TMenuItem* tops[] = {menus.miFile, menus.miEdit, menus.miView, menus.miFavorites, menus.miTools, menus.miHelp};
      RECT b;
      SendMessageW(tbMenu, TB_GETRECT, id, reinterpret_cast<LPARAM>(&b));
      // The two points of the rectangle are mapped to screen coordinates so the menu opens under
      // the button's left edge. The button stays pressed while the menu tracks modally.
      MapWindowPoints(tbMenu, nullptr, reinterpret_cast<POINT*>(&b), 2);
      SendMessageW(tbMenu, TB_PRESSBUTTON, id, TRUE);
      RunMenu(*tops[id - kMenuButtonBase], POINT{b.left, b.bottom});
      SendMessageW(tbMenu, TB_PRESSBUTTON, id, FALSE);
      return;
    }
    if (TMenuItem* item = menus.FindById(id); item && item->enabled) item->Click();
  } catch (...) {
    quarnel::win::LogCurrentFailure("command");
  }
}

void TfmMain::ShowHint(const std::wstring& hint) {
  // The long part of a hint is what follows a "|", or the whole text.
  const auto bar = hint.find(L'|');
  // "Open|Opens the selection" becomes " Opens the selection". Text without a bar is used whole,
  // always behind one space.
  panel_text_[0] = L" " + (bar == std::wstring::npos ? hint : hint.substr(bar + 1));
  SendMessageW(StatusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(panel_text_[0].c_str()));
}

void TfmMain::DrawStatusPanel(const DRAWITEMSTRUCT& di) {
  const int panel = int(di.itemID);
  RECT r = di.rcItem;
  // In the web view panel 1 hosts the progress bar; in the file view panel 2 shows the icon of the
  // first selected item.
  if (panel == 1 && IsWebView() && IsWindowVisible(pb))
    MoveWindow(pb, r.left, r.top, r.right - r.left - 4, r.bottom - r.top, TRUE);
  if (panel == 2 && !IsWebView() && lv2->SelectedCount() > 0) {
    const int first = FirstSelectedIndex();
    ImageList_Draw(shell::SystemImageList(true), lv2->ItemIcon(first), di.hDC, r.left + 2, r.top + 2, ILD_TRANSPARENT);
  }
  // The range check guards the panel_text_ index. The text starts 19 pixels in, leaving room for
  // the icon.
  if (panel < 0 || panel > 2) return;
  quarnel::win::Selected font(di.hDC, UiFont());
  SetBkMode(di.hDC, TRANSPARENT);
  TextOutW(di.hDC, r.left + 19, r.top + 4, panel_text_[panel].c_str(), int(panel_text_[panel].size()));
}

void TfmMain::OnSize() {
  if (CoolBar) Layout();
}

void TfmMain::OnShowWindow(bool shown) {
  // First show.
  if (!shown || !Starting) return;
  // Runs only on the first show. Starting is then cleared, so later shows do not reopen the
  // Mozilla home address.
  if (IsWebView() && menus.miToolsMozilla->checked) OpenAddress(MozillaHomeAddress);
  Starting = false;
}

void TfmMain::OnViewsDropDown() {
  RECT b;
  SendMessageW(tbStandard, TB_GETRECT, pbViews, reinterpret_cast<LPARAM>(&b));
  MapWindowPoints(tbStandard, nullptr, reinterpret_cast<POINT*>(&b), 2);
  RunMenu(menus.popViews.Root(), POINT{b.left, b.bottom});
}

void TfmMain::OnToolTipText(NMTTDISPINFOW& tip) {
  const UINT id = UINT(tip.hdr.idFrom);
  // Fixed buttons that are not menu items get their own tips. tip_text_ is a member so that
  // lpszText points at storage that outlives this handler.
  tip_text_ = id == pbBack ? L"Back" : id == pbForward ? L"Forward" : id == pbViews ? L"Views"
            : id == pbWebFileBrowser ? L"File Browser" : L"";
  if (tip_text_.empty())
    if (TMenuItem* item = menus.FindById(id)) {
      // The New Folder button takes its hint and the buttons below get short names; other buttons
      // take the menu caption.
      tip_text_ = item == menus.miFileNewFolder ? item->hint : item->PlainCaption();
      if (item == menus.miViewUpOneLevel) tip_text_ = L"Up";
      if (item == menus.miFavoritesAdd) tip_text_ = L"Add to Favorites";
      if (item == menus.miToolsCaptureDesktop) tip_text_ = L"Capture Desktop";
      if (item == menus.miEditCopyTo) tip_text_ = L"Copy To";
      if (item == menus.miEditMoveTo) tip_text_ = L"Move To";
    }
  tip.lpszText = tip_text_.data();
}

void TfmMain::OnStandardHotItem(const NMTBHOTITEM& hot) {
  // The hint follows the hot item onto a menu-item button, but not when the pointer leaves the
  // bar.
  if (TMenuItem* item = menus.FindById(UINT(hot.idNew)); item && !(hot.dwFlags & HICF_LEAVING)) ShowHint(item->hint);
}

bool TfmMain::OnNotify(NMHDR* hdr, LRESULT& result) {
  // The web view sees every notification first.
  if (web_ && web_->OnNotify(hdr, result)) return true;
  if (hdr->hwndFrom == CoolBar && hdr->code == RBN_HEIGHTCHANGE) {
    Layout();
    return true;
  }
  if (hdr->code == TBN_DROPDOWN && hdr->hwndFrom == tbStandard) {
    OnViewsDropDown();
    // After the Views menu has run, TBDDRET_DEFAULT is returned to the toolbar.
    result = TBDDRET_DEFAULT;
    return true;
  }
  if (hdr->code == TTN_GETDISPINFOW) {
    OnToolTipText(*reinterpret_cast<NMTTDISPINFOW*>(hdr));
    return true;
  }
  if (hdr->code == TBN_HOTITEMCHANGE && hdr->hwndFrom == tbStandard) {
    OnStandardHotItem(*reinterpret_cast<NMTBHOTITEM*>(hdr));
    return true;
  }
  return false;
}

void TfmMain::OnCommand(WPARAM wp, LPARAM lp) {
  if (web_ && web_->OnCommand(wp, lp)) return;
  if (HIWORD(wp) == STN_CLICKED && reinterpret_cast<HWND>(lp) == imgDOSClear) {
    SetWindowTextW(edDOS, L"");
    SetFocus(edDOS);
    return;
  }
  // lp is 0 for menus and accelerators, and BN_CLICKED comes from buttons. Other control
  // notifications never reach RunCommand.
  if (lp == 0 || HIWORD(wp) == BN_CLICKED) RunCommand(LOWORD(wp));
}

void TfmMain::OnMenuSelect(WPARAM wp) {
  if (TMenuItem* item = menus.FindById(LOWORD(wp))) {
    if (Favorites) Favorites->EnsureHint(item);
    ShowHint(item->hint);
  }
}

bool TfmMain::OnDrawItem(const DRAWITEMSTRUCT& di) {
  if (di.hwndItem != StatusBar) return false;
  DrawStatusPanel(di);
  return true;
}

void TfmMain::FollowWatch() {
  // The list watches its folder only in the file view and while the window is not minimized;
  // WM_SIZE re-evaluates this each time.
  if (lv2) lv2->SetWatching(!IsWebView() && !IsIconic(hwnd()));
}

void TfmMain::OnClose() {
  // A desktop capture in progress closes the window once it has its picture.
  if (ImageTools && ImageTools->DeferClose()) return;
  Closing();
  DestroyWindow(hwnd());
}

void TfmMain::OnDestroy() {
  if (fmMain == this) fmMain = nullptr;
  // The quit message is posted only when QuitOnDestroy is set, so another window can outlive this
  // one without ending the loop.
  if (QuitOnDestroy) PostQuitMessage(0);
}

LRESULT TfmMain::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:
      OnSize();
      FollowWatch();
      return 0;
    case kFollowersMessage:
      // Posted once by Show, this releases the tree and the combo held since the constructor.
      nav.HoldFollowers(false);
      return 0;
    case WM_SHOWWINDOW:
      OnShowWindow(wp != 0);
      break;
    case WM_MOUSEWHEEL:
      // Wheel messages that reach the frame itself are handled by doing nothing.
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(reinterpret_cast<NMHDR*>(lp), result)) return result;
      break;
    }
    case WM_COMMAND:
      OnCommand(wp, lp);
      return 0;
    case WM_MENUSELECT:
      // Popup menus themselves carry no hint; only their items do.
      if (HIWORD(wp) & MF_POPUP) break;
      OnMenuSelect(wp);
      return 0;
    case WM_DRAWITEM:
      if (OnDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lp))) return TRUE;
      break;
    case WM_CONTEXTMENU:
      if (OnContextMenu(reinterpret_cast<HWND>(wp), lp)) return 0;
      break;
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      OnMenuLoop(msg == WM_ENTERMENULOOP);
      break;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE && web_) web_->MainDeactivated(reinterpret_cast<HWND>(lp));
      break;
    case WM_ACTIVATEAPP:
      if (wp && WebPanels) WebPanels->ApplicationActivated();
      break;
    case WM_INITMENUPOPUP:
      if (web_ && web_->OnInitMenuPopup(reinterpret_cast<HMENU>(wp))) return 0;
      break;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    default:
      break;
  }
  // Any message not returned above also goes to the base window's handler.
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace tolva
