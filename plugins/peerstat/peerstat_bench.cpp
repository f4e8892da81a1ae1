// Not a test: the figures behind the eMule rates and start button plug-ins' idle cost.
//   peerstat_bench idle [SECONDS]   the bar with peerstat and launchtree against an empty bar, each
//                                   left alone for SECONDS (default 30); CPU from GetProcessTimes
//                                   with the bar running in this process
//   peerstat_bench tick             one peerstat tick (read the file, parse, show, paint), timed
//                                   over many ticks in this process
// Run inside a wine session:  scripts/wine-session --keeper <bin>/session_keeper.exe --
//                             /usr/lib/wine/wine64 <bin>/peerstat_bench.exe idle 30
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/regcall.h"
#include "plugin/quarnapi.h"
#include "win/module.h"
#include "bar_window.h"
#include "menu_stand_in.h"

namespace {

std::string BinDir() {
  char self[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string p(self, n);
  return p.substr(0, p.find_last_of("\\/"));
}

std::string TempFolder() {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  std::string folder = std::string(tmp) + "peerstat_bench";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

void Write(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(h);
}

void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    const LONG left = LONG(end - GetTickCount());
    if (left <= 0) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(left), QS_ALLINPUT);
  }
}

double Seconds(const FILETIME& f) { return double((ULONGLONG(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e7; }

double CpuSeconds(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return Seconds(kernel) + Seconds(user);
}

// The bar with these plug-ins in this process (Wine answers GetProcessTimes with zeros for
// other processes): started, left to settle, then its CPU use over `seconds` as a percentage of
// one core.
double IdleBar(const std::vector<std::string>& plugins, int seconds) {
  quarnel::bar::TQuarnMenu menu_window;
  double percent = 0;
  {
    quarnel::bar::TQuarnBar bar;
    for (const auto& p : plugins)
      if (!bar.AddPlugin(BinDir() + "\\" + p)) std::printf("  %s did not start\n", p.c_str());
    Pump(3000);  // start-up work done, first ticks past
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    const double cpu0 = CpuSeconds(GetCurrentProcess());
    QueryPerformanceCounter(&t0);
    Pump(DWORD(seconds) * 1000);
    const double cpu1 = CpuSeconds(GetCurrentProcess());
    QueryPerformanceCounter(&t1);
    const double wall = double(t1.QuadPart - t0.QuadPart) / double(f.QuadPart);
    percent = (cpu1 - cpu0) * 100 / wall;
    bar.CloseAll();
  }
  return percent;
}

std::string Signature(int i) {
  char text[128];
  std::snprintf(text, sizeof text, "1|Bench Server|10.0.0.1|4661\r\n%d.%d|%d.%d|%d\r\n", 100 + i % 50, i % 10,
                20 + i % 7, i % 10, i % 30);
  return text;
}

int Idle(int seconds) {
  const std::string sig = TempFolder() + "\\onlinesig.dat";
  Write(sig, Signature(1));
  SaveSettingA("peerstat", "location", sig.c_str());
  const double bare = IdleBar({}, seconds);
  const double peer = IdleBar({"peerstat.dll"}, seconds);
  const double launch = IdleBar({"launchtree.dll"}, seconds);
  const double with = IdleBar({"peerstat.dll", "launchtree.dll"}, seconds);
  std::printf("CPU of the bar (in this process), %% of one core, %d s idle each (GetProcessTimes)\n", seconds);
  std::printf("  empty bar                     %.3f\n", bare);
  std::printf("  bar with peerstat             %.3f\n", peer);
  std::printf("  bar with launchtree           %.3f\n", launch);
  std::printf("  bar with peerstat, launchtree %.3f\n", with);
  std::printf("  the two plug-ins add          %.3f  (target under 0.1)\n", with - bare);
  return 0;
}

using StartModuleExFn = HWND(QUARNEL_REGCALL*)(HWND);
using CloseModuleFn = void(QUARNEL_REGCALL*)();

int Tick() {
  const std::string sig = TempFolder() + "\\onlinesig.dat";
  Write(sig, Signature(1));
  SaveSettingA("peerstat", "location", sig.c_str());
  HMODULE dll = LoadLibraryA((BinDir() + "\\peerstat.dll").c_str());
  if (!dll) return std::printf("peerstat.dll not found\n"), 1;
  auto start = quarnel::win::GetProc<StartModuleExFn>(dll, "StartModuleEx");
  auto close = quarnel::win::GetProc<CloseModuleFn>(dll, "CloseModule");
  HWND slot = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "slot", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 400,
                              29, nullptr, nullptr, nullptr, nullptr);
  HWND main = start(slot);
  Pump(1200);
  const UINT_PTR kTimer = 1;  // the plug-in's only timer
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  const int n = 500;
  double same = 0, changed = 0, paint = 0;
  FILETIME c0, e0, k0, u0, k1, u1;
  GetThreadTimes(GetCurrentThread(), &c0, &e0, &k0, &u0);
  // eMule's rewrite happens on another thread, so this thread's CPU time is the ticks' own.
  HANDLE write_now = CreateEventA(nullptr, FALSE, FALSE, nullptr), written = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::thread writer([&] {
    for (int i = 0; i < n; ++i) {
      WaitForSingleObject(write_now, INFINITE);
      Write(sig, Signature(i));
      SetEvent(written);
    }
  });
  for (int i = 0; i < n; ++i) {
    // Each tick of this series reads new figures, so labels and gauges repaint.
    SignalObjectAndWait(write_now, written, INFINITE, FALSE);
    LARGE_INTEGER t2;
    QueryPerformanceCounter(&t0);
    SendMessageA(main, WM_TIMER, kTimer, 0);
    QueryPerformanceCounter(&t2);
    UpdateWindow(main);
    QueryPerformanceCounter(&t1);
    changed += double(t1.QuadPart - t0.QuadPart);
    paint += double(t1.QuadPart - t2.QuadPart);
  }
  writer.join();
  CloseHandle(write_now);
  CloseHandle(written);
  GetThreadTimes(GetCurrentThread(), &c0, &e0, &k1, &u1);
  const double changed_cpu = Seconds(k1) + Seconds(u1) - Seconds(k0) - Seconds(u0);
  for (int i = 0; i < n; ++i) {
    QueryPerformanceCounter(&t0);
    SendMessageA(main, WM_TIMER, kTimer, 0);
    UpdateWindow(main);
    QueryPerformanceCounter(&t1);
    same += double(t1.QuadPart - t0.QuadPart);
  }
  GetThreadTimes(GetCurrentThread(), &c0, &e0, &k0, &u0);
  const double same_cpu = Seconds(k0) + Seconds(u0) - Seconds(k1) - Seconds(u1);
  // The whole window painted, for comparison.
  for (int i = 0; i < n; ++i) {
    InvalidateRect(main, nullptr, FALSE);
    UpdateWindow(main);
  }
  GetThreadTimes(GetCurrentThread(), &c0, &e0, &k1, &u1);
  const double paint_cpu = Seconds(k1) + Seconds(u1) - Seconds(k0) - Seconds(u0);
  char text[256] = "";
  GetWindowTextA(main, text, sizeof text);
  std::printf("one peerstat tick (read, parse, show, paint), mean of %d (target under 1 ms)\n", n);
  std::printf("  new figures each tick   %.3f ms\n", changed * 1000 / double(f.QuadPart) / n);
  std::printf("    of which the paint      %.3f ms\n", paint * 1000 / double(f.QuadPart) / n);
  std::printf("    CPU of this thread      %.3f ms (the file written on another thread)\n", changed_cpu * 1000 / n);
  std::printf("  same figures each tick  %.3f ms, CPU %.3f ms\n", same * 1000 / double(f.QuadPart) / n, same_cpu * 1000 / n);
  std::printf("  whole window painted    CPU %.3f ms\n", paint_cpu * 1000 / n);
  std::printf("  last shown: %s\n", text);
  close();
  DestroyWindow(slot);
  FreeLibrary(dll);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "idle") return Idle(argc > 2 ? std::atoi(argv[2]) : 30);
  if (mode == "tick") return Tick();
  std::printf("usage: peerstat_bench idle [SECONDS] | tick\n");
  return 2;
}
