/*
 * An engine for tests: each instance makes a plain child window of a class registered once,
 * records what it is asked to do in public lists, and changes nothing else. Navigate and GoHome
 * report BeforeNavigate to the events object and then set url. The Fire methods raise the reports
 * the real engines send, so a test can drive the web view through them. Live lists every engine
 * now alive, in creation order.
 */
#include "web/test_engine.h"

#include <algorithm>

namespace tolva::web {

// GoHome navigates here, so changing it changes the home of every engine.
std::wstring TTestEngine::home = L"about:blank";

namespace {
constexpr wchar_t kClass[] = L"TolvaTestEngine";
ATOM RegisterEngineClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kClass;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  return RegisterClassW(&wc);
}
}  // namespace

// The constructor adds each engine and the destructor removes it, so the list holds only engines
// not yet destroyed.
std::vector<TTestEngine*>& TTestEngine::Live() {
  static std::vector<TTestEngine*> live;
  return live;
}

TWebEngineFactory TTestEngine::Factory() {
  return [](EngineKind kind, HWND parent, TWebEvents& events) -> std::unique_ptr<TWebEngine> {
    return std::make_unique<TTestEngine>(kind, parent, events);
  };
}

TTestEngine::TTestEngine(EngineKind kind, HWND parent, TWebEvents& events) : TWebEngine(kind), events_(events) {
  // A local static, so the class is registered on the first construction only.
  static const ATOM atom = RegisterEngineClass();
  (void)atom;
  window_ = CreateWindowExW(0, kClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, parent, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  Live().push_back(this);
}

TTestEngine::~TTestEngine() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (window_) DestroyWindow(window_);
}

void TTestEngine::SetBounds(const RECT& r) { MoveWindow(window_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }

bool TTestEngine::Navigate(const std::wstring& target) {
  navigations.push_back(target);
  // Reported before url changes, so the handler still sees the previous address.
  events_.BeforeNavigate(*this, target, L"");
  url = target;
  return true;
}

bool TTestEngine::GoHome() {
  calls.push_back(L"Home");
  return Navigate(home);
}

bool TTestEngine::Exec(OLECMDID command, OLECMDEXECOPT option, const std::wstring& argument) {
  calls.push_back(L"Exec " + std::to_wstring(int(command)) + L" " + std::to_wstring(int(option)) +
                  (argument.empty() ? L"" : L" " + argument));
  return true;
}

bool TTestEngine::ExecBrowserCommand(BrowserCommand command) {
  calls.push_back(L"Browser " + std::to_wstring(int(command)));
  return true;
}

int TTestEngine::FindAndHighlight(const std::wstring& text, int limit) {
  calls.push_back(L"Find " + text);
  int hits = 0;
  // Counts non-overlapping hits up to limit: "ab ab ab" with "ab" and limit 2 answers 2.
  for (auto at = page_text.find(text); at != std::wstring::npos && hits < limit; at = page_text.find(text, at + text.size()))
    ++hits;
  return hits;
}

bool TTestEngine::OfferDialogMessage(MSG& msg) {
  // Takes only messages for the engine's window or its children; all others go on to the caller.
  if (msg.hwnd != window_ && !IsChild(window_, msg.hwnd)) return false;
  offered.push_back(msg);
  return true;
}

bool TTestEngine::TranslateKey(MSG& msg) {
  translated.push_back(msg);
  // Answers false, so every key is recorded and then still handled as usual.
  return false;
}

void TTestEngine::FireBack(bool enabled) {
  // Mozilla reports Back as command 1 and the other engine as 2; FireForward swaps them.
  events_.CommandStateChange(*this, Kind() == EngineKind::Mozilla ? 1 : 2, enabled);
}

void TTestEngine::FireForward(bool enabled) {
  events_.CommandStateChange(*this, Kind() == EngineKind::Mozilla ? 2 : 1, enabled);
}

bool TTestEngine::FireNewWindow(TWebEngine** taken) {
  bool cancel = false;
  TWebEngine* engine = events_.NewWindow(*this, cancel);
  if (taken) *taken = engine;
  return cancel;
}

bool TTestEngine::FireWindowClosing() {
  bool cancel = false;
  events_.WindowClosing(*this, cancel);
  return cancel;
}

}  // namespace tolva::web
