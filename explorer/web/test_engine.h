#pragma once
// A scripted engine behind the seam, for the tests and the benchmark: a real child window, a
// record of what was asked of it, and reports fired on demand the way the real control fires
// them. The Mozilla kind reports forward as command 2 and back as command 1.
#include <string>
#include <vector>

#include "web/WebEngine.h"

namespace tolva::web {

class TTestEngine : public TWebEngine {
 public:
  TTestEngine(EngineKind kind, HWND parent, TWebEvents& events);
  ~TTestEngine() override;

  // Every engine made by TestEngineFactory, in creation order, while it lives.
  static std::vector<TTestEngine*>& Live();
  static TWebEngineFactory Factory();

  HWND Window() const override { return window_; }
  void SetBounds(const RECT& r) override;
  bool Navigate(const std::wstring& url) override;
  bool GoBack() override { calls.push_back(L"Back"); return !fail_back; }
  bool GoForward() override { calls.push_back(L"Forward"); return true; }
  bool GoHome() override;
  bool GoSearch() override { calls.push_back(L"Search"); return true; }
  bool Stop() override { calls.push_back(L"Stop"); return true; }
  bool Refresh() override { calls.push_back(L"Refresh"); return true; }
  std::wstring LocationURL() override { return url; }
  std::wstring LocationName() override { return title; }
  long ReadyState() override { return ready_state; }
  bool Busy() override { return busy; }
  bool PrintSupported() override { return print_supported; }
  bool CommandAvailable(OLECMDID) override { return command_available; }
  bool Exec(OLECMDID command, OLECMDEXECOPT option, const std::wstring& argument) override;
  bool ExecBrowserCommand(BrowserCommand command) override;
  bool SetOffline(bool on) override { offline = on; calls.push_back(on ? L"Offline on" : L"Offline off"); return true; }
  std::vector<TLink> Links() override { return links; }
  int FindAndHighlight(const std::wstring& text, int limit) override;
  bool OfferDialogMessage(MSG& msg) override;
  bool TranslateKey(MSG& msg) override;
  IDispatch* Application() override { return nullptr; }

  // Reports, as the control sends them.
  void FireBack(bool enabled);     // command 2 (Internet Explorer) or 1 (Mozilla)
  void FireForward(bool enabled);  // command 1 (Internet Explorer) or 2 (Mozilla)
  void FireTitle(const std::wstring& text) { events_.TitleChange(*this, text); }
  void FireProgress(long progress, long maximum) { events_.ProgressChange(*this, progress, maximum); }
  void FireBeforeNavigate(const std::wstring& target, const std::wstring& frame = {}) {
    events_.BeforeNavigate(*this, target, frame);
  }
  // Answers whether the window was cancelled; `taken` gets the engine given the new page.
  bool FireNewWindow(TWebEngine** taken = nullptr);
  bool FireWindowClosing();
  void FireDocumentComplete() { events_.DocumentComplete(*this, true); }
  TWebEvents& Events() { return events_; }

  // Scripted state.
  std::wstring url, title;
  long ready_state = 4;
  bool busy = false, print_supported = true, command_available = true, fail_back = false, offline = false;
  std::vector<TLink> links;
  // The page's text, searched by FindAndHighlight.
  std::wstring page_text;
  static std::wstring home;  // where GoHome goes

  // What was asked.
  std::vector<std::wstring> navigations, calls;
  std::vector<MSG> offered, translated;

 private:
  TWebEvents& events_;
  HWND window_{};
};

}  // namespace tolva::web
