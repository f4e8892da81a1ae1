// Opens a folder of 10,000 files in the real main window and reports how long the first screen
// of items takes; then, in each view style, how long the switch to it, a page down, a jump to
// the end, a resize of the window and a re-read of the folder take, each until redrawn. Beside
// each figure, in the same rounds and alternating with Tolva, the same step in a bare virtual
// list view of the same items (bench/bare_list.h) and the enumeration floor (one pass over the
// directory); the aim for each step is 1.5 times the bare list plus the floor.
//
//   tolva_bench [files (10000)] [folders (2000)] [rounds (3)]
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bare_list.h"
#include "bench/load_average.h"
#include "fmMain.h"

namespace {
double Ms(LARGE_INTEGER a, LARGE_INTEGER b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}
LARGE_INTEGER Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}
void Drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}
template <typename F>
double Timed(F&& step) {
  const LARGE_INTEGER a = Now();
  step();
  return Ms(a, Now());
}
// "<folder>\\<stem><i, five digits><ending>"
std::wstring Numbered(const std::wstring& folder, const wchar_t* stem, int i, const wchar_t* ending = L"") {
  wchar_t digits[16];
  swprintf(digits, 16, L"%05d", i);
  return folder + L"\\" + stem + digits + ending;
}
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
// One step's runs for Tolva and for the bare list.
struct Pair {
  std::vector<double> tolva, bare;
};
void Compare(const char* what, const Pair& p, double floor) {
  const double t = Median(p.tolva), b = Median(p.bare), aim = 1.5 * b + floor;
  std::printf("%-26s %8.0f %8.0f %8.0f %8.2f  %s\n", what, t, b, aim, b > 0 ? t / b : 0.0,
              t <= aim ? "within" : "over");
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int files = argc > 1 ? _wtoi(argv[1]) : 10000;
  const int folders = argc > 2 ? _wtoi(argv[2]) : 2000;
  const int rounds = argc > 3 ? std::max(1, _wtoi(argv[3])) : 3;
  OleInitialize(nullptr);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tolva-bench-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring empty = folder + L"-empty";
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW(empty.c_str(), nullptr);
  for (int i = 0; i < files; ++i)
    CloseHandle(CreateFileW(Numbered(folder, L"file", i, L".txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                            nullptr));
  const std::wstring tree_folder = folder + L"-folders";
  CreateDirectoryW(tree_folder.c_str(), nullptr);
  for (int i = 0; i < folders; ++i) CreateDirectoryW(Numbered(tree_folder, L"folder", i).c_str(), nullptr);
  std::printf("load before: %s\n", tolva::bench::LoadAverage().c_str());

  static const char* const kNames[4] = {"Icons", "Small Icons", "List", "Details"};
  static const DWORD kBareStyles[4] = {LVS_ICON, LVS_SMALLICON, LVS_LIST, LVS_REPORT};
  struct Figures { Pair show, resize, reread; std::vector<double> page, end, f5; } per_style[4];
  Pair first;
  std::vector<double> scan;
  double open_folders = 0, expand_folders = 0, select_all = 0, reread_selected = 0;
  int selected_after = 0, count = 0, bare_count = 0;
  {
    tolva::TfmMain form;
    form.Show(SW_SHOWNORMAL);
    Drain();
    HWND list = form.lv2->hwnd();
    RECT client;
    GetClientRect(list, &client);
    tolva::bench::BareList bare(client.right, client.bottom);
    Drain();
    tolva::TMenuItem* styles[4] = {form.menus.miViewIcons, form.menus.miViewSmallIcons, form.menus.miViewList,
                                   form.menus.miViewDetails};
    for (int round = 0; round < rounds; ++round) {
      // The first screen: Tolva from an empty folder to the full one; the bare list handed the
      // items it holds; the floor reads them.
      styles[0]->Click();
      form.nav.BrowsePath(empty);
      bare.SetView(LVS_ICON);
      Drain();
      scan.push_back(Timed([&] { bare.ReadFolder(folder); }));
      first.bare.push_back(Timed([&] { bare.Show(); }));
      first.tolva.push_back(Timed([&] {
        form.nav.BrowsePath(folder);
        UpdateWindow(form.hwnd());
        RedrawWindow(list, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      }));
      count = form.lv2->Count();
      bare_count = bare.Count();
      Drain();
      // Each style: switching to it, a page down, a jump to the end, a resize of the window and a
      // re-read of the folder (the list alone, then the whole F5).
      // Icons last, so that its switch comes from another style.
      for (int k : {1, 2, 3, 0}) {
        Figures& f = per_style[k];
        f.show.tolva.push_back(Timed([&] {
          styles[k]->Click();
          UpdateWindow(list);
        }));
        f.show.bare.push_back(Timed([&] { bare.SetView(kBareStyles[k]); }));
        f.page.push_back(Timed([&] {
          SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0);
          UpdateWindow(list);
        }));
        f.end.push_back(Timed([&] {
          ListView_EnsureVisible(list, count - 1, FALSE);
          UpdateWindow(list);
        }));
        RECT r;
        GetWindowRect(form.hwnd(), &r);
        f.resize.tolva.push_back(Timed([&] {
          SetWindowPos(form.hwnd(), nullptr, 0, 0, r.right - r.left - 40, r.bottom - r.top - 30,
                       SWP_NOMOVE | SWP_NOZORDER);
          UpdateWindow(form.hwnd());
        }));
        f.resize.bare.push_back(Timed([&] { bare.Resize(-40, -30); }));
        SetWindowPos(form.hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        bare.Resize(40, 30);
        Drain();
        f.reread.tolva.push_back(Timed([&] {
          form.lv2->Refresh();
          UpdateWindow(list);
        }));
        f.reread.bare.push_back(Timed([&] { bare.Show(); }));
        Drain();
        f.f5.push_back(Timed([&] {
          form.menus.miViewRefresh->Click();
          UpdateWindow(form.hwnd());
          RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }));
        Drain();
      }
    }
    // Everything selected, then the folder read again (as after a change in it).
    select_all = Timed([&] {
      form.menus.miEditSelectAll->Click();
      UpdateWindow(list);
    });
    reread_selected = Timed([&] {
      form.lv2->Refresh();
      UpdateWindow(list);
    });
    selected_after = form.lv2->SelectedCount();
    // A folder of sub-folders: shown in the list, then opened in the tree.
    form.menus.miViewIcons->Click();
    Drain();
    open_folders = Timed([&] {
      form.nav.BrowsePath(tree_folder);
      UpdateWindow(form.hwnd());
    });
    Drain();
    HWND tree = form.tv2->hwnd();
    expand_folders = Timed([&] {
      TreeView_Expand(tree, TreeView_GetSelection(tree), TVE_EXPAND);
      UpdateWindow(tree);
    });
  }
  for (int i = 0; i < files; ++i) DeleteFileW(Numbered(folder, L"file", i, L".txt").c_str());
  RemoveDirectoryW(folder.c_str());
  RemoveDirectoryW(empty.c_str());
  for (int i = 0; i < folders; ++i) RemoveDirectoryW(Numbered(tree_folder, L"folder", i).c_str());
  RemoveDirectoryW(tree_folder.c_str());
  const double floor = Median(scan);
  std::printf("items shown: %d (bare list %d); %d rounds, medians in ms, each until redrawn\n", count, bare_count,
              rounds);
  std::printf("enumeration floor (one pass over the directory): %.0f ms\n", floor);
  std::printf("%-26s %8s %8s %8s %8s\n", "step", "Tolva", "bare", "aim", "ratio");
  Compare("open folder, first screen", first, floor);
  char what[64];
  for (int k = 0; k < 4; ++k) {
    std::snprintf(what, sizeof(what), "switch to %s", kNames[k]);
    Compare(what, per_style[k].show, floor);
    std::snprintf(what, sizeof(what), "resize, %s", kNames[k]);
    Compare(what, per_style[k].resize, floor);
    std::snprintf(what, sizeof(what), "re-read, %s", kNames[k]);
    Compare(what, per_style[k].reread, floor);
  }
  std::printf("%-12s %8s %8s %8s  (Tolva alone, ms)\n", "style", "page", "to end", "F5");
  for (int k = 0; k < 4; ++k)
    std::printf("%-12s %8.0f %8.0f %8.0f\n", kNames[k], Median(per_style[k].page), Median(per_style[k].end),
                Median(per_style[k].f5));
  std::printf("select all %.0f ms, re-read with all selected %.0f ms (%d still selected)\n", select_all,
              reread_selected, selected_after);
  std::printf("%d sub-folders: open in the list %.0f ms, expand in the tree %.0f ms\n", folders, open_folders,
              expand_folders);
  std::printf("load after: %s\n", tolva::bench::LoadAverage().c_str());
  OleUninitialize();
  return 0;
}
