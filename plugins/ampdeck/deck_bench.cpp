// What the player remote and the song scroller cost the bar, measured on the real bar program
// (quarnbar.exe) from outside with GetProcessTimes:
//   1. CPU of the bar alone and of the bar with both plug-ins while the fake player plays a long
//      title (the remote asks four times a second, the scroller moves at 50 Hz);
//   2. the longest time the window thread holding both plug-ins is held up while the player
//      hangs (posted messages, in this process);
//   3. the time from the playlist hot key to a shown list of 100,000 entries.
//   deck_bench [seconds [scroll period]]   (default 30 and 20; run inside scripts/wine-session)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/fake_slot.h"
#include "testing/fake_winamp.h"
#include "testing/keyboard.h"
#include "testing/paths.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "testing/stall_probe.h"

namespace {

using namespace quarnel::testing;

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

unsigned long long CpuTime100ns(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  auto v = [](const FILETIME& f) { return (unsigned long long)f.dwHighDateTime << 32 | f.dwLowDateTime; };
  return v(kernel) + v(user);
}

struct Bar {
  PROCESS_INFORMATION pi{};
  explicit Bar(const std::string& list_file) {
    std::string cmd = "\"" + BinPath("quarnbar.exe") + "\" /list \"" + list_file + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      std::fprintf(stderr, "cannot start quarnbar.exe\n");
      std::exit(1);
    }
    WaitForInputIdle(pi.hProcess, 10000);
  }
  ~Bar() {
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  // Percent of one core over `seconds`, after the bar has settled.
  double Cpu(int seconds) {
    PumpFor(3000);
    const unsigned long long c0 = CpuTime100ns(pi.hProcess);
    const double t0 = Now();
    PumpFor(seconds * 1000);
    const unsigned long long c1 = CpuTime100ns(pi.hProcess);
    return double(c1 - c0) / 10000.0 * 100.0 / (Now() - t0);
  }
  // The client width of the window of this class inside the bar, or -1 when there is none.
  int WidthOf(const char* window_class) const {
    struct Find {
      const char* cls;
      HWND found;
      static BOOL CALLBACK Each(HWND w, LPARAM lp) {
        auto* f = reinterpret_cast<Find*>(lp);
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        if (std::string(name) == f->cls) f->found = w;
        return !f->found;
      }
    } find{window_class, nullptr};
    EnumChildWindows(Window(), &Find::Each, reinterpret_cast<LPARAM>(&find));
    RECT r{};
    if (!find.found || !GetClientRect(find.found, &r)) return -1;
    return r.right;
  }
  HWND Window() const {
    struct Find {
      DWORD pid;
      HWND found;
      static BOOL CALLBACK Each(HWND w, LPARAM lp) {
        auto* f = reinterpret_cast<Find*>(lp);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid != f->pid || !IsWindowVisible(w)) return TRUE;
        f->found = w;
        return FALSE;
      }
    } find{pi.dwProcessId, nullptr};
    EnumWindows(&Find::Each, reinterpret_cast<LPARAM>(&find));
    return find.found;
  }
};

// Keys typed for real, so the system's hot-key registrations see them.
void PressHotKey(WORD key, std::initializer_list<WORD> mods) { quarnel::testing::PressKey(key, mods); }

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  ClearSettingsModule("ampdeck");
  ClearSettingsModule("songscroll");
  SetRawSetting("ampdeck", "MinWAOnStart", "0");
  SetRawSetting("ampdeck", "HKTOGGLEPL", "Ctrl + Alt + L");
  // A second argument sets the scroller's motion period (0: still), to see what the motion costs.
  if (argc > 2) SetRawSetting("songscroll", "ScrollSpeed", argv[2]);
  const std::string title(180, 't');
  FakeWinamp fake({"1. Artist - " + title + " - Winamp", 0, 3600, 0, true});
  if (!fake.started()) {
    std::fprintf(stderr, "the fake player did not start\n");
    return 1;
  }
  SetRawSetting("ampdeck", "winampfile", fake.ExePath());

  TempDir dir;
  WriteFile(dir / "none.lst", "");
  WriteFile(dir / "both.lst", BinPath("ampdeck.dll") + "\r\n" + BinPath("songscroll.dll") + "\r\n");

  double alone = 0, both = 0;
  {
    Bar bar(dir / "none.lst");
    alone = bar.Cpu(seconds);
  }
  std::printf("bar alone:                          %.3f %% of one core (%d s)\n", alone, seconds);
  {
  Bar bar(dir / "both.lst");
  both = bar.Cpu(seconds);
  std::printf("  in the bar: ampdeck %d pixels wide, songscroll %d pixels wide\n", bar.WidthOf("TAmpdeckMainWnd"),
              bar.WidthOf("TSongscrollMainWnd"));
  std::printf("bar with ampdeck and songscroll:    %.3f %% of one core (%d s)\n", both, seconds);
  std::printf("the two plug-ins:                   %.3f %% of one core\n", both - alone);

  }  // the bar ends here

  // The rest runs the plug-ins in this process, in slots of its own, so a message posted to
  // this thread shows how long the window thread is held up.
  {
    FakeSlot deck_slot(0, 0, 400, 29), scroll_slot(0, 40, 400, 29);
    auto self_cpu = [&] {
      const unsigned long long c0 = CpuTime100ns(GetCurrentProcess());
      const double t0 = Now();
      PumpFor(seconds * 1000);
      return double(CpuTime100ns(GetCurrentProcess()) - c0) / 10000.0 * 100.0 / (Now() - t0);
    };
    const double empty = self_cpu();
    PluginLibrary deck("ampdeck.dll"), scroller("songscroll.dll");
    deck.StartModuleEx(deck_slot.hwnd());
    scroller.StartModuleEx(scroll_slot.hwnd());
    PumpFor(1500);
    const double loaded = self_cpu();
    std::printf("in one window thread: empty slots %.3f %%, both plug-ins %.3f %%, difference %.3f %% of one core\n",
                empty, loaded, loaded - empty);
    if (fake.Hang()) {
      StallProbe probe;
      const DWORD longest = probe.LongestWait(10000);
      fake.Release();
      std::printf("hung player, 10 s: longest stall of the window thread %lu ms\n", (unsigned long)longest);
    }
    PumpFor(1500);

    // 100,000 playlist entries, from the hot key to the shown list.
    std::vector<std::string> entries;
    for (int i = 0; i < 100000; ++i)
      entries.push_back("C:\\Music\\Album " + std::to_string(i / 12) + "\\Track " + std::to_string(i) + ".mp3");
    fake.SetPlaylist(entries);
    {
      const double w0 = Now();
      DWORD_PTR r = 0;
      const BOOL ok = SendMessageTimeoutA(fake.hwnd(), WM_USER, 0, 120, SMTO_NORMAL, 10000, &r);
      // The fake player's own share of what follows.
      std::printf("the player writes 100,000 entries:  %s in %.0f ms (%zu bytes)\n", ok ? "done" : "FAILED", Now() - w0,
                  ReadFile(fake.Folder() + "\\winamp.m3u").size());
    }
    const double t0 = Now();
    PressHotKey('L', {VK_CONTROL, VK_MENU});
    const bool shown = PumpUntil(
        [&] {
          HWND pl = FindWindowA("TfrmPl", nullptr);
          HWND list = pl ? GetDlgItem(pl, 100) : nullptr;
          return pl && IsWindowVisible(pl) && list && SendMessageA(list, LB_GETCOUNT, 0, 0) == 100000;
        },
        20000);
    std::printf("100,000-entry playlist shown:       %s after %.0f ms\n", shown ? "yes" : "NO", Now() - t0);
    if (!shown) {
      HWND pl = FindWindowA("TfrmPl", nullptr);
      std::printf("  list window %p, visible %d, entries %ld\n", (void*)pl, pl ? IsWindowVisible(pl) : 0,
                  pl ? long(SendMessageA(GetDlgItem(pl, 100), LB_GETCOUNT, 0, 0)) : -1L);
    }
    deck.CloseModule();
    scroller.CloseModule();
  }
  return 0;
}
