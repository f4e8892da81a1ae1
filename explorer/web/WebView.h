#pragma once
// The web view of the explorer: the page control `pc` whose every tab holds one engine, the
// web bars, the address and search boxes, the web commands, the tab pop-up with its Links, the
// keyboard hook and the rule for the engine's dialogs. The main window owns one and hands it
// the messages that concern it.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Panels.h"
#include "menu_model.h"
#include "web/WebEngine.h"

namespace tolva {
class TfmMain;
}

namespace tolva::web {

struct TWebTab {
  HWND page{};
  std::unique_ptr<TWebEngine> engine;
  // Names the engine now in the tab, never another one: a new engine, even at the same address,
  // gets the next number.
  std::uint64_t serial = 0;
  // What this tab's own engine last reported for Back and Forward.
  bool back = false, forward = false;
  std::wstring title, caption;
};

// Ids of the web bars' own buttons and boxes.
enum WebControlId : UINT {
  idpnAddress = 400, idtbWebGo, idpnGoogle, idimgGoogle, idedSearch, idimgGoogleClear,
  pbWebGo = 420, pbSnapBack, pbWebGoTab,
};

// Tab commands (the Tags of popTab).
enum TabCode { kNewTab = 100, kRefreshAll = 200, kReFresh = 300, kClose = 400, kCloseAll = 500,
               kCloseAllInvisible = 600, kDuplicate = 700 };

// Installed in the system: the Mozilla control's server file exists.
bool IsMozillaAvailable();
// Starts the machine's default client of `kind` ("News", "Contacts", "Internet Call").
bool LaunchDefaultClient(const std::wstring& kind);

class TWebView : public TWebEvents {
 public:
  TWebView(TfmMain& fm, TWebEngineFactory factory);
  ~TWebView() override;

  // Window creation: bars, typed addresses, tab orientation and the first tab.
  void Start(bool go_home);

  // Outside addresses: settings with defaults, only read.
  std::wstring SearchServiceAddress, ChannelGuideAddress, MozillaDownloadAddress, UpdateAddress;

  EngineKind Engine() const;
  int TabCount() const { return int(tabs_.size()); }
  int ActiveIndex() const;
  TWebTab& Tab(int index) { return *tabs_[std::size_t(index)]; }
  TWebEngine* ActiveEngine();
  // Selects a tab as a click on it does.
  void SelectTab(int index);
  std::wstring ActiveTitle();
  std::wstring StripHint() const { return strip_hint_; }
  std::wstring AddressText() const;
  std::vector<std::wstring> AddressList() const;

  void NewBrowser(bool new_tab, bool go_home);
  void CloseActiveTab(bool announce);
  void OpenAddress(const std::wstring& address);
  void UpdateWebCommands();
  void TabCommand(int code);
  void TabPopupOpening();
  // Fills the Links sub-menu from the active page; answers the number of entries.
  int FillLinks(HMENU menu);
  void SetOrientation(int code);
  void SwitchEngine(EngineKind kind);
  void ShowBrowserWindow(int kind);  // 0 source, 1 about, 2 cache
  void HomeClick();
  void StopClick();

  // The address and search boxes.
  void AddressEnter(bool ctrl);
  void GoToTypedAddress();
  void SearchEnter(bool ctrl);
  void LayoutWebBar();

  // Main-window messages that concern the web view; each answers whether it took the message.
  bool OnCommand(WPARAM wp, LPARAM lp);
  bool OnNotify(NMHDR* hdr, LRESULT& result);
  bool RunCommand(UINT id);
  bool OnInitMenuPopup(HMENU menu);
  void FormKeyUp(WORD key, HWND focus);
  void MainDeactivated(HWND gaining);
  void Closing();
  // The keyboard hook (one per process, on this thread).
  void AttachHook();
  void DetachHook();
  bool HookAttached() const { return hook_ != nullptr; }
  void FilterMessage(MSG& msg);

  // The engine's reports.
  void BeforeNavigate(TWebEngine& sender, const std::wstring& url, const std::wstring& frame) override;
  void CommandStateChange(TWebEngine& sender, long command, bool enabled) override;
  void DocumentComplete(TWebEngine& sender, bool top_level) override;
  TWebEngine* NewWindow(TWebEngine& sender, bool& cancel) override;
  void ProgressChange(TWebEngine& sender, long progress, long maximum) override;
  void StatusTextChange(TWebEngine& sender, const std::wstring& text) override;
  void TitleChange(TWebEngine& sender, const std::wstring& text) override;
  void DownloadBegin(TWebEngine& sender) override;
  void DownloadComplete(TWebEngine& sender) override;
  void WindowClosing(TWebEngine& sender, bool& cancel) override;
  void NavigateError(TWebEngine&, const std::wstring&, long) override {}

  TMenuTree popTab;
  TMenuItem *ptNewTab{}, *ptLinks{}, *ptDuplicate{}, *ptRefreshAll{}, *ptReFresh{}, *ptCloseAll{},
      *ptCloseAllInvisible{}, *ptClose{};
  HWND pc{}, tbWebGo{}, edSearch{}, pnAddress{}, imgGoogle{}, imgGoogleClear{};
  std::unique_ptr<TDCPanel> pnGoogle;
  bool UrlTyped = false, ScriptNavigation = false, ClosingTab = false;
  // Where "Open File..." asks for its file; replaced in tests.
  std::function<std::optional<std::wstring>()> ask_open_file;
  // The hits of the last Find and Highlight.
  int LastHighlightCount = 0;

 private:
  TMenuItem* M(const wchar_t* name) const;
  TWebTab* TabOf(const TWebEngine& engine);
  int IndexOf(const TWebEngine& engine) const;
  void WireCommands();
  void CreateBars();
  void ShowPages();
  void LayoutPages();
  void TabChanged();
  void SetAddressText(const std::wstring& text);
  void LoadTypedUrlList();
  void OpenLocation();
  void OpenFile();
  void FindAndHighlight();
  void Exec(OLECMDID command, OLECMDEXECOPT option, const std::wstring& argument = {});
  bool MozillaBusy();
  void SendLink();
  void ShowTabPopup(POINT at);
  void UpdateStripHint(POINT at);
  // Closes the tabs whose scripts asked to close since the last call.
  void CloseScriptTabs();
  // The engine chosen could not be made and `made` was made in its place.
  void FollowMadeEngine(EngineKind made);
  void TellEngineReplaced();
  void SetEnabled(TMenuItem* item, bool enabled, HWND bar = nullptr);
  static LRESULT CALLBACK PageControlProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK GetMessageProc(int code, WPARAM wp, LPARAM lp);

  TfmMain& fm_;
  TWebEngineFactory factory_;
  std::vector<std::unique_ptr<TWebTab>> tabs_;
  std::vector<std::wstring> typed_;
  std::vector<std::wstring> link_hrefs_;
  HMENU links_menu_{};
  std::wstring strip_hint_, tip_text_;
  HHOOK hook_{};
  std::uint64_t next_serial_ = 1;
  bool told_engine_replaced_ = false;
  // Engines whose scripts asked to close their tab, by serial, until the posted close runs.
  std::vector<std::uint64_t> script_closes_;
};

}  // namespace tolva::web
