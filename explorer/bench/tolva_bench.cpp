// Opens a folder of 10,000 files in the real main window and reports how long the first screen
// of items takes; then, in each view style, how long the switch to it, a page down, a jump to
// the end, a resize of the window and a re-read of the folder take, each until redrawn.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <string>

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
// "<folder>\\<stem><i, five digits><ending>"
std::wstring Numbered(const std::wstring& folder, const wchar_t* stem, int i, const wchar_t* ending = L"") {
  wchar_t digits[16];
  swprintf(digits, 16, L"%05d", i);
  return folder + L"\\" + stem + digits + ending;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int files = argc > 1 ? _wtoi(argv[1]) : 10000;
  const int folders = argc > 2 ? _wtoi(argv[2]) : 2000;
  OleInitialize(nullptr);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tolva-bench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < files; ++i)
    CloseHandle(CreateFileW(Numbered(folder, L"file", i, L".txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                            nullptr));
  const std::wstring tree_folder = folder + L"-folders";
  CreateDirectoryW(tree_folder.c_str(), nullptr);
  for (int i = 0; i < folders; ++i) CreateDirectoryW(Numbered(tree_folder, L"folder", i).c_str(), nullptr);
  struct Figures { double show, page, end, resize, reread; } per_style[4]{};
  double first = 0, open_folders = 0, expand_folders = 0, select_all = 0, reread_selected = 0;
  int selected_after = 0;
  int count = 0;
  {
    tolva::TfmMain form;
    form.Show(SW_SHOWNORMAL);
    Drain();
    LARGE_INTEGER a = Now();
    form.nav.BrowsePath(folder);
    UpdateWindow(form.hwnd());
    RedrawWindow(form.lv2->hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    first = Ms(a, Now());
    count = form.lv2->Count();
    Drain();
    HWND list = form.lv2->hwnd();
    // Each style: switching to it, a page down, a jump to the end, and a resize of the window.
    tolva::TMenuItem* styles[4] = {form.menus.miViewIcons, form.menus.miViewSmallIcons, form.menus.miViewList,
                                   form.menus.miViewDetails};
    for (int k = 0; k < 4; ++k) {
      Figures& f = per_style[k];
      a = Now();
      styles[k]->Click();
      UpdateWindow(list);
      f.show = Ms(a, Now());
      a = Now();
      SendMessageW(list, WM_KEYDOWN, VK_NEXT, 0);
      UpdateWindow(list);
      f.page = Ms(a, Now());
      a = Now();
      ListView_EnsureVisible(list, count - 1, FALSE);
      UpdateWindow(list);
      f.end = Ms(a, Now());
      RECT r;
      GetWindowRect(form.hwnd(), &r);
      a = Now();
      SetWindowPos(form.hwnd(), nullptr, 0, 0, r.right - r.left - 40, r.bottom - r.top - 30, SWP_NOMOVE | SWP_NOZORDER);
      UpdateWindow(form.hwnd());
      f.resize = Ms(a, Now());
      SetWindowPos(form.hwnd(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
      Drain();
      a = Now();
      form.lv2->Refresh();
      UpdateWindow(list);
      f.reread = Ms(a, Now());
    }
    // Everything selected, then the folder read again (as after a change in it).
    a = Now();
    form.menus.miEditSelectAll->Click();
    UpdateWindow(list);
    select_all = Ms(a, Now());
    a = Now();
    form.lv2->Refresh();
    UpdateWindow(list);
    reread_selected = Ms(a, Now());
    selected_after = form.lv2->SelectedCount();
    // A folder of sub-folders: shown in the list, then opened in the tree.
    form.menus.miViewIcons->Click();
    Drain();
    a = Now();
    form.nav.BrowsePath(tree_folder);
    UpdateWindow(form.hwnd());
    open_folders = Ms(a, Now());
    Drain();
    HWND tree = form.tv2->hwnd();
    a = Now();
    TreeView_Expand(tree, TreeView_GetSelection(tree), TVE_EXPAND);
    UpdateWindow(tree);
    expand_folders = Ms(a, Now());
  }
  for (int i = 0; i < files; ++i) DeleteFileW(Numbered(folder, L"file", i, L".txt").c_str());
  RemoveDirectoryW(folder.c_str());
  for (int i = 0; i < folders; ++i) RemoveDirectoryW(Numbered(tree_folder, L"folder", i).c_str());
  RemoveDirectoryW(tree_folder.c_str());
  std::printf("items shown:                 %d\n", count);
  std::printf("open folder, first screen:   %.0f ms\n", first);
  std::printf("%-12s %8s %8s %8s %8s %8s  (ms, redrawn)\n", "style", "switch", "page", "to end", "resize", "re-read");
  const char* names[4] = {"Icons", "Small Icons", "List", "Details"};
  for (int k = 0; k < 4; ++k)
    std::printf("%-12s %8.0f %8.0f %8.0f %8.0f %8.0f\n", names[k], per_style[k].show, per_style[k].page,
                per_style[k].end, per_style[k].resize, per_style[k].reread);
  std::printf("select all %.0f ms, re-read with all selected %.0f ms (%d still selected)\n", select_all,
              reread_selected, selected_after);
  std::printf("%d sub-folders: open in the list %.0f ms, expand in the tree %.0f ms\n", folders, open_folders,
              expand_folders);
  OleUninitialize();
  return 0;
}
