// Opens a folder of 10,000 files in the real main window and reports how long the first screen
// of items takes, and how long the window then needs for a jump to the end and a style change.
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
}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int files = argc > 1 ? _wtoi(argv[1]) : 10000;
  OleInitialize(nullptr);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"tolva-bench-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < files; ++i) {
    wchar_t name[64];
    swprintf(name, 64, L"\\file%05d.txt", i);
    HANDLE h = CreateFileW((folder + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CloseHandle(h);
  }
  double first = 0, end = 0, details = 0, refresh = 0;
  int count = 0;
  {
    tolva::TfmMain form;
    form.Show(SW_SHOWNORMAL);
    Drain();
    LARGE_INTEGER a = Now();
    form.nav.BrowsePath(folder);
    UpdateWindow(form.Handle());
    RedrawWindow(form.lv2->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    LARGE_INTEGER b = Now();
    first = Ms(a, b);
    count = form.lv2->Count();
    Drain();
    a = Now();
    ListView_EnsureVisible(form.lv2->Handle(), count - 1, FALSE);
    UpdateWindow(form.lv2->Handle());
    b = Now();
    end = Ms(a, b);
    a = Now();
    form.menus.miViewDetails->Click();
    UpdateWindow(form.lv2->Handle());
    b = Now();
    details = Ms(a, b);
    a = Now();
    form.lv2->Refresh();
    UpdateWindow(form.lv2->Handle());
    b = Now();
    refresh = Ms(a, b);
  }
  for (int i = 0; i < files; ++i) {
    wchar_t name[64];
    swprintf(name, 64, L"\\file%05d.txt", i);
    DeleteFileW((folder + name).c_str());
  }
  RemoveDirectoryW(folder.c_str());
  std::printf("items shown:                 %d\n", count);
  std::printf("open folder, first screen:   %.0f ms\n", first);
  std::printf("jump to last item, redrawn:  %.0f ms\n", end);
  std::printf("switch to Details, redrawn:  %.0f ms\n", details);
  std::printf("re-read (change refresh):    %.0f ms\n", refresh);
  OleUninitialize();
  return 0;
}
