// Reading and writing the explorer's persisted choices, in the order the window relies on:
// several check marks are set to the opposite of the stored value and their command is run
// afterwards, which toggles the mark back and applies the visible state in one go.
#include "ExplorerSettings.h"

#include "fmMain.h"
#include "settings/WebPanels.h"
#include "settings/placement.h"

namespace tolva {

bool TRunSettings::LoadBool(const std::wstring& key, bool fallback) {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second != L"0";
}

int TRunSettings::LoadInt(const std::wstring& key, int fallback) {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  try {
    return std::stoi(it->second);
  } catch (...) {
    return fallback;
  }
}

std::wstring TRunSettings::LoadText(const std::wstring& key, const std::wstring& fallback) {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

namespace {
// Longer addresses are not usable by either engine.
constexpr std::size_t kMaxAddressLength = 2083;
}  // namespace

void TfmMain::LoadExplorerSettings() {
  TSettingsStore& s = *store_;
  TExplorerMenus& m = menus;
  // 1-3
  m.miViewStandardButtons->checked = s.LoadBool(L"ViewDefault", true);
  m.miViewAddress->checked = s.LoadBool(L"ViewAddress", true);
  m.miViewWebStandardButtons->checked = s.LoadBool(L"ViewWebNavigator", true);
  m.miViewWebAddress->checked = s.LoadBool(L"ViewWebAddress", true);
  m.miViewStatusBar->checked = !s.LoadBool(L"ViewStatusBar", true);
  m.miViewFolders->checked = !s.LoadBool(L"ViewFolders", true);
  m.miViewPreview->checked = !s.LoadBool(L"ViewPreview", true);
  m.miViewFiles->checked = !s.LoadBool(L"ViewFiles", true);
  m.miViewWebBrowser->checked = !s.LoadBool(L"ViewWebBrowser", false);
  // 4: the normal placement is applied in both cases, so that restoring a window that starts
  // maximized brings back the stored one; a placement from another screen is brought into reach.
  TPlacement p{s.LoadInt(L"Left", DesignedLayout::Left), s.LoadInt(L"Top", DesignedLayout::Top),
               s.LoadInt(L"Width", DesignedLayout::Width), s.LoadInt(L"Height", DesignedLayout::Height)};
  p = FitPlacementOnScreen(p);
  MoveWindow(hwnd(), p.left, p.top, p.width, p.height, TRUE);
  StartMaximized = s.LoadBool(L"WindowMaximized", false);
  if (StartMaximized) {
    // The first show maximizes; restoring then goes back to the stored placement, which the
    // system is told outright (a hidden window's move is not remembered as its normal place
    // everywhere). The normal placement counts from the work area's corner.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(hwnd(), &wp);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &info);
    const int dx = info.rcWork.left - info.rcMonitor.left, dy = info.rcWork.top - info.rcMonitor.top;
    wp.rcNormalPosition = RECT{p.left - dx, p.top - dy, p.left - dx + p.width, p.top - dy + p.height};
    wp.showCmd = IsWindowVisible(hwnd()) ? SW_SHOWMAXIMIZED : SW_HIDE;
    SetWindowPlacement(hwnd(), &wp);
  }
  // 5
  LeftPaneWidth = ClampPane(s.LoadInt(L"LeftPaneWidth", DesignedLayout::LeftPaneWidth), 30, p.width, 60);
  LeftPaneTopHeight = ClampPane(s.LoadInt(L"LeftPaneTopHeight", DesignedLayout::LeftPaneTopHeight), 30, p.height, 60);
  // 6: stored 0 Icons, 1 Small Icons, 2 Details, 3 List.
  const int style = s.LoadInt(L"ViewListStyle", 0);
  ViewStyleClick(style == 1 ? 1 : style == 2 ? 3 : style == 3 ? 2 : 0);
  // 7-9
  m.miViewAlwaysOnTop->checked = !s.LoadBool(L"ViewOnTop", false);
  m.miViewDisableScriptErrors->checked = s.LoadBool(L"DisableScriptErrors", true);
  m.miViewHotTracking->checked = !s.LoadBool(L"HotTracking", false);
  JumpBackAddress = s.LoadText(L"SnapBack", L"");
  WebPanelWidth = ClampPane(s.LoadInt(L"WebPanelWidth", 152), 30, p.width, 100);
  // 10, 11
  m.miViewFolders->Click();
  m.miViewPreview->Click();
  m.miViewFiles->Click();
  const int ui = s.LoadInt(L"ViewUIStyle", 1);
  LayoutModeClick(ui == 0 ? m.miViewLayoutCustom : ui == 2 ? m.miViewLayoutExplorer
                  : ui == 3 ? m.miViewLayoutMyComputer : m.miViewLayoutDefault);
  // 12
  const int panel = s.LoadInt(L"ViewWebPanel", 0);
  if (WebPanels) WebPanels->ModeClick(panel >= 1 && panel <= 3 ? panel : 0);
  // 13
  m.miViewStatusBar->Click();
  m.miViewAlwaysOnTop->Click();
  m.miViewHotTracking->Click();
  // 14: Mozilla only when it is installed; otherwise the next save writes Internet Explorer.
  const int engine = s.LoadInt(L"RenderEngine", 0);
  // The built-in home page is a setting of its own, read and never written here.
  DefaultHome = s.LoadText(L"DefaultHome", L"about:blank");
  if (DefaultHome.empty() || DefaultHome.size() > kMaxAddressLength) DefaultHome = L"about:blank";
  MozillaHomeAddress = s.LoadText(L"MozillaHome", DefaultHome);
  if (MozillaHomeAddress.size() > kMaxAddressLength) MozillaHomeAddress = DefaultHome;
  const bool mozilla = m.miToolsMozilla->enabled && engine == 1;
  m.miToolsMozilla->checked = mozilla;
  m.miToolsInternetExplorer->checked = !mozilla;
  // 15: running the item closes every tab; while starting no new one is made.
  const int orient = s.LoadInt(L"TabOrient", 0);
  if (TMenuItem* tabs = m.MainMenu.FindByName(L"miViewTabOrientation")) {
    TMenuItem* chosen = tabs->items[std::size_t(orient >= 1 && orient <= 3 ? orient : 0)].get();
    if (chosen->on_click) chosen->Click();
    else for (auto& item : tabs->items) item->checked = item.get() == chosen;
  }
  // 16
  m.miViewPopupBlocker->checked = s.LoadBool(L"BlockPopups", true);
}

void TfmMain::SaveExplorerSettings() {
  TSettingsStore& s = *store_;
  TExplorerMenus& m = menus;
  s.SaveBool(L"ViewDefault", m.miViewStandardButtons->checked);
  s.SaveBool(L"ViewAddress", m.miViewAddress->checked);
  s.SaveBool(L"ViewWebNavigator", m.miViewWebStandardButtons->checked);
  s.SaveBool(L"ViewWebAddress", m.miViewWebAddress->checked);
  s.SaveBool(L"ViewWebBrowser", m.miViewWebBrowser->checked);
  s.SaveBool(L"ViewStatusBar", m.miViewStatusBar->checked);
  s.SaveBool(L"ViewFolders", m.miViewFolders->checked);
  s.SaveBool(L"ViewPreview", m.miViewPreview->checked);
  s.SaveBool(L"ViewFiles", m.miViewFiles->checked);
  // A minimized window reports its icon's position: its normal placement is what counts, and
  // one minimized from maximized is still a maximized window.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  GetWindowPlacement(hwnd(), &wp);
  const bool iconic = IsIconic(hwnd());
  const bool maximized = IsZoomed(hwnd()) || (iconic && (wp.flags & WPF_RESTORETOMAXIMIZED));
  if (!maximized) {
    RECT r;
    if (iconic) r = wp.rcNormalPosition;
    else GetWindowRect(hwnd(), &r);
    s.SaveInt(L"Left", r.left);
    s.SaveInt(L"Top", r.top);
    s.SaveInt(L"Height", r.bottom - r.top);
    s.SaveInt(L"Width", r.right - r.left);
  }
  s.SaveBool(L"WindowMaximized", maximized);
  s.SaveInt(L"LeftPaneWidth", LeftPaneWidth);
  s.SaveInt(L"LeftPaneTopHeight", LeftPaneTopHeight);
  s.SaveInt(L"ViewListStyle", m.miViewList->checked ? 3 : m.miViewDetails->checked ? 2 : m.miViewSmallIcons->checked ? 1 : 0);
  s.SaveBool(L"ViewOnTop", m.miViewAlwaysOnTop->checked);
  s.SaveBool(L"DisableScriptErrors", m.miViewDisableScriptErrors->checked);
  s.SaveBool(L"HotTracking", m.miViewHotTracking->checked);
  s.SaveInt(L"ViewUIStyle", m.miViewLayoutMyComputer->checked ? 3 : m.miViewLayoutExplorer->checked ? 2
                            : m.miViewLayoutCustom->checked ? 0 : 1);
  auto checked = [&](const wchar_t* name) {
    const TMenuItem* item = m.MainMenu.FindByName(name);
    return item && item->checked;
  };
  s.SaveInt(L"ViewWebPanel", checked(L"miViewWebFavorites") ? 3 : checked(L"miViewWebHistory") ? 2
                             : checked(L"miViewWebFolders") ? 1 : 0);
  s.SaveText(L"SnapBack", JumpBackAddress);
  s.SaveInt(L"WebPanelWidth", WebPanelWidth);
  s.SaveInt(L"RenderEngine", m.miToolsMozilla->checked ? 1 : 0);
  s.SaveInt(L"TabOrient", checked(L"miViewTabRight") ? 3 : checked(L"miViewTabLeft") ? 2
                          : checked(L"miViewTabBottom") ? 1 : 0);
  s.SaveBool(L"BlockPopups", m.miViewPopupBlocker->checked);
}

}  // namespace tolva
