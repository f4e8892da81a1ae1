// Web view figures: 100 tabs of the real web-browser control opened and closed (time per tab,
// USER and GDI objects against the count before), 100,000 key messages pumped with the keyboard
// hook against none, and the Links menu of a page with 10,000 anchors.
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "core/handles.h"
#include "fmMain.h"
#include "web/WebBrowserHost.h"
#include "web/WebView.h"
#include "web/test_engine.h"

using namespace tolva;
using Clock = std::chrono::steady_clock;

namespace {
void Pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

BOOL CALLBACK CountWindow(HWND h, LPARAM lp) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid == GetCurrentProcessId()) {
    ++*reinterpret_cast<int*>(lp);
    EnumChildWindows(h, &CountWindow, lp);
  }
  return TRUE;
}

int OwnWindows() {
  int n = 0;
  EnumWindows(&CountWindow, LPARAM(&n));
  return n;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Tabs() {
  // The control goes home for every new tab: home is a blank page here.
  quarnel::win::RegKey key;
  RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Internet Explorer\\Main", 0, nullptr, 0, KEY_ALL_ACCESS,
                  nullptr, key.put(), nullptr);
  wchar_t old[2048] = L"";
  DWORD size = sizeof(old);
  const bool had = RegGetValueW(key.get(), nullptr, L"Start Page", RRF_RT_REG_SZ, nullptr, old, &size) == ERROR_SUCCESS;
  RegSetValueExW(key.get(), L"Start Page", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"about:blank"), 24);
  {
    TfmMain form(std::make_unique<TRunSettings>(), web::BrowserEngineFactory());
    form.Show(SW_SHOWNORMAL);
    form.menus.miViewWebBrowser->Click();
    Pump();
    std::printf("tabs: window ready\n");
    if (!form.Web().ActiveEngine()) {
      std::printf("tabs: the web-browser control cannot be created here\n");
      return;
    }
    // Tabs that go to the home page, timed one by one: the control's own navigation is in it.
    for (int i = 0; i < 3; ++i) {
      const auto t0 = Clock::now();
      form.Web().TabCommand(web::kNewTab);
      const auto t1 = Clock::now();
      Pump();
      form.Web().TabCommand(web::kClose);
      Pump();
      std::printf("tab with home page: opened in %.0f ms, closed in %.0f ms\n", Ms(t1 - t0), Ms(Clock::now() - t1));
    }
    const DWORD user0 = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    const DWORD gdi0 = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const int windows0 = OwnWindows();
    const auto start = Clock::now();
    // The 100: the container's own cost, a tab with its control made, shown, and freed.
    for (int i = 0; i < 100; ++i) {
      form.Web().NewBrowser(true, false);
      Pump();
      form.Web().CloseActiveTab(true);
      Pump();
    }
    const double ms = Ms(Clock::now() - start);
    std::printf("tabs: 100 opened and closed (no home page) in %.0f ms, %.2f ms per tab\n", ms, ms / 100);
    std::printf("tabs: USER objects %lu -> %lu, GDI objects %lu -> %lu, own windows %d -> %d\n", user0,
                GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), gdi0,
                GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), windows0, OwnWindows());
  }
  if (had) RegSetValueExW(key.get(), L"Start Page", 0, REG_SZ, reinterpret_cast<const BYTE*>(old), DWORD((wcslen(old) + 1) * 2));
  else RegDeleteValueW(key.get(), L"Start Page");
}

void HookAndLinks() {
  TfmMain form(std::make_unique<TRunSettings>(), web::TTestEngine::Factory());
  form.Show(SW_SHOWNORMAL);
  form.menus.miViewWebBrowser->Click();
  Pump();
  web::TWebView& view = form.Web();
  // Keys for a window that is not the page, as most keys are.
  HWND target = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, form.hwnd(), nullptr, nullptr, nullptr);
  auto run = [&] {
    const auto start = Clock::now();
    for (int block = 0; block < 100; ++block) {
      for (int i = 0; i < 1000; ++i) PostMessageW(target, WM_KEYDOWN, 'A', 1);
      Pump();
    }
    return Ms(Clock::now() - start);
  };
  // An empty hook of the same kind shows what any such hook costs here.
  struct Empty {
    static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) { return CallNextHookEx(nullptr, code, wp, lp); }
  };
  view.DetachHook();
  const double without = run();
  HHOOK empty = SetWindowsHookExW(WH_GETMESSAGE, &Empty::Proc, nullptr, GetCurrentThreadId());
  const double bare = run();
  UnhookWindowsHookEx(empty);
  view.AttachHook();
  const double with = run();
  std::printf("hook: 100,000 key messages %.0f ms with the hook, %.0f ms with an empty hook, %.0f ms without; "
              "ratio %.2f to none, %.2f to the empty hook\n", with, bare, without, with / without, with / bare);

  auto& page = static_cast<web::TTestEngine&>(*view.ActiveEngine());
  for (int i = 0; i < 10000; ++i)
    page.links.push_back({L"Anchor number " + std::to_wstring(i), L"http://127.0.0.1:9/page/" + std::to_wstring(i)});
  HMENU menu = CreatePopupMenu();
  const auto start = Clock::now();
  const int n = view.FillLinks(menu);
  std::printf("links: %d entries built in %.0f ms\n", n, Ms(Clock::now() - start));
  DestroyMenu(menu);
  DestroyWindow(target);
}
}  // namespace

int wmain() {
  setvbuf(stdout, nullptr, _IONBF, 0);
  OleInitialize(nullptr);
  Tabs();
  HookAndLinks();
  OleUninitialize();
  return 0;
}
