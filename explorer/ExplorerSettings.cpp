// Reading and writing the explorer's persisted choices, in the order the window relies on:
// several check marks are set to the opposite of the stored value and their command is run
// afterwards, which toggles the mark back and applies the visible state in one go.
#include "ExplorerSettings.h"

#include "fmMain.h"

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

void TfmMain::LoadExplorerSettings() {
  TSettingsStore& s = *store_;
  TExplorerMenus& m = menus;
  m.miViewStandardButtons->checked = s.LoadBool(L"ViewDefault", true);
  m.miViewAddress->checked = s.LoadBool(L"ViewAddress", true);
  m.miViewWebStandardButtons->checked = s.LoadBool(L"ViewWebNavigator", true);
  m.miViewWebAddress->checked = s.LoadBool(L"ViewWebAddress", true);
  m.miViewStatusBar->checked = !s.LoadBool(L"ViewStatusBar", true);
  m.miViewFolders->checked = !s.LoadBool(L"ViewFolders", true);
  m.miViewPreview->checked = !s.LoadBool(L"ViewPreview", true);
  m.miViewFiles->checked = !s.LoadBool(L"ViewFiles", true);
  m.miViewWebBrowser->checked = !s.LoadBool(L"ViewWebBrowser", false);
  if (s.LoadBool(L"WindowMaximized", false)) {
    ShowWindow(hwnd(), SW_MAXIMIZE);
  } else {
    const int left = s.LoadInt(L"Left", DesignedLayout::Left), top = s.LoadInt(L"Top", DesignedLayout::Top);
    const int height = s.LoadInt(L"Height", DesignedLayout::Height), width = s.LoadInt(L"Width", DesignedLayout::Width);
    MoveWindow(hwnd(), left, top, width, height, TRUE);
  }
  LeftPaneWidth = s.LoadInt(L"LeftPaneWidth", DesignedLayout::LeftPaneWidth);
  LeftPaneTopHeight = s.LoadInt(L"LeftPaneTopHeight", DesignedLayout::LeftPaneTopHeight);
  const int style = s.LoadInt(L"ViewListStyle", 0);
  // Stored: 0 Icons, 1 Small Icons, 2 Details, 3 List.
  ViewStyleClick(style == 1 ? 1 : style == 2 ? 3 : style == 3 ? 2 : 0);
  m.miViewAlwaysOnTop->checked = !s.LoadBool(L"ViewOnTop", false);
  m.miViewDisableScriptErrors->checked = s.LoadBool(L"DisableScriptErrors", true);
  m.miViewHotTracking->checked = !s.LoadBool(L"HotTracking", false);
  JumpBackAddress = s.LoadText(L"SnapBack", L"");
  WebPanelWidth = s.LoadInt(L"WebPanelWidth", 152);
  m.miViewFolders->Click();
  m.miViewPreview->Click();
  m.miViewFiles->Click();
  const int ui = s.LoadInt(L"ViewUIStyle", 1);
  LayoutModeClick(ui == 0 ? m.miViewLayoutCustom : ui == 2 ? m.miViewLayoutExplorer
                  : ui == 3 ? m.miViewLayoutMyComputer : m.miViewLayoutDefault);
  // The web side panel stays hidden until it exists; ViewWebPanel is kept for it.
  m.miViewStatusBar->Click();
  m.miViewAlwaysOnTop->Click();
  m.miViewHotTracking->Click();
  const int engine = s.LoadInt(L"RenderEngine", 0);
  MozillaHomeAddress = s.LoadText(L"MozillaHome", DefaultHome);
  const bool mozilla = m.miToolsMozilla->enabled && engine == 1;
  m.miToolsMozilla->checked = mozilla;
  m.miToolsInternetExplorer->checked = !mozilla;
  const int orient = s.LoadInt(L"TabOrient", 0);
  if (TMenuItem* tabs = m.MainMenu.FindByName(L"miViewTabOrientation"))
    for (std::size_t k = 0; k < tabs->items.size(); ++k) tabs->items[k]->checked = int(k) == (orient >= 1 && orient <= 3 ? orient : 0);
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
  const bool maximized = IsZoomed(hwnd());
  if (!maximized) {
    RECT r;
    GetWindowRect(hwnd(), &r);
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
  s.SaveInt(L"ViewWebPanel", 0);
  s.SaveText(L"SnapBack", JumpBackAddress);
  s.SaveInt(L"WebPanelWidth", WebPanelWidth);
  s.SaveInt(L"RenderEngine", m.miToolsMozilla->checked ? 1 : 0);
  int orient = 0;
  if (TMenuItem* tabs = m.MainMenu.FindByName(L"miViewTabOrientation"))
    for (std::size_t k = 0; k < tabs->items.size(); ++k)
      if (tabs->items[k]->checked) orient = int(k);
  s.SaveInt(L"TabOrient", orient);
  s.SaveBool(L"BlockPopups", m.miViewPopupBlocker->checked);
}

}  // namespace tolva
