#pragma once
// TWebEngine: the one place that knows a browser engine. Every tab owns one; the tab set, the
// commands and the keyboard hook talk only to this interface, so they run the same over the
// real web-browser control and over the scripted engine the tests use.
#include <windows.h>
#include <docobj.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolva::web {

enum class EngineKind { InternetExplorer = 0, Mozilla = 1 };

// The class id of the Mozilla control, as registered by its installer.
inline constexpr wchar_t kMozillaClassId[] = L"{1339B54C-3453-11D2-93B9-000000000000}";

struct TLink {
  std::wstring text;  // inner text of the anchor
  std::wstring href;
};

// Commands of the engine's own command group (CGID_IWebBrowser).
enum BrowserCommand : DWORD { kBrowserFind = 1, kBrowserViewSource = 2, kBrowserOptions = 3 };

class TWebEngine;

// What an engine reports. Every report names the engine it comes from, so a report of a
// background tab is never mistaken for one of the active tab.
class TWebEvents {
 public:
  virtual ~TWebEvents() = default;
  virtual void BeforeNavigate(TWebEngine& sender, const std::wstring& url, const std::wstring& frame) = 0;
  virtual void CommandStateChange(TWebEngine& sender, long command, bool enabled) = 0;
  virtual void DocumentComplete(TWebEngine& sender, bool top_level) = 0;
  // Answers the engine that takes the new page, or null to let the engine open its own window;
  // `cancel` suppresses the window altogether.
  virtual TWebEngine* NewWindow(TWebEngine& sender, bool& cancel) = 0;
  virtual void ProgressChange(TWebEngine& sender, long progress, long maximum) = 0;
  virtual void StatusTextChange(TWebEngine& sender, const std::wstring& text) = 0;
  virtual void TitleChange(TWebEngine& sender, const std::wstring& text) = 0;
  virtual void DownloadBegin(TWebEngine& sender) = 0;
  virtual void DownloadComplete(TWebEngine& sender) = 0;
  // A script closes its window; `cancel` keeps the engine from closing it itself.
  virtual void WindowClosing(TWebEngine& sender, bool& cancel) = 0;
  virtual void NavigateError(TWebEngine& sender, const std::wstring& url, long status) = 0;
};

class TWebEngine {
 public:
  explicit TWebEngine(EngineKind kind) : kind_(kind) {}
  virtual ~TWebEngine() = default;
  TWebEngine(const TWebEngine&) = delete;
  TWebEngine& operator=(const TWebEngine&) = delete;

  EngineKind Kind() const { return kind_; }
  // The window the control lives in (keys for the page go to it or its children).
  virtual HWND Window() const = 0;
  virtual void SetBounds(const RECT& r) = 0;

  virtual bool Navigate(const std::wstring& url) = 0;
  virtual bool GoBack() = 0;
  virtual bool GoForward() = 0;
  // The system's own home page.
  virtual bool GoHome() = 0;
  virtual bool GoSearch() = 0;
  virtual bool Stop() = 0;
  virtual bool Refresh() = 0;

  virtual std::wstring LocationURL() = 0;
  virtual std::wstring LocationName() = 0;
  virtual long ReadyState() = 0;  // READYSTATE_*; 4 = complete
  virtual bool Busy() = 0;
  // The page answers "queryCommandSupported" of "Print" with true.
  virtual bool PrintSupported() = 0;
  // The engine reports the command available (QueryStatus).
  virtual bool CommandAvailable(OLECMDID command) = 0;
  virtual bool Exec(OLECMDID command, OLECMDEXECOPT option, const std::wstring& argument = {}) = 0;
  virtual bool ExecBrowserCommand(BrowserCommand command) = 0;
  virtual bool SetOffline(bool offline) = 0;

  // The anchors of the page in document order.
  virtual std::vector<TLink> Links() = 0;
  // Wraps every occurrence of `text` in a highlighting span, at most `limit`; answers the count.
  virtual int FindAndHighlight(const std::wstring& text, int limit) = 0;

  // Offers a message to the dialog-message processing of the control's window.
  virtual bool OfferDialogMessage(MSG& msg) = 0;
  // Offers a key to the control's in-place active object, taken from the control now.
  virtual bool TranslateKey(MSG& msg) = 0;

  // The automation object handed back to the engine as the window for a new page (a new
  // reference), or null.
  virtual IDispatch* Application() = 0;

 private:
  EngineKind kind_;
};

// Makes the engine of a new tab inside `parent`.
using TWebEngineFactory = std::function<std::unique_ptr<TWebEngine>(EngineKind kind, HWND parent, TWebEvents& events)>;

}  // namespace tolva::web
