// The web view: tabs, their engines' reports, the web commands and bars, the keyboard hook.
#include "web/WebView.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>

#include "core/gdi_handles.h"
#include "fmMain.h"
#include "settings/WebPanels.h"
#include "web/typed_urls.h"
#include "web/web_text.h"
#include "win/failure_log.h"
#include "win/input_box.h"
#include "win/modal.h"

namespace tolva::web {

namespace {
// Posted to the tab control by WindowClosing and handled in PageControlProc, which calls
// CloseScriptTabs. Posting lets the engine finish its report before its tab is torn down.
constexpr UINT kCloseScriptTab = WM_APP + 40;
// Posted when the chosen engine could not be made: the user is told once the tab is made.
constexpr UINT kTellEngineReplaced = WM_APP + 41;
// Link k of the Links sub-menu gets command id kLinkBase + k. RunCommand subtracts kLinkBase to
// find the address again, and FillLinks stops after kMaxLinks entries, so link ids run from 20000
// to 59999.
constexpr UINT kLinkBase = 20000, kMaxLinks = 40000;
// Pixel widths: tab captions are shortened to kCaptionWidth and link captions to kLinkWidth, each
// measured in the font actually used.
constexpr int kCaptionWidth = 125, kLinkWidth = 600;
// Window class of every tab's page, registered once by RegisterPageClass from the constructor.
constexpr wchar_t kPageClass[] = L"TolvaTabSheet";
// The one view that GetMessageProc forwards to. AttachHook sets it only when the hook was
// installed, and DetachHook clears it only if it still points at that view.
TWebView* g_hooked = nullptr;

// Reads the length first and sizes the buffer for the text plus a terminator. The final resize
// trims to what was really copied, in case the text got shorter between the two calls: n = 5 with
// 3 characters copied gives a 3-character string.
std::wstring WindowText(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring text(std::size_t(n) + 1, L'\0');
  GetWindowTextW(h, text.data(), n + 1);
  text.resize(wcsnlen(text.c_str(), text.size()));
  return text;
}

// Makes a visible child control carrying `id` as its control id and sets the UI font on it. The
// 10x10 size is only a start; LayoutWebBar places the bar's controls later.
HWND Child(const wchar_t* cls, const wchar_t* text, DWORD style, HWND parent, UINT id, DWORD ex = 0) {
  HWND h = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(UINT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
  SetUiFont(h);
  return h;
}

// NewBrowser stores the view pointer in GWLP_USERDATA only after the page exists, so early
// messages find null and just go to DefWindowProcW. The (-1,-1) point reaches UpdateStripHint
// through the subclassed tab control, which takes it as "over no tab" and clears the hint.
LRESULT CALLBACK PageProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Over a page the tab strip's hint no longer applies.
  if (msg == WM_MOUSEMOVE)
    if (auto* view = reinterpret_cast<TWebView*>(GetWindowLongPtrW(h, GWLP_USERDATA)))
      SendMessageW(view->pc, WM_MOUSEMOVE, 0, MAKELPARAM(-1, -1));
  return DefWindowProcW(h, msg, wp, lp);
}

// Pages paint with the button-face brush, and their cursor is the standard arrow.
ATOM RegisterPageClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PageProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kPageClass;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  return RegisterClassW(&wc);
}

// Reports of engines that belong to no tab (the source, about and cache windows) go nowhere.
class TNoEvents : public TWebEvents {
 public:
  void BeforeNavigate(TWebEngine&, const std::wstring&, const std::wstring&) override {}
  void CommandStateChange(TWebEngine&, long, bool) override {}
  void DocumentComplete(TWebEngine&, bool) override {}
  // Refuses any new window by returning null and leaves `cancel` as the engine passed it.
  TWebEngine* NewWindow(TWebEngine&, bool&) override { return nullptr; }
  void ProgressChange(TWebEngine&, long, long) override {}
  void StatusTextChange(TWebEngine&, const std::wstring&) override {}
  void TitleChange(TWebEngine&, const std::wstring&) override {}
  void DownloadBegin(TWebEngine&) override {}
  void DownloadComplete(TWebEngine&) override {}
  void WindowClosing(TWebEngine&, bool&) override {}
  void NavigateError(TWebEngine&, const std::wstring&, long) override {}
};

// Reads the key's unnamed default value as a string. RRF_NOEXPAND keeps %VARIABLES% as stored;
// LaunchDefaultClient later asks ShellExecuteExW to expand them. The size leaves room for a
// terminator. Any failure, including a value too long for the buffer, gives an empty string.
std::wstring RegDefault(HKEY root, const std::wstring& path) {
  wchar_t value[2048] = L"";
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (RegGetValueW(root, path.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                   &size) != ERROR_SUCCESS)
    return {};
  return value;
}
}  // namespace

// Reports the Mozilla engine as available only if its class's InprocServer32 key opens, has a
// default value, and that value names an existing file that is not a directory. The opened key
// only tests that the key exists and is released when the if statement ends.
bool IsMozillaAvailable() {
  const std::wstring path = std::wstring(L"Software\\Classes\\CLSID\\") + kMozillaClassId + L"\\InprocServer32";
  if (quarnel::win::RegKey key; RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
    return false;
  const std::wstring file = RegDefault(HKEY_LOCAL_MACHINE, path);
  if (file.empty()) return false;
  const DWORD a = GetFileAttributesW(file.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Finds the client name under Software\Clients\<kind>, then that client's shell\open\command, and
// runs it split into program and parameters. The result is true as soon as a command string was
// found; ShellExecuteExW's outcome is not looked at. SEE_MASK_FLAG_NO_UI keeps the shell from
// showing error dialogs.
bool LaunchDefaultClient(const std::wstring& kind) {
  const std::wstring base = L"Software\\Clients\\" + kind;
  const std::wstring name = RegDefault(HKEY_LOCAL_MACHINE, base);
  const std::wstring command = RegDefault(HKEY_LOCAL_MACHINE, base + L"\\" + name + L"\\shell\\open\\command");
  if (command.empty()) return false;
  const ClientCommand split = SplitClientCommand(command);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_DOENVSUBST | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = split.program.c_str();
  // Empty parameters are passed as null, not as an empty string.
  info.lpParameters = split.parameters.empty() ? nullptr : split.parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);
  return true;
}

// Registers the page class once per process through the function-local static. It then loads the
// four service addresses from settings, with defaults, and builds the tab menu. Finally it
// restyles and subclasses the tab control (`pc`) and creates the bars and command handlers. `pc`
// must be set before any of the calls below, since they all work on it.
TWebView::TWebView(TfmMain& fm, TWebEngineFactory factory) : fm_(fm), factory_(std::move(factory)) {
  static const ATOM atom = RegisterPageClass();
  (void)atom;
  pc = fm_.PageControl;
  TSettingsStore& s = fm_.Settings();
  SearchServiceAddress = s.LoadText(L"SearchServiceAddress", L"https://www.google.com");
  ChannelGuideAddress = s.LoadText(L"ChannelGuideAddress", L"https://www.google.com/webhp");
  MozillaDownloadAddress = s.LoadText(L"MozillaDownloadAddress", L"https://www.mozilla.org/");
  UpdateAddress = s.LoadText(L"UpdateAddress", L"https://update.microsoft.com/");

  TMenuItem& root = popTab.Root();
  ptNewTab = root.Add(L"ptNewTab", L"New Tab", kNewTab, L"Create a new tab.");
  root.AddSeparator();
  ptLinks = root.Add(L"ptLinks", L"Links");
  root.AddSeparator();
  ptDuplicate = root.Add(L"ptDuplicate", L"Duplicate", kDuplicate, L"Duplicate the current tab.");
  root.AddSeparator();
  ptRefreshAll = root.Add(L"ptRefreshAll", L"Refresh All", kRefreshAll, L"Refresh all the tabs.");
  ptReFresh = root.Add(L"ptReFresh", L"ReFresh", kReFresh, L"Refresh the current tab.");
  root.AddSeparator();
  ptCloseAll = root.Add(L"ptCloseAll", L"Close All", kCloseAll, L"Close all the open tabs.");
  ptCloseAllInvisible = root.Add(L"ptCloseAllInvisible", L"Close All - Invisible", kCloseAllInvisible);
  // The hidden item closes every tab without opening a new one; SetOrientation and Closing use it,
  // and ShowTabPopup skips invisible items.
  ptCloseAllInvisible->visible = false;
  ptClose = root.Add(L"ptClose", L"Close", kClose, L"Close the current tab.");
  // Each item's tag holds its command code, copied into the lambda now, so a click always runs
  // TabCommand with that code. ptLinks is left out because it opens a sub-menu.
  for (TMenuItem* item : {ptNewTab, ptDuplicate, ptRefreshAll, ptReFresh, ptCloseAll, ptCloseAllInvisible, ptClose}) {
    const int code = item->tag;
    item->on_click = [this, code] { TabCommand(code); };
  }
  // Ids are given after all items exist, so RunCommand's FindById can match the ids TrackPopupMenu
  // returns.
  popTab.AssignIds();

  const LONG_PTR style = GetWindowLongPtrW(pc, GWL_STYLE);
  // TCS_MULTILINE wraps tabs into rows, TCS_TOOLTIPS makes the tooltip that OnNotify fills from
  // strip_hint_, and WS_CLIPCHILDREN stops the control painting over the pages.
  SetWindowLongPtrW(pc, GWL_STYLE, style | TCS_MULTILINE | TCS_TOOLTIPS | WS_CLIPCHILDREN);
  // A maximum width makes the tooltip wrap long hints onto several lines, 600 pixels wide at most.
  if (HWND tips = TabCtrl_GetToolTips(pc)) SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 600);
  // Subclass id 11 must match the RemoveWindowSubclass calls in the destructor and in
  // PageControlProc's WM_NCDESTROY.
  SetWindowSubclass(pc, &TWebView::PageControlProc, 11, reinterpret_cast<DWORD_PTR>(this));
  CreateBars();
  WireCommands();
}

// The hook goes first so GetMessageProc can no longer reach this object. Tabs are then torn down
// last to first, each engine released before the page window it was created in is destroyed.
TWebView::~TWebView() {
  DetachHook();
  RemoveWindowSubclass(pc, &TWebView::PageControlProc, 11);
  while (!tabs_.empty()) {
    tabs_.back()->engine.reset();
    DestroyWindow(tabs_.back()->page);
    tabs_.pop_back();
  }
}

// Looks up a main-menu item by name and may return null; most callers check.
TMenuItem* TWebView::M(const wchar_t* name) const { return fm_.menus.MainMenu.FindByName(name); }

// The Mozilla item's check mark alone decides which engine is in use; SwitchEngine and
// FollowMadeEngine keep both engine items in step.
EngineKind TWebView::Engine() const {
  return fm_.menus.miToolsMozilla->checked ? EngineKind::Mozilla : EngineKind::InternetExplorer;
}

// Falls back to tab 0 when the tab control has no valid selection, and gives -1 only when there
// are no tabs. For example, 3 tabs with selection -1 gives 0.
int TWebView::ActiveIndex() const {
  const int i = TabCtrl_GetCurSel(pc);
  return i >= 0 && i < int(tabs_.size()) ? i : (tabs_.empty() ? -1 : 0);
}

TWebEngine* TWebView::ActiveEngine() {
  const int i = ActiveIndex();
  return i < 0 ? nullptr : tabs_[std::size_t(i)]->engine.get();
}

// Linear search by engine identity; -1 for engines that belong to no tab.
int TWebView::IndexOf(const TWebEngine& engine) const {
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i]->engine.get() == &engine) return int(i);
  return -1;
}

TWebTab* TWebView::TabOf(const TWebEngine& engine) {
  const int i = IndexOf(engine);
  return i < 0 ? nullptr : tabs_[std::size_t(i)].get();
}

std::wstring TWebView::ActiveTitle() {
  const int i = ActiveIndex();
  return i < 0 ? std::wstring() : tabs_[std::size_t(i)]->title;
}

std::wstring TWebView::AddressText() const { return WindowText(fm_.IEUrl); }

// Copies every entry of the address combo's list. A negative length (CB_ERR) is treated as an
// empty entry.
std::vector<std::wstring> TWebView::AddressList() const {
  std::vector<std::wstring> out;
  const int n = int(SendMessageW(fm_.IEUrl, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    const int len = int(SendMessageW(fm_.IEUrl, CB_GETLBTEXTLEN, i, 0));
    std::wstring text(std::size_t(std::max(len, 0)) + 1, L'\0');
    SendMessageW(fm_.IEUrl, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::size_t(std::max(len, 0)));
    out.push_back(text);
  }
  return out;
}

void TWebView::SetAddressText(const std::wstring& text) { SetWindowTextW(fm_.IEUrl, text.c_str()); }

// The typed-address list is loaded first. The k-th orientation item stands for code (k+1)*100, the
// last checked one wins, and 100 is used when none is checked or the menu is missing. Example: the
// third item checked gives 300. The first tab is made afterwards.
void TWebView::Start(bool go_home) {
  LoadTypedUrlList();
  int orient = 100;
  if (TMenuItem* tabs = M(L"miViewTabOrientation"))
    for (std::size_t k = 0; k < tabs->items.size(); ++k)
      if (tabs->items[k]->checked) orient = int(k + 1) * 100;
  SetOrientation(orient);
  NewBrowser(true, go_home);
}

// ---- Tabs -----------------------------------------------------------------------------------

void TWebView::LayoutPages() {
  // TabCtrl_AdjustRect with FALSE shrinks the control's client rectangle to the display area
  // beside the tab rows. Each page fills that area (clamped to zero size), and each engine fills
  // its page's client area.
  RECT r;
  GetClientRect(pc, &r);
  TabCtrl_AdjustRect(pc, FALSE, &r);
  for (auto& tab : tabs_) {
    MoveWindow(tab->page, r.left, r.top, std::max(0L, r.right - r.left), std::max(0L, r.bottom - r.top), TRUE);
    if (tab->engine) {
      RECT inner;
      GetClientRect(tab->page, &inner);
      tab->engine->SetBounds(inner);
    }
  }
}

// Pages are laid out before being shown so the shown page already has its size. SW_SHOWNA shows
// the active page without activating it.
void TWebView::ShowPages() {
  const int active = ActiveIndex();
  LayoutPages();
  for (std::size_t i = 0; i < tabs_.size(); ++i)
    ShowWindow(tabs_[i]->page, int(i) == active ? SW_SHOWNA : SW_HIDE);
}

// With new_tab the call appends a tab. Otherwise it puts a fresh engine into the active tab, or
// into a first tab made now if there are none. The tab item is inserted at the same index the tab
// takes in tabs_, which keeps tab-control indices and tabs_ aligned. The page is created hidden;
// ShowPages shows it.
void TWebView::NewBrowser(bool new_tab, bool go_home) {
  if (new_tab || tabs_.empty()) {
    auto tab = std::make_unique<TWebTab>();
    tab->page = CreateWindowExW(0, kPageClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 10, 10, pc, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(tab->page, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"");
    TabCtrl_InsertItem(pc, int(tabs_.size()), &item);
    tabs_.push_back(std::move(tab));
  }
  // With 2 tabs, a new tab makes the size 3, so index is 2; without new_tab the active tab is
  // reused.
  const int index = new_tab ? int(tabs_.size()) - 1 : std::max(ActiveIndex(), 0);
  TWebTab& tab = *tabs_[std::size_t(index)];
  // The factory may return null, which leaves the tab without an engine; the code elsewhere checks
  // tab->engine. It may also return an engine of another kind than asked for, handled just below.
  tab.engine = factory_(Engine(), tab.page, *this);
  // Each engine made gets a new serial, so a close posted by WindowClosing matches only the engine
  // that asked for it.
  tab.serial = next_serial_++;
  tab.back = tab.forward = false;
  if (tab.engine && tab.engine->Kind() != Engine()) FollowMadeEngine(tab.engine->Kind());
  // When reusing, the last tab is selected. SwitchEngine calls this with only tab 0 left, so that
  // is the reused tab.
  TabCtrl_SetCurSel(pc, new_tab ? index : int(tabs_.size()) - 1);
  ShowPages();
  // A new tab has no history yet, whatever the tab before it had.
  UpdateWebCommands();
  // Internet Explorer is sent home directly. Mozilla goes home through OpenAddress on the active
  // engine, which is this tab's engine since it was just selected, and does nothing while the main
  // form is still Starting.
  if (Engine() == EngineKind::InternetExplorer) {
    if (go_home && tab.engine) tab.engine->GoHome();
  } else {
    if (fm_.Starting) return;
    if (go_home) OpenAddress(fm_.MozillaHomeAddress);
  }
}

// The notice is posted, not shown, so that it appears after the tab is made and the current call
// has returned. told_engine_replaced_ limits it to the first replacement seen by this view.
void TWebView::FollowMadeEngine(EngineKind made) {
  // Home, readiness, Find, Links and the options all ask the menu's choice: it names the engine
  // that is there. All tabs use one engine, so the next tabs are made of it too.
  fm_.menus.miToolsMozilla->checked = made == EngineKind::Mozilla;
  fm_.menus.miToolsInternetExplorer->checked = made == EngineKind::InternetExplorer;
  if (told_engine_replaced_) return;
  told_engine_replaced_ = true;
  PostMessageW(pc, kTellEngineReplaced, 0, 0);
}

// By now Engine() names the engine that was made, so the other kind is the one that failed. With
// Internet Explorer made, the text reads "The Mozilla engine could not be started. Internet
// Explorer shows the pages instead."
void TWebView::TellEngineReplaced() {
  const bool ie = Engine() == EngineKind::InternetExplorer;
  const std::wstring text = std::wstring(L"The ") + (ie ? L"Mozilla" : L"Internet Explorer") +
                            L" engine could not be started. " + (ie ? L"Internet Explorer" : L"Mozilla") +
                            L" shows the pages instead.";
  quarnel::win::ShowMessageBox(fm_.hwnd(), text, std::wstring(L"Tolva"), MB_OK | MB_ICONINFORMATION);
}

// ClosingTab is raised for the whole close, so NewWindow and CloseScriptTabs ignore reports the
// engine raises while it shuts down. The engine is released before its page is destroyed, and a
// failure while releasing it is logged without stopping the close. Batch closes pass announce =
// false to skip the status, title and command refresh for each tab.
void TWebView::CloseActiveTab(bool announce) {
  const int i = ActiveIndex();
  if (i < 0) return;
  ClosingTab = true;
  TWebTab& tab = *tabs_[std::size_t(i)];
  tab.caption.clear();
  tab.back = tab.forward = false;
  try {
    tab.engine.reset();
  } catch (...) {
    quarnel::win::LogCurrentFailure("closing a tab's engine");
  }
  DestroyWindow(tab.page);
  tabs_.erase(tabs_.begin() + i);
  TabCtrl_DeleteItem(pc, i);
  // The same index now holds the next tab, or selection wraps to 0 if the last tab was closed.
  // Closing index 2 of 3 selects 0.
  if (!tabs_.empty()) TabCtrl_SetCurSel(pc, i < int(tabs_.size()) ? i : 0);
  ShowPages();
  if (announce) TabChanged();
  ClosingTab = false;
}

void TWebView::SelectTab(int index) {
  // Out-of-range indices are ignored; otherwise the same refresh as a user's tab click follows.
  if (index < 0 || index >= TabCount()) return;
  TabCtrl_SetCurSel(pc, index);
  ShowPages();
  TabChanged();
}

// Brings the status bar, address box, window title and command states in line with the active tab.
void TWebView::TabChanged() {
  fm_.UpdateStatusBar();
  TWebEngine* e = ActiveEngine();
  SetAddressText(e ? e->LocationURL() : L"");
  fm_.SetWindowTitle(WindowTitleFor(ActiveTitle()));
  UpdateWebCommands();
}

// Runs one tab-menu command, identified by the code stored in its item's tag.
void TWebView::TabCommand(int code) {
  switch (code) {
    case kNewTab:
      NewBrowser(true, true);
      if (ActiveIndex() >= 0) SetFocus(tabs_[std::size_t(ActiveIndex())]->page);
      break;
    case kDuplicate: {
      TWebEngine* e = ActiveEngine();
      // The address is read before NewBrowser, because the new tab becomes the active one.
      const std::wstring address = e ? e->LocationURL() : std::wstring();
      NewBrowser(true, false);
      OpenAddress(address);
      break;
    }
    case kRefreshAll:
      for (int i = TabCount() - 1; i >= 0; --i)
        if (tabs_[std::size_t(i)]->engine) tabs_[std::size_t(i)]->engine->Refresh();
      break;
    case kReFresh:
      // Goes through the menu item so that its web-or-file routing from WireCommands applies.
      fm_.menus.miViewRefresh->Click();
      break;
    case kCloseAll:
    case kCloseAllInvisible:
      // Tabs are closed last to first, each selected and then closed, so the indices still waiting
      // are not shifted by earlier closes.
      for (int i = TabCount() - 1; i >= 0; --i) {
        TabCtrl_SetCurSel(pc, i);
        CloseActiveTab(false);
      }
      // Close All then opens one fresh tab at home; the invisible variant leaves no tabs at all.
      if (code == kCloseAll) NewBrowser(true, true);
      break;
    case kClose:
      // Hides the progress bar and stops the animation, since a load report may still be pending
      // for the tab being closed.
      ShowWindow(fm_.pb, SW_HIDE);
      Animate_Stop(fm_.vani);
      CloseActiveTab(true);
      break;
    default:
      break;
  }
}

// Sets the tab menu's enabled states just before it is shown. With one tab, ActiveIndex is 0 and
// the count is 1, so Close is disabled, and the File menu's Close Tab follows it. Links is offered
// only for Internet Explorer, since FillLinks reads links from that engine only.
void TWebView::TabPopupOpening() {
  ptRefreshAll->enabled = TabCount() > 1;
  ptCloseAll->enabled = TabCount() > 1;
  ptClose->enabled = ActiveIndex() > 0 || TabCount() > 1;
  if (TMenuItem* close_tab = M(L"miFileCloseTab")) close_tab->enabled = ptClose->enabled;
  ptLinks->enabled = Engine() == EngineKind::InternetExplorer;
}

// Empties the menu and link_hrefs_ on every opening, then adds one item per page link;
// link_hrefs_[k] belongs to command id kLinkBase + k. Captions are shortened to kLinkWidth pixels
// in the UI font on a screen DC. A failure while reading the links leaves the menu empty. Returns
// the number of items added.
int TWebView::FillLinks(HMENU menu) {
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  link_hrefs_.clear();
  TWebEngine* e = ActiveEngine();
  if (!e || Engine() != EngineKind::InternetExplorer) return 0;
  std::vector<TLink> links;
  try {
    links = e->Links();
  } catch (...) {
    return 0;
  }
  const quarnel::win::ScreenDC dc(fm_.hwnd());
  const quarnel::win::Selected font(dc, UiFont());
  {
    // One measuring context for the whole list.
    TScratchDC scratch(dc);
    for (const TLink& link : links) {
      if (link_hrefs_.size() >= kMaxLinks) break;
      const std::wstring caption = ShortenOnScratch(scratch.get(), LinkCaption(link.text, link.href), kLinkWidth);
      AppendMenuW(menu, MF_STRING, kLinkBase + link_hrefs_.size(), caption.c_str());
      link_hrefs_.push_back(link.href);
    }
  }
  return int(link_hrefs_.size());
}

// Handles only the Links sub-menu made by ShowTabPopup. links_menu_ is null outside that menu's
// tracking, so every other popup returns false.
bool TWebView::OnInitMenuPopup(HMENU menu) {
  if (!links_menu_ || menu != links_menu_) return false;
  FillLinks(menu);
  return true;
}

// Builds a Win32 menu from popTab on each opening. TPM_RETURNCMD returns the chosen id instead of
// posting WM_COMMAND, so RunCommand handles it after the menu is gone. link_hrefs_ outlives the
// menu, so a chosen link id still maps to its address.
void TWebView::ShowTabPopup(POINT at) {
  TabPopupOpening();
  HMENU popup = CreatePopupMenu();
  for (const auto& item : popTab.Root().items) {
    if (!item->visible) continue;
    if (item->IsSeparator()) {
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    } else if (item.get() == ptLinks) {
      // The links are read when the sub-menu opens, not for every use of the tab menu.
      links_menu_ = CreatePopupMenu();
      AppendMenuW(popup, MF_POPUP | (item->enabled ? 0 : MF_GRAYED), reinterpret_cast<UINT_PTR>(links_menu_),
                  item->caption.c_str());
    } else {
      AppendMenuW(popup, MF_STRING | (item->enabled ? 0 : MF_GRAYED), item->id, item->caption.c_str());
    }
  }
  const UINT id = UINT(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, 0, fm_.hwnd(), nullptr));
  DestroyMenu(popup);
  // DestroyMenu also destroys the Links sub-menu; clearing the handle stops OnInitMenuPopup from
  // matching a stale one.
  links_menu_ = nullptr;
  if (id) RunCommand(id);
}

// Code 100 puts the tabs on top (no style bits), 200 at the bottom, 300 down the left side, and
// 400 down the right. All tabs are closed, with no replacement, before the style changes, and a
// home tab is reopened unless the form is Starting, when Start makes the first tab itself.
void TWebView::SetOrientation(int code) {
  if (TMenuItem* tabs = M(L"miViewTabOrientation"))
    for (std::size_t k = 0; k < tabs->items.size(); ++k) tabs->items[k]->checked = int(k + 1) * 100 == code;
  TabCommand(kCloseAllInvisible);
  LONG_PTR style = GetWindowLongPtrW(pc, GWL_STYLE) & ~LONG_PTR(TCS_BOTTOM | TCS_VERTICAL | TCS_RIGHT);
  if (code == 200) style |= TCS_BOTTOM;
  if (code == 300) style |= TCS_VERTICAL;
  if (code == 400) style |= TCS_VERTICAL | TCS_RIGHT;
  SetWindowLongPtrW(pc, GWL_STYLE, style);
  if (!fm_.Starting) NewBrowser(true, true);
}

// Stops the active page and releases every engine last to first. It removes every tab except tab
// 0, whose page is kept and whose caption and title are emptied. The engine items' checks are set
// before NewBrowser so that Engine() names the requested kind when the factory is called;
// NewBrowser then puts the new engine into tab 0 and goes home.
void TWebView::SwitchEngine(EngineKind kind) {
  StopClick();
  fm_.SetWindowTitle(L"Tolva");
  for (int i = TabCount() - 1; i >= 0; --i) {
    TabCtrl_SetCurSel(pc, i);
    TWebTab& tab = *tabs_[std::size_t(i)];
    tab.caption.clear();
    tab.title.clear();
    tab.back = tab.forward = false;
    try {
      tab.engine.reset();
    } catch (...) {
      quarnel::win::LogCurrentFailure("switching engines");
    }
    if (i != 0) {
      DestroyWindow(tab.page);
      tabs_.erase(tabs_.begin() + i);
      TabCtrl_DeleteItem(pc, i);
    }
  }
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(L"");
  if (!tabs_.empty()) TabCtrl_SetItem(pc, 0, &item);
  fm_.menus.miToolsMozilla->checked = kind == EngineKind::Mozilla;
  fm_.menus.miToolsInternetExplorer->checked = kind == EngineKind::InternetExplorer;
  NewBrowser(false, true);
}

// Switches the main window to the web view if needed and stops the current load first. A busy
// Mozilla engine drops the address.
void TWebView::OpenAddress(const std::wstring& address) {
  if (!fm_.IsWebView()) fm_.miViewWebBrowserClick();
  StopClick();
  TWebEngine* e = ActiveEngine();
  if (!e) return;
  if (e->Kind() == EngineKind::Mozilla && e->Busy()) return;
  e->Navigate(address);
}

// ---- Reports --------------------------------------------------------------------------------

void TWebView::BeforeNavigate(TWebEngine& sender, const std::wstring& url, const std::wstring& frame) {
  // Recorded for every navigation so that NewWindow refuses new windows while the address is one
  // IsScriptAddress accepts. Only top-level navigations of the active tab touch the box, and the
  // comparison ignores case, so an address differing only in case does not rewrite what is shown.
  ScriptNavigation = IsScriptAddress(url);
  // A tab in the background does not own the address box.
  if (frame.empty() && &sender == ActiveEngine() && Upper(url) != Upper(AddressText())) SetAddressText(url);
}

// Only commands 1 and 2 are tracked, and their meaning depends on the engine. For Internet
// Explorer command 1 is forward: (true) == (true) gives forward. For Mozilla command 1 is back:
// true == false gives back. Tab flags are kept even while the main window is hidden; the menus are
// refreshed only when it is visible.
void TWebView::CommandStateChange(TWebEngine& sender, long command, bool enabled) {
  if (command != 1 && command != 2) return;
  if (TWebTab* tab = TabOf(sender)) {
    const bool forward = (command == 1) == (sender.Kind() == EngineKind::InternetExplorer);
    (forward ? tab->forward : tab->back) = enabled;
  }
  if (IsWindowVisible(fm_.hwnd())) UpdateWebCommands();
}

// Only a top-level completion of the active engine updates the box and title, reusing TitleChange
// with the page's location name. The web panels hear of every completion, with an empty address
// unless it was a top-level Mozilla page of the active tab.
void TWebView::DocumentComplete(TWebEngine& sender, bool top_level) {
  std::wstring history_address;
  if (top_level && &sender == ActiveEngine()) {
    SetAddressText(sender.LocationURL());
    TitleChange(sender, sender.LocationName());
    // The Mozilla engine keeps no system history of its own.
    if (sender.Kind() == EngineKind::Mozilla) history_address = sender.LocationURL();
  }
  if (fm_.WebPanels) fm_.WebPanels->PageCompleted(history_address);
  UpdateWebCommands();
}

// Returns null while a tab is closing or a script address is being navigated. With the popup
// blocker on, a window asked for while the sender is still loading is cancelled: for Internet
// Explorer that means ReadyState is not 4 (complete), for Mozilla that means Busy. Otherwise a new
// tab is made and its engine handed back for the new window's page.
TWebEngine* TWebView::NewWindow(TWebEngine& sender, bool& cancel) {
  if (ClosingTab || ScriptNavigation) return nullptr;
  if (fm_.menus.miViewPopupBlocker->checked) {
    const bool loading = sender.Kind() == EngineKind::InternetExplorer ? sender.ReadyState() != 4 : sender.Busy();
    if (loading) {
      cancel = true;
      return nullptr;
    }
  }
  NewBrowser(true, false);
  return ActiveEngine();
}

void TWebView::ProgressChange(TWebEngine&, long progress, long maximum) {
  // ProgressPercent may give no value, in which case the bar is left as it is.
  if (auto percent = ProgressPercent(progress, maximum)) SendMessageW(fm_.pb, PBM_SETPOS, WPARAM(*percent), 0);
}

void TWebView::StatusTextChange(TWebEngine&, const std::wstring& text) {
  // Ignored while the main window is hidden or the file view is shown. The text goes to status
  // panel 0 with a leading space and is also kept in panel_text_[0].
  if (!IsWindowVisible(fm_.hwnd()) || !fm_.IsWebView()) return;
  fm_.panel_text_[0] = L" " + text;
  SendMessageW(fm_.StatusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(fm_.panel_text_[0].c_str()));
}

// Only the active engine sets the window title, but any tab's caption follows its title. The full
// title stays in tab.title for hints and ActiveTitle, while the caption is made one line and
// shortened to kCaptionWidth pixels in the tab control's own font. Pages are laid out again
// because a new caption can change the tab rows and so the display area.
void TWebView::TitleChange(TWebEngine& sender, const std::wstring& text) {
  if (&sender == ActiveEngine()) fm_.SetWindowTitle(WindowTitleFor(text));
  const int i = IndexOf(sender);
  if (i < 0) return;
  TWebTab& tab = *tabs_[std::size_t(i)];
  tab.title = text;
  {
    const quarnel::win::ScreenDC dc(pc);
    const quarnel::win::Selected font(dc, reinterpret_cast<HFONT>(SendMessageW(pc, WM_GETFONT, 0, 0)));
    tab.caption = ShortenToWidth(dc, OneLine(text), kCaptionWidth);
  }
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = tab.caption.data();
  TabCtrl_SetItem(pc, i, &item);
  LayoutPages();
}

void TWebView::DownloadBegin(TWebEngine&) {
  // Plays every frame, repeating without end, until DownloadComplete stops it; the progress bar is
  // shown only in the web view.
  Animate_Play(fm_.vani, 0, -1, -1);
  if (fm_.IsWebView()) ShowWindow(fm_.pb, SW_SHOWNA);
}

void TWebView::DownloadComplete(TWebEngine&) {
  Animate_Stop(fm_.vani);
  // Stopping leaves the animation resting on a fixed frame.
  Animate_Seek(fm_.vani, 7);
  if (fm_.IsWebView()) ShowWindow(fm_.pb, SW_HIDE);
}

// `cancel` is always set, so the engine never closes itself. With fewer than two tabs, or a sender
// in no tab, nothing more happens and the tab stays open.
void TWebView::WindowClosing(TWebEngine& sender, bool& cancel) {
  cancel = true;
  TWebTab* tab = TabOf(sender);
  if (TabCount() < 2 || !tab) return;
  // The engine is still inside its report: its tab is closed once the report has returned. By
  // then the tab may be gone and another engine may live at the sender's address; the serial
  // still names only this one.
  script_closes_.push_back(tab->serial);
  PostMessageW(pc, kCloseScriptTab, 0, 0);
}

// The queue is moved out and cleared first, so closes asked for during this loop wait for their
// own posted message. Serials no longer found are skipped, at least one tab is always kept, and
// nothing is closed while another close is running. The tab is selected and shown first because
// CloseActiveTab closes the active tab.
void TWebView::CloseScriptTabs() {
  const std::vector<std::uint64_t> serials = std::move(script_closes_);
  script_closes_.clear();
  for (const std::uint64_t serial : serials) {
    auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& t) { return t->serial == serial; });
    if (it == tabs_.end() || TabCount() < 2 || ClosingTab) continue;
    TabCtrl_SetCurSel(pc, int(it - tabs_.begin()));
    ShowPages();
    CloseActiveTab(false);
  }
}

// ---- Commands -------------------------------------------------------------------------------

void TWebView::SetEnabled(TMenuItem* item, bool enabled, HWND bar) {
  if (!item) return;
  item->enabled = enabled;
  if (bar) SendMessageW(bar, TB_ENABLEBUTTON, item->id, MAKELPARAM(enabled, 0));
}

// A missing engine counts as busy, so callers that check this do nothing without an engine.
bool TWebView::MozillaBusy() {
  TWebEngine* e = ActiveEngine();
  return !e || (e->Kind() == EngineKind::Mozilla && e->Busy());
}

// "Ready" means PrintSupported for Internet Explorer and ReadyState 4 (complete) for Mozilla, and
// any failure while asking counts as not ready. The first group follows readiness on the menu and
// the nav bar, the second needs Internet Explorer too, and the about and cache items are for
// Mozilla only. Back and forward come from the active tab's flags.
void TWebView::UpdateWebCommands() {
  // Pages still report while the file view is shown; its commands follow its own rules then.
  if (!fm_.IsWebView()) return;
  TWebEngine* e = ActiveEngine();
  const bool ie = Engine() == EngineKind::InternetExplorer;
  bool ready = false;
  try {
    if (e) ready = ie ? e->PrintSupported() : e->ReadyState() == 4;
  } catch (...) {
    ready = false;
  }
  TExplorerMenus& m = fm_.menus;
  for (TMenuItem* item : {M(L"miFileSaveAs"), m.miFilePrint, m.miFilePrintSetup, M(L"miToolsInternetOptions"),
                          M(L"miFileSendLink"), m.miFavoritesAdd, m.miFileProperties})
    SetEnabled(item, ready, fm_.tbWebNav);
  for (TMenuItem* item : {M(L"miFilePrintPreview"), M(L"miEditFind"), M(L"miEditFindHighlight")})
    SetEnabled(item, ready && ie);
  SetEnabled(M(L"miHelpAboutMozilla"), !ie);
  SetEnabled(M(L"miViewCacheEntry"), !ie);
  const int i = ActiveIndex();
  const bool back = i >= 0 && tabs_[std::size_t(i)]->back, forward = i >= 0 && tabs_[std::size_t(i)]->forward;
  SetEnabled(M(L"miViewGoBack"), back, fm_.tbWebNav);
  SetEnabled(M(L"miViewGoForward"), forward, fm_.tbWebNav);
}

// Skipped without an engine or while Mozilla is busy; a failing command is logged, not passed on.
void TWebView::Exec(OLECMDID command, OLECMDEXECOPT option, const std::wstring& argument) {
  TWebEngine* e = ActiveEngine();
  if (!e || MozillaBusy()) return;
  try {
    e->Exec(command, option, argument);
  } catch (...) {
    quarnel::win::LogCurrentFailure("page command");
  }
}

// Internet Explorer uses the engine's own home page; Mozilla opens the address the main form
// keeps.
void TWebView::HomeClick() {
  TWebEngine* e = ActiveEngine();
  if (!e) return;
  if (Engine() == EngineKind::InternetExplorer)
    e->GoHome();
  else
    OpenAddress(fm_.MozillaHomeAddress);
}

void TWebView::StopClick() {
  if (TWebEngine* e = ActiveEngine()) e->Stop();
}

// Selects all the text in the address combo's edit (0 to -1) and gives it focus, ready for typing.
void TWebView::OpenLocation() {
  SendMessageW(fm_.IEUrl, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  SetFocus(fm_.IEUrl);
}

// When ask_open_file is set it replaces the common dialog. Cancelling either leaves `path` empty
// and nothing happens. The file is navigated straight through OpenFileAddress, not through
// OpenAddress, so the view is neither switched nor stopped first.
void TWebView::OpenFile() {
  std::optional<std::wstring> path;
  if (ask_open_file) {
    path = ask_open_file();
  } else {
    wchar_t file[MAX_PATH] = L"";
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = fm_.hwnd();
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (GetOpenFileNameW(&ofn)) path = file;
  }
  if (!path) return;
  if (TWebEngine* e = ActiveEngine(); e && !MozillaBusy()) e->Navigate(OpenFileAddress(*path));
}

void TWebView::FindAndHighlight() {
  const auto text = quarnel::win::InputBoxW(fm_.hwnd(), L"", L"Find and Highlight the Following:", L"");
  // A cancelled or empty entry does nothing. Focus moves to the Address label before the search,
  // and the number of matches is kept in LastHighlightCount.
  if (!text || text->empty()) return;
  SetFocus(pnAddress);
  if (TWebEngine* e = ActiveEngine()) LastHighlightCount = e->FindAndHighlight(*text, 10000);
}

void TWebView::SendLink() {
  TWebEngine* e = ActiveEngine();
  if (!e) return;
  // The page's name and address are made into a mail address and handed to the shell.
  fm_.ShellOpen(MailLinkAddress(e->LocationName(), e->LocationURL()));
}

namespace {
// A window of its own for the source, about and cache pages; it owns its engine.
struct TBrowserWindowData {
  // Stored in the window's GWLP_USERDATA and deleted at WM_NCDESTROY, which releases the engine
  // with it.
  std::unique_ptr<TWebEngine> engine;
};

LRESULT CALLBACK BrowserWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Data is null until ShowBrowserWindow stores it, so early WM_SIZE messages are skipped.
  auto* data = reinterpret_cast<TBrowserWindowData*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  if (msg == WM_SIZE && data && data->engine) {
    RECT r;
    GetClientRect(h, &r);
    data->engine->SetBounds(r);
  }
  if (msg == WM_NCDESTROY) {
    // The pointer is cleared before the delete so that no later message finds freed data.
    SetWindowLongPtrW(h, GWLP_USERDATA, 0);
    delete data;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

// Registered once, through the static in ShowBrowserWindow.
ATOM RegisterBrowserWindowClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = BrowserWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TolvaBrowserWindow";
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  return RegisterClassW(&wc);
}
}  // namespace

void TWebView::ShowBrowserWindow(int kind) {
  static TNoEvents no_events;
  static const ATOM atom = RegisterBrowserWindowClass();
  (void)atom;
  const std::wstring box = AddressText();
  std::wstring address;
  if (kind == 0) address = L"view-source:" + box;
  else if (kind == 1) address = L"about:";
  else if (box.find(L"https://") != std::wstring::npos) address = L"about:cache-entry?client=HTTP-memory-only&sb=1&key=" + box;
  else address = L"about:cache-entry?client=HTTP&sb=1&key=" + box;
  // Half the screen width plus 130 wide and half as tall, centred. On a 1920x1080 screen: w =
  // 1090, h = 545, placed at (415, 267).
  const int w = GetSystemMetrics(SM_CXSCREEN) / 2 + 130, h = w / 2;
  HWND win = CreateWindowExW(0, L"TolvaBrowserWindow", address.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                             nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  auto* holder = new TBrowserWindowData;
  // The holder is attached before the engine is made so that the window procedure can resize the
  // engine and delete it at destruction.
  SetWindowLongPtrW(win, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(holder));
  holder->engine = factory_(Engine(), win, no_events);
  RECT r;
  GetClientRect(win, &r);
  if (holder->engine) holder->engine->SetBounds(r);
  ShowWindow(win, SW_SHOWNORMAL);
  if (holder->engine) holder->engine->Navigate(address);
}

// `on` wires an item found by name and skips missing ones.
void TWebView::WireCommands() {
  TExplorerMenus& m = fm_.menus;
  auto on = [&](const wchar_t* name, std::function<void()> fn) {
    if (TMenuItem* item = M(name)) item->on_click = std::move(fn);
  };
  // Items of both views keep their file-view command.
  auto web_or = [&](TMenuItem* item, std::function<void()> fn) {
    auto file = item->on_click;
    item->on_click = [this, fn, file] {
      if (fm_.IsWebView()) fn();
      else if (file) file();
    };
  };
  on(L"miFileNewTab", [this] { TabCommand(kNewTab); });
  on(L"miFileCloseTab", [this] { TabCommand(kClose); });
  on(L"miFileNewMessage", [this] { fm_.ShellOpen(L"mailto:"); });
  on(L"miFileNewPost", [] { LaunchDefaultClient(L"News"); });
  on(L"miFileNewContact", [] { LaunchDefaultClient(L"Contacts"); });
  on(L"miFileNewInternetCall", [] { LaunchDefaultClient(L"Internet Call"); });
  on(L"miFileOpenLocation", [this] { OpenLocation(); });
  on(L"miFileOpenFile", [this] { OpenFile(); });
  on(L"miFileSaveAs", [this] {
    // Internet Explorer saves with its default behaviour; Mozilla prompts, suggesting the page
    // name plus ".html".
    if (Engine() == EngineKind::InternetExplorer) Exec(OLECMDID_SAVEAS, OLECMDEXECOPT_DODEFAULT);
    else Exec(OLECMDID_SAVEAS, OLECMDEXECOPT_PROMPTUSER, ActiveEngine() ? ActiveEngine()->LocationName() + L".html" : L"");
  });
  web_or(m.miFilePrint, [this] {
    TWebEngine* e = ActiveEngine();
    // Internet Explorer always prints; Mozilla prints only when it reports the print command as
    // available.
    if (Engine() == EngineKind::InternetExplorer || (e && e->CommandAvailable(OLECMDID_PRINT)))
      Exec(OLECMDID_PRINT, OLECMDEXECOPT_DONTPROMPTUSER);
  });
  web_or(m.miFilePrintSetup, [this] {
    // For Internet Explorer only the system print-setup dialog is shown; the device handles it
    // returns are freed and the choice is not kept here. Mozilla shows its own page setup when
    // available.
    if (Engine() == EngineKind::InternetExplorer) {
      PRINTDLGW pd{};
      pd.lStructSize = sizeof(pd);
      pd.hwndOwner = fm_.hwnd();
      pd.Flags = PD_PRINTSETUP;
      if (PrintDlgW(&pd)) {
        if (pd.hDevMode) GlobalFree(pd.hDevMode);
        if (pd.hDevNames) GlobalFree(pd.hDevNames);
      }
    } else if (TWebEngine* e = ActiveEngine(); e && e->CommandAvailable(OLECMDID_PAGESETUP)) {
      Exec(OLECMDID_PAGESETUP, OLECMDEXECOPT_PROMPTUSER);
    }
  });
  on(L"miFilePrintPreview", [this] {
    if (Engine() == EngineKind::InternetExplorer) Exec(OLECMDID_PRINTPREVIEW, OLECMDEXECOPT_DODEFAULT);
  });
  web_or(m.miFileProperties, [this] { Exec(OLECMDID_PROPERTIES, OLECMDEXECOPT_DODEFAULT); });
  web_or(m.miEditCopy, [this] { Exec(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT); });
  web_or(m.miEditSelectAll, [this] { Exec(OLECMDID_SELECTALL, OLECMDEXECOPT_DODEFAULT); });
  web_or(m.miViewRefresh, [this] {
    if (TWebEngine* e = ActiveEngine()) e->Refresh();
  });
  on(L"miEditFind", [this] {
    if (TWebEngine* e = ActiveEngine(); e && Engine() == EngineKind::InternetExplorer) e->ExecBrowserCommand(kBrowserFind);
  });
  on(L"miEditFindHighlight", [this] {
    if (Engine() == EngineKind::InternetExplorer) FindAndHighlight();
  });
  // Mozilla shows the source in a window of its own, while Internet Explorer uses its built-in
  // command.
  on(L"miViewSource", [this] {
    if (Engine() == EngineKind::Mozilla) ShowBrowserWindow(0);
    else if (TWebEngine* e = ActiveEngine()) e->ExecBrowserCommand(kBrowserViewSource);
  });
  on(L"miViewCacheEntry", [this] {
    if (Engine() == EngineKind::Mozilla) ShowBrowserWindow(2);
  });
  on(L"miHelpAboutMozilla", [this] {
    if (Engine() == EngineKind::Mozilla) ShowBrowserWindow(1);
  });
  on(L"miToolsInternetOptions", [this] {
    TWebEngine* e = ActiveEngine();
    // Only for Internet Explorer. After the options dialog the address box is refreshed from the
    // engine.
    if (!e || Engine() != EngineKind::InternetExplorer) return;
    e->ExecBrowserCommand(kBrowserOptions);
    SetAddressText(e->LocationURL());
  });
  on(L"miFileWorkOffline", [this] {
    // The check is toggled first and then applied to the active engine only; if applying fails it
    // is logged and the check stays toggled.
    TMenuItem* item = fm_.menus.miFileWorkOffline;
    item->checked = !item->checked;
    try {
      if (TWebEngine* e = ActiveEngine()) e->SetOffline(item->checked);
    } catch (...) {
      quarnel::win::LogCurrentFailure("work offline");
    }
  });
  // Only toggles the check; MainDeactivated reads it to close script-error windows.
  m.miViewDisableScriptErrors->on_click = [this] {
    fm_.menus.miViewDisableScriptErrors->checked = !fm_.menus.miViewDisableScriptErrors->checked;
  };
  // Only toggles the check; NewWindow reads it when a page asks for a new window.
  m.miViewPopupBlocker->on_click = [this] {
    fm_.menus.miViewPopupBlocker->checked = !fm_.menus.miViewPopupBlocker->checked;
  };
  on(L"miFileSendLink", [this] { SendLink(); });
  on(L"miViewGoBack", [this] {
    try {
      if (TWebEngine* e = ActiveEngine()) e->GoBack();
    } catch (...) {
      quarnel::win::LogCurrentFailure("going back");
    }
  });
  on(L"miViewGoForward", [this] {
    if (TWebEngine* e = ActiveEngine()) e->GoForward();
  });
  on(L"miViewGoHome", [this] { HomeClick(); });
  // Puts the jump-back address into the box and goes there. GoToTypedAddress changes the jump-back
  // address only if the user has typed since the last go.
  on(L"miViewGoJumpBack", [this] {
    SetAddressText(fm_.JumpBackAddress);
    GoToTypedAddress();
  });
  on(L"miViewGoChannelGuide", [this] { OpenAddress(ChannelGuideAddress); });
  on(L"miViewGoSearchWeb", [this] {
    if (TWebEngine* e = ActiveEngine()) e->GoSearch();
  });
  on(L"miViewStop", [this] {
    if (TabCount() > 0) StopClick();
  });
  on(L"miViewSimilarPages", [this] {
    TWebEngine* e = ActiveEngine();
    OpenAddress(SimilarPagesAddress(SearchServiceAddress, e ? e->LocationURL() : L""));
  });
  on(L"miToolsWebSearch", [this] { SetFocus(edSearch); });
  on(L"miHelpGetMozilla", [this] { OpenAddress(MozillaDownloadAddress); });
  on(L"miToolsWindowsUpdate", [this] { OpenAddress(UpdateAddress); });
  m.miToolsInternetExplorer->on_click = [this] { SwitchEngine(EngineKind::InternetExplorer); };
  m.miToolsMozilla->on_click = [this] { SwitchEngine(EngineKind::Mozilla); };
  // Each orientation item gets code (k+1)*100 in its tag and passes it to SetOrientation, the same
  // numbering Start uses.
  if (TMenuItem* tabs = M(L"miViewTabOrientation"))
    for (std::size_t k = 0; k < tabs->items.size(); ++k) {
      const int code = int(k + 1) * 100;
      tabs->items[k]->tag = code;
      tabs->items[k]->on_click = [this, code] { SetOrientation(code); };
    }
}

// ---- Bars -----------------------------------------------------------------------------------

void TWebView::CreateBars() {
  TExplorerMenus& m = fm_.menus;
  HWND nav = fm_.tbWebNav;
  // Returns the image list's size before a system image set is loaded, which is the index of that
  // set's first image. With an empty list the standard set starts at 0 and the history set right
  // after it.
  auto load = [&](UINT_PTR set) {
    HIMAGELIST il = reinterpret_cast<HIMAGELIST>(SendMessageW(nav, TB_GETIMAGELIST, 0, 0));
    const int before = il ? ImageList_GetImageCount(il) : 0;
    SendMessageW(nav, TB_LOADIMAGES, set, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    return before;
  };
  const int std_base = load(IDB_STD_SMALL_COLOR);
  const int hist_base = load(IDB_HIST_SMALL_COLOR);
  struct B { TMenuItem* item; int image; };
  // Entries with a null item become separators, and so does any item M cannot find.
  const B layout[] = {
      {M(L"miViewGoBack"), hist_base + HIST_BACK}, {M(L"miViewGoForward"), hist_base + HIST_FORWARD}, {nullptr, 0},
      {M(L"miViewStop"), std_base + STD_DELETE}, {m.miViewRefresh, std_base + STD_REDOW},
      {M(L"miViewGoHome"), hist_base + HIST_VIEWTREE}, {nullptr, 0},
      {M(L"miViewGoSearchWeb"), std_base + STD_FIND}, {m.miFavoritesAdd, hist_base + HIST_ADDTOFAVORITES},
      {m.miFilePrint, std_base + STD_PRINT}, {nullptr, 0},
      {M(L"miViewWebFolders"), std_base + STD_FILEOPEN}, {M(L"miViewWebHistory"), hist_base + HIST_VIEWTREE},
      {M(L"miViewWebFavorites"), hist_base + HIST_FAVORITES}, {nullptr, 0},
      {M(L"miFileSendLink"), std_base + STD_FILENEW}, {nullptr, 0},
  };
  int at = 0;
  for (const B& b : layout) {
    TBBUTTON tb{};
    // For a separator iBitmap is its width in pixels. Each button's command id is its menu item's
    // id, so a click arrives like the menu command and SetEnabled can find the button.
    tb.iBitmap = b.item ? b.image : 6;
    tb.idCommand = b.item ? int(b.item->id) : 0;
    tb.fsState = TBSTATE_ENABLED;
    tb.fsStyle = b.item ? BTNS_BUTTON : BTNS_SEP;
    SendMessageW(nav, TB_INSERTBUTTONW, at++, reinterpret_cast<LPARAM>(&tb));
  }
  SendMessageW(nav, TB_AUTOSIZE, 0, 0);

  HWND bar = fm_.tbWeb;
  // SS_NOTIFY makes the static labels send STN_CLICKED and STN_DBLCLK, which OnCommand handles.
  pnAddress = Child(L"STATIC", L"Address  ", SS_CENTERIMAGE | SS_NOTIFY, bar, idpnAddress);
  tbWebGo = Child(TOOLBARCLASSNAMEW, L"", TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_NORESIZE |
                                            CCS_NOPARENTALIGN | CCS_NODIVIDER, bar, idtbWebGo);
  SendMessageW(tbWebGo, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // A zero bitmap size and I_IMAGENONE make the Go bar a text-only toolbar; buttons are added one
  // by one with their strings in iString.
  SendMessageW(tbWebGo, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  const struct { UINT id; const wchar_t* text; BYTE style; } go[] = {
      {pbWebGo, L"Go", BTNS_BUTTON}, {pbSnapBack, L"Jump Back", BTNS_BUTTON}, {0, nullptr, BTNS_SEP},
      {pbWebGoTab, L"Go Tab", BTNS_BUTTON}, {0, nullptr, BTNS_SEP}};
  for (const auto& g : go) {
    TBBUTTON tb{};
    tb.iBitmap = g.text ? I_IMAGENONE : 6;
    tb.idCommand = int(g.id);
    tb.fsState = TBSTATE_ENABLED;
    tb.fsStyle = BYTE(g.style | (g.text ? BTNS_AUTOSIZE | BTNS_SHOWTEXT : 0));
    tb.iString = reinterpret_cast<INT_PTR>(g.text);
    SendMessageW(tbWebGo, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&tb));
  }
  SendMessageW(tbWebGo, TB_AUTOSIZE, 0, 0);
  // The search panel holds the "Search" label, the search edit and the clear mark, which stays
  // hidden until the edit has focus.
  pnGoogle = std::make_unique<TDCPanel>(bar, idpnGoogle, TDCPanel::Options{nullptr, true, true});
  imgGoogle = Child(L"STATIC", L"Search", SS_CENTERIMAGE | SS_NOTIFY, pnGoogle->hwnd(), idimgGoogle);
  edSearch = Child(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, pnGoogle->hwnd(), idedSearch);
  imgGoogleClear = Child(L"STATIC", L"x", SS_CENTER | SS_NOTIFY, pnGoogle->hwnd(), idimgGoogleClear);
  ShowWindow(imgGoogleClear, SW_HIDE);
  // Lets the address drop-down show up to 25 entries at once.
  SendMessageW(fm_.IEUrl, CB_SETMINVISIBLE, 25, 0);
  fm_.InstallKeyPreview(edSearch);
  // The bar is laid out again whenever its panel is resized, and once now.
  fm_.tbWebPanel->on_resize = [this] { LayoutWebBar(); };
  LayoutWebBar();
}

// Lays out, left to right, the Address label (44 px), the address combo, the Go bar (as wide as
// its rightmost button edge) and the 179-px search panel, 21 px high and centred vertically. With
// a bar 800 wide and a Go bar 150 wide, the address gets 800-44-150-179-4 = 423 px, never less
// than 60. The combo's height of 240 includes its drop-down list.
void TWebView::LayoutWebBar() {
  RECT r;
  GetClientRect(fm_.tbWeb, &r);
  const int h = r.bottom;
  RECT go{};
  const int buttons = int(SendMessageW(tbWebGo, TB_BUTTONCOUNT, 0, 0));
  int go_width = 0;
  for (int i = 0; i < buttons; ++i) {
    SendMessageW(tbWebGo, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&go));
    go_width = std::max(go_width, int(go.right));
  }
  const int search = 179, label = 44;
  const int address = std::max(60, int(r.right) - label - go_width - search - 4);
  MoveWindow(pnAddress, 2, 0, label, h, TRUE);
  MoveWindow(fm_.IEUrl, 2 + label, 1, address, 240, TRUE);
  MoveWindow(tbWebGo, 2 + label + address, 0, go_width, h, TRUE);
  pnGoogle->SetBounds(2 + label + address + go_width, (h - 21) / 2, search, 21);
  RECT in;
  GetClientRect(pnGoogle->hwnd(), &in);
  // Inside the panel, the label takes 40 px, the edit runs from 44 px to 18 px from the right
  // edge, and the clear mark sits in the last 16 px.
  MoveWindow(imgGoogle, 2, 1, 40, in.bottom - 2, TRUE);
  MoveWindow(edSearch, 44, 2, in.right - 62, in.bottom - 3, TRUE);
  MoveWindow(imgGoogleClear, in.right - 16, 1, 14, in.bottom - 2, TRUE);
}

// ---- Typed addresses ------------------------------------------------------------------------

void TWebView::LoadTypedUrlList() {
  // The box's text is saved first and put back after the reload.
  const std::wstring text = AddressText();
  typed_ = LoadTypedUrls();
  SendMessageW(fm_.IEUrl, CB_RESETCONTENT, 0, 0);
  for (const auto& url : typed_) SendMessageW(fm_.IEUrl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(url.c_str()));
  // Emptying the list empties the edit too; what was typed stays.
  SetAddressText(text);
}

void TWebView::AddressEnter(bool ctrl) {
  std::wstring text = AddressText();
  if (ctrl) text = L"http://www." + text;
  SetAddressText(text);
  typed_.insert(typed_.begin(), text);
  SaveTypedUrls(typed_);
  LoadTypedUrlList();
  GoToTypedAddress();
}

// The opened address becomes the jump-back address only when the user edited the box since the
// last go (UrlTyped, set on CBN_EDITCHANGE); the flag is then cleared.
void TWebView::GoToTypedAddress() {
  const std::wstring text = AddressText();
  if (UrlTyped) {
    fm_.JumpBackAddress = text;
    UrlTyped = false;
  }
  OpenAddress(text);
}

void TWebView::SearchEnter(bool ctrl) {
  // Ctrl searches in a new tab, otherwise in the active one.
  if (ctrl) NewBrowser(true, false);
  OpenAddress(SearchAddress(SearchServiceAddress, WindowText(edSearch)));
}

// ---- Main-window messages -------------------------------------------------------------------

bool TWebView::OnCommand(WPARAM wp, LPARAM lp) {
  // Returns true for every notice from this view's own controls, so the main window does not
  // handle them again.
  const HWND from = reinterpret_cast<HWND>(lp);
  const UINT code = HIWORD(wp);
  if (!from) return false;
  if (from == fm_.IEUrl) {
    if (code == CBN_EDITCHANGE) UrlTyped = true;
    if (code == CBN_SELENDOK) {
      const int sel = int(SendMessageW(fm_.IEUrl, CB_GETCURSEL, 0, 0));
      // The index is checked against typed_ and the text is taken from the combo's list entry,
      // then opened as if typed.
      if (sel >= 0 && sel < int(typed_.size())) {
        SetAddressText(AddressList()[std::size_t(sel)]);
        GoToTypedAddress();
      }
    }
    return true;
  }
  if (from == pnAddress && code == STN_CLICKED) {
    OpenLocation();
    return true;
  }
  if (from == imgGoogle && code == STN_DBLCLK) {
    OpenAddress(SearchServiceAddress);
    return true;
  }
  if (from == imgGoogleClear && code == STN_CLICKED) {
    SetWindowTextW(edSearch, L"");
    SetFocus(edSearch);
    return true;
  }
  if (from == edSearch) {
    if (code == EN_SETFOCUS) ShowWindow(imgGoogleClear, SW_SHOWNA);
    // The clear mark is hidden when the edit loses focus, unless the focus went to the mark
    // itself.
    if (code == EN_KILLFOCUS && GetFocus() != imgGoogleClear) ShowWindow(imgGoogleClear, SW_HIDE);
    return true;
  }
  if (from == tbWebGo) {
    switch (LOWORD(wp)) {
      case pbWebGo: GoToTypedAddress(); break;
      // Jump Back goes through its menu item, so it takes the same path as the menu.
      case pbSnapBack: M(L"miViewGoJumpBack")->Click(); break;
      case pbWebGoTab:
        NewBrowser(true, false);
        GoToTypedAddress();
        break;
      default: break;
    }
    return true;
  }
  return false;
}

bool TWebView::OnNotify(NMHDR* hdr, LRESULT& result) {
  // A user's tab click shows the new page and refreshes everything that follows the active tab.
  if (hdr->hwndFrom == pc && hdr->code == TCN_SELCHANGE) {
    ShowPages();
    TabChanged();
    return true;
  }
  if (hdr->code == TTN_GETDISPINFOW) {
    auto& tip = *reinterpret_cast<NMTTDISPINFOW*>(hdr);
    if (hdr->hwndFrom == TabCtrl_GetToolTips(pc)) {
      // The text is kept in the member tip_text_ because the tooltip reads lpszText after this
      // returns. The tab strip's tip is whatever UpdateStripHint last stored.
      tip_text_ = strip_hint_;
    } else if (hdr->hwndFrom == reinterpret_cast<HWND>(SendMessageW(tbWebGo, TB_GETTOOLTIPS, 0, 0))) {
      const UINT id = UINT(hdr->idFrom);
      // Any Go-bar button other than Go and Jump Back gets the new-tab text.
      tip_text_ = id == pbWebGo ? L"Go : Opens the specified URL, in the current tab."
                : id == pbSnapBack ? L"Jump Back (Previously typed URL)"
                : L"Go : Opens the specified URL, in a new tab.";
    } else if (hdr->hwndFrom == reinterpret_cast<HWND>(SendMessageW(fm_.tbWebNav, TB_GETTOOLTIPS, 0, 0))) {
      TMenuItem* item = fm_.menus.FindById(UINT(hdr->idFrom));
      if (!item) return false;
      // Nav-bar tips come from the button's menu item: fixed names for Search and Add to
      // Favorites, the hint for Send Link, and the caption without accelerator marks for the rest.
      tip_text_ = item == M(L"miViewGoSearchWeb") ? L"Search"
                : item == fm_.menus.miFavoritesAdd ? L"Add to Favorites"
                : item == M(L"miFileSendLink") ? item->hint : item->PlainCaption();
    } else {
      return false;
    }
    tip.lpszText = tip_text_.data();
    result = 0;
    return true;
  }
  return false;
}

// Link ids are checked first, then tab-menu items, which are clicked only when enabled but count
// as handled either way. For the File menu button the tab-menu states are refreshed and false is
// returned, so the button's normal handling still runs.
bool TWebView::RunCommand(UINT id) {
  if (id >= kLinkBase && id < kLinkBase + link_hrefs_.size()) {
    OpenAddress(link_hrefs_[id - kLinkBase]);
    return true;
  }
  if (TMenuItem* item = popTab.FindById(id)) {
    if (item->enabled) item->Click();
    return true;
  }
  // The File button opens the menu whose "Close Tab" follows the tab menu's "Close".
  if (id == kMenuButtonBase && fm_.IsWebView()) TabPopupOpening();
  return false;
}

// Works only in the web view. The combo's inner Edit child is looked up so that focus on it or on
// the combo itself both count. Enter opens the address or runs the search (Ctrl as described
// there); Escape puts the active page's address back in the box.
void TWebView::FormKeyUp(WORD key, HWND focus) {
  if (!fm_.IsWebView()) return;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const HWND address_edit = FindWindowExW(fm_.IEUrl, nullptr, L"Edit", nullptr);
  if (key == VK_RETURN) {
    if (focus == address_edit || focus == fm_.IEUrl) AddressEnter(ctrl);
    else if (focus == edSearch) SearchEnter(ctrl);
  } else if (key == VK_ESCAPE) {
    if (TWebEngine* e = ActiveEngine()) SetAddressText(e->LocationURL());
  }
}

// Reacts to windows of this process only. When script errors are suppressed, any of them whose
// title contains "SCRIPT" in any case is closed with a posted WM_CLOSE. Others get the program's
// small icon and, where RenameDialogTitle changes it, a new title.
void TWebView::MainDeactivated(HWND gaining) {
  if (!gaining) return;
  // Only this program's own windows are the engine's dialogs; others are left as they are.
  DWORD pid = 0;
  GetWindowThreadProcessId(gaining, &pid);
  if (pid != GetCurrentProcessId()) return;
  const std::wstring title = WindowText(gaining);
  if (fm_.menus.miViewDisableScriptErrors->checked && Upper(title).find(L"SCRIPT") != std::wstring::npos) {
    PostMessageW(gaining, WM_CLOSE, 0, 0);
    return;
  }
  // The program's own icon: the main window's, else the system's program icon.
  auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(fm_.hwnd(), GCLP_HICON));
  if (!icon) icon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  SendMessageW(gaining, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  const std::wstring renamed = RenameDialogTitle(title);
  if (renamed != title) SetWindowTextW(gaining, renamed.c_str());
}

// Stops the active page, removes the hook, and closes every tab without opening a new one.
void TWebView::Closing() {
  StopClick();
  DetachHook();
  TabCommand(kCloseAllInvisible);
}

LRESULT CALLBACK TWebView::PageControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<TWebView*>(ref);
  switch (msg) {
    case WM_SIZE: {
      // The default handling runs first so the control already has its new size when the pages are
      // laid out.
      const LRESULT r = DefSubclassProc(h, msg, wp, lp);
      self->LayoutPages();
      return r;
    }
    case WM_MOUSEMOVE:
      // Coordinates are read as signed shorts, so the (-1,-1) sent by PageProc arrives as negative
      // and clears the hint. The message then still goes to the control.
      self->UpdateStripHint(POINT{short(LOWORD(lp)), short(HIWORD(lp))});
      break;
    case WM_LBUTTONDBLCLK:
      // Double-clicking the strip closes the active tab, but never the last one.
      if (self->TabCount() > 1) self->TabCommand(kClose);
      return 0;
    case WM_CONTEXTMENU: {
      POINT at{short(LOWORD(lp)), short(HIWORD(lp))};
      // An lParam of -1 means the menu was asked for from the keyboard, so the cursor position is
      // used instead.
      if (lp == -1) GetCursorPos(&at);
      self->ShowTabPopup(at);
      return 0;
    }
    case kCloseScriptTab:
      self->CloseScriptTabs();
      return 0;
    case kTellEngineReplaced:
      self->TellEngineReplaced();
      return 0;
    case WM_NCDESTROY:
      // The subclass is removed as the control is destroyed; the message still reaches
      // DefSubclassProc below.
      RemoveWindowSubclass(h, &TWebView::PageControlProc, 11);
      break;
    default:
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

void TWebView::UpdateStripHint(POINT at) {
  TCHITTESTINFO hit{at, 0};
  // Both coordinates negative means the pointer is over no tab. Otherwise the hit tab gives a hint
  // made from its title and its engine's address.
  const int i = (at.x < 0 && at.y < 0) ? -1 : TabCtrl_HitTest(pc, &hit);
  std::wstring hint;
  if (i >= 0 && i < TabCount()) {
    TWebTab& tab = *tabs_[std::size_t(i)];
    hint = TabHint(tab.title, tab.engine ? tab.engine->LocationURL() : L"");
  }
  // An unchanged hint leaves the tip alone. A new one is stored, and the shown tip is popped so
  // that the next tip asks OnNotify again and gets the new text.
  if (hint == strip_hint_) return;
  strip_hint_ = hint;
  // The shown hint goes so that the new one is shown.
  if (HWND tips = TabCtrl_GetToolTips(pc)) SendMessageW(tips, TTM_POP, 0, 0);
}

// ---- Keyboard hook --------------------------------------------------------------------------

void TWebView::AttachHook() {
  // A second call while hooked does nothing. The hook watches only this thread's message queue.
  if (hook_) return;
  hook_ = SetWindowsHookExW(WH_GETMESSAGE, &TWebView::GetMessageProc, nullptr, GetCurrentThreadId());
  if (hook_) g_hooked = this;
}

void TWebView::DetachHook() {
  if (!hook_) return;
  UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  // The global is cleared only if it still names this view.
  if (g_hooked == this) g_hooked = nullptr;
}

LRESULT CALLBACK TWebView::GetMessageProc(int code, WPARAM wp, LPARAM lp) {
  // Only messages being removed from the queue (PM_REMOVE) are filtered, so a message that is only
  // peeked at is not handled twice. The chain is always called.
  if (code == HC_ACTION && wp == PM_REMOVE && g_hooked) g_hooked->FilterMessage(*reinterpret_cast<MSG*>(lp));
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Works only on key messages in the web view. The active engine is offered the message first and,
// if it takes it, translates it unless KeyStaysWithPage holds.
void TWebView::FilterMessage(MSG& msg) {
  // Keys only: the page sees its keys through its dialog processing; everything else is
  // dispatched the ordinary way.
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return;
  if (!fm_.IsWebView()) return;
  TWebEngine* e = ActiveEngine();
  if (!e || !e->OfferDialogMessage(msg)) return;
  // The in-place object is asked of the active engine each time: a kept one would outlive its tab.
  if (!KeyStaysWithPage(msg)) e->TranslateKey(msg);
  // Turning the message into WM_NULL stops the program's own loop from dispatching a key the page
  // has already handled.
  msg.message = WM_NULL;
}

}  // namespace tolva::web
