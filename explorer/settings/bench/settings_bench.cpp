// Favorites and history benchmark: a view switch with 5,000 favorites in 100 folders, with hints
// read when shown against hints read while building; and the history list from 10,000 entries.
// Prints the figures; takes no arguments.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "fmMain.h"
#include "settings/Favorites.h"
#include "settings/WebPanels.h"
#include "web/test_engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds since `since` on the steady clock, kept as a fraction so that short steps
// do not round to zero.
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// Dispatches every message already queued for this thread and returns once the queue is empty; it
// never waits, so anything posted after it returns is left for the next call.
void Drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// A history source of `n` fixed addresses. The index `(i * 7919) % n` scatters the numbers so the
// list does not arrive sorted; for n = 10,000 the multiplier shares no factor with n, so each
// number 0..9,999 appears once (i = 1 gives 7919, i = 2 gives 15838 % 10000 = 5838).
class THistoryList : public tolva::THistorySource {
 public:
  explicit THistoryList(int n) {
    for (int i = 0; i < n; ++i) entries_.push_back(L"http://127.0.0.1:9/page/" + std::to_wstring((i * 7919) % n));
  }
  // The prefix argument is ignored: every entry goes to `each` in stored order, and the call
  // always reports success.
  bool Enumerate(const std::wstring&, const std::function<void(const std::wstring&)>& each) override {
    for (const auto& e : entries_) each(e);
    return true;
  }
  // Accepts and discards the address, so the list never grows.
  bool Add(const std::wstring&) override { return true; }

 private:
  std::vector<std::wstring> entries_;
};

// Takes the samples by value so sorting leaves the caller's vector alone; with five samples index
// 2 is the middle one. Needs at least one sample.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

// Writes 5,000 shortcut files into a temporary folder named after the process id, so parallel runs
// do not share it. It times view switches with and without the Favorites menu, then history
// rebuilds, and finally deletes the folder.
int wmain() {
  // OLE is set up on this thread before any window or shell call and torn down just before
  // returning.
  OleInitialize(nullptr);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring root = std::wstring(temp) + L"tolva favorites bench " + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(root.c_str(), nullptr);
  for (int f = 0; f < 100; ++f) {
    const std::wstring folder = root + L"\\folder " + std::to_wstring(f);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 0; i < 50; ++i)
      WritePrivateProfileStringW(L"InternetShortcut", L"URL",
                                 (L"http://127.0.0.1:9/" + std::to_wstring(f) + L"/" + std::to_wstring(i)).c_str(),
                                 (folder + L"\\favorite " + std::to_wstring(i) + L".url").c_str());
  }
  {
    // The form lives in this inner scope, so it is destroyed before the temporary folder is
    // deleted below.
    tolva::TfmMain form(std::make_unique<tolva::TRunSettings>(), tolva::web::TTestEngine::Factory());
    form.Show(SW_SHOWNORMAL);
    Drain();
    form.Favorites->SetPrivateFolder(root);
    // One switch to the web view and back to the file view, and the Favorites menu opened.
    auto switch_and_open = [&](bool eager) {
      // EagerHints picks whether the menu's hints are read while it is built (true) or only when
      // shown (false); each round sets it afresh.
      form.Favorites->EagerHints = eager;
      const auto t = Clock::now();
      form.menus.miViewWebBrowser->Click();
      form.Favorites->EnsureBuilt();
      form.menus.miViewWebBrowser->Click();
      form.Favorites->EnsureBuilt();
      return Ms(t);
    };
    auto switch_only = [&] {
      const auto t = Clock::now();
      form.menus.miViewWebBrowser->Click();
      form.menus.miViewWebBrowser->Click();
      return Ms(t);
    };
    {
      // Where the time of one round goes.
      auto t = Clock::now();
      // The first round is timed step by step before the loop, so its figures include whatever the
      // first build of each menu costs.
      form.menus.miViewWebBrowser->Click();
      const double to_web = Ms(t);
      t = Clock::now();
      form.Favorites->EnsureBuilt();
      const double web_menu = Ms(t);
      t = Clock::now();
      form.menus.miViewWebBrowser->Click();
      const double to_file = Ms(t);
      t = Clock::now();
      form.Favorites->EnsureBuilt();
      const double file_menu = Ms(t);
      std::printf("one round: to web %.1f ms, its menu %.1f ms, to files %.1f ms, the 5,000-entry menu %.1f ms\n",
                  to_web, web_menu, to_file, file_menu);
    }
    std::vector<double> lazy, eager, bare;
    // The three kinds of round alternate within each pass, so drift over time touches all three
    // alike. The Drain between passes handles leftover messages outside any timed span.
    for (int round = 0; round < 5; ++round) {
      lazy.push_back(switch_and_open(false));
      eager.push_back(switch_and_open(true));
      bare.push_back(switch_only());
      Drain();
    }
    std::printf("favorites: 5,000 shortcuts in 100 folders\n");
    std::printf("  two view switches, menu not opened:        %8.1f ms (median of 5)\n", Median(bare));
    std::printf("  two switches, menu built, hints when shown: %8.1f ms\n", Median(lazy));
    std::printf("  two switches, menu built, hints read eagerly:%7.1f ms\n", Median(eager));
    // The count covers every round so far, lazy and eager alike.
    std::printf("  shortcut files read so far: %d\n", form.Favorites->FilesRead);

    // Every earlier round clicked the view item an even number of times, so this one click leaves
    // the form in the other view from the one it started in, ready for the History panel.
    form.menus.miViewWebBrowser->Click();
    // The source is replaced before History is chosen, so the panel's first fill already reads the
    // 10,000 generated entries.
    form.WebPanels->SetHistorySource(std::make_unique<THistoryList>(10000));
    form.menus.MainMenu.FindByName(L"miViewWebHistory")->Click();
    Drain();
    {
      // The store's part: the entries read and sorted, without the tree.
      THistoryList list(10000);
      // A baseline outside the tree: the same entries read and sorted by case-insensitive ordinal
      // comparison (the TRUE argument). Subtracting it from the rebuild time gives the tree's
      // share.
      const auto t = Clock::now();
      std::vector<std::wstring> all;
      list.Enumerate(L"http://", [&](const std::wstring& a) { all.push_back(a); });
      std::sort(all.begin(), all.end(), [](const std::wstring& a, const std::wstring& b) {
              return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_LESS_THAN;
            });
      std::printf("history: 10,000 entries read and sorted alone:  %6.1f ms\n", Ms(t));
    }
    std::vector<double> history;
    for (int round = 0; round < 5; ++round) {
      const auto t = Clock::now();
      // History is shown at this point, so each call reads the whole list again.
      form.WebPanels->UrlHistoryRebuild();
      history.push_back(Ms(t));
    }
    // The count is of every item in the tree control after the last rebuild.
    std::printf("history: 10,000 entries, list rebuilt:       %8.1f ms (median of 5), %u items\n", Median(history),
                unsigned(TreeView_GetCount(form.WebPanels->tv->hwnd())));
  }
  // pFrom must end in two null characters: the appended L'\0' plus the string's own terminator
  // give them. The flags delete the whole tree without prompts, error boxes or progress window.
  SHFILEOPSTRUCTW op{};
  std::wstring from = root + L'\0';
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&op);
  OleUninitialize();
  return 0;
}
