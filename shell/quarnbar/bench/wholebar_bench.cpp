// Not a test: the Windows side of the whole-bar benchmark (wholebar_bench.sh runs it). Modes:
//   peers                 starts the loopback peers the plug-ins talk to (FTP and HTTP servers,
//                         the fake media player playing a long title, an eMule signature file,
//                         a host list), points every plug-in's settings at them, and serves
//                         until its window "WholebarPeers" is closed
//   start BAR LIST N      starts BAR (a staged quarnbar.exe) with /list LIST and prints the
//                         milliseconds until its window shows N slots, each with its plug-in's
//                         window visible; the bar keeps running
//   timer [MS...]         the yardstick: an empty program with one timer (1 second), or one timer
//                         of each period given (the floor that a set of plug-ins' timers sets), until
//                         its window "WholebarTimer" is closed
//   close CLASS           closes the top-level window of that class and waits for its process
//   cycle FOLDER N        the bar in this process with every plug-in of FOLDER\all.lst; each
//                         plug-in is cycled N times through its slot menu (Close, loaded again,
//                         Recycle), with GUI objects, handles and threads read after its first
//                         and last cycle; after the last Close every library must be unloaded;
//                         the handles a plug-in's cycles leave behind are listed by type and name
//   loadloop DLL N [EXP]  loads and frees DLL N times (calling its export EXP after each load)
//                         and lists the handles left behind
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bar_window.h"
#include "core/handles.h"
#include "menu_stand_in.h"
#include "plugin/quarnapi.h"
#include "testing/ftp_server.h"
#include "testing/handles.h"
#include "testing/http_server.h"
#include "testing/paths.h"
#include "testing/settings.h"

namespace {

using quarnel::testing::ReadFile;
using quarnel::testing::WriteFile;

// ---- message pumping (a benchmark may wait; it only never waits on a dialog by hand) ----

bool PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  const ULONGLONG end = GetTickCount64() + ULONGLONG(timeout_ms);
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) return true;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::min<ULONGLONG>(end - now, 5)), QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

// Runs a window's message loop until the window is destroyed.
void RunLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

LRESULT CALLBACK QuitOnDestroy(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(w, msg, wp, lp);
}

HWND MakeHiddenWindow(const char* cls) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = QuitOnDestroy;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = cls;
  RegisterClassA(&wc);
  return CreateWindowExA(WS_EX_TOOLWINDOW, cls, cls, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
}

// ---- peers ----

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size()) text.replace(p, from.size(), to);
  return text;
}

void Put(const quarnel::testing::HttpServer& server, const std::string& path, const std::string& body) {
  std::string folder = server.root();
  for (std::size_t p = 0, slash; (slash = path.find('/', p)) != std::string::npos; p = slash + 1) {
    folder.append(1, '\\').append(path, p, slash - p);
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  WriteFile(server.root() + "\\" + Replace(path, "/", "\\"), body);
}

std::string Fixture(const std::string& name) { return ReadFile(quarnel::testing::BinPath("skycast_fixtures\\" + name)); }

// The weather pages of the default location, as the weather plug-in's tests serve them.
void ServeWeather(const quarnel::testing::HttpServer& server) {
  std::string days;
  for (const char* d : {"Thu", "Fri", "Sat"}) {
    std::string day = Fixture("day.html");
    for (auto [k, v] : {std::pair{"{DAY}", d}, {"{FC}", "Rain & Wind"}, {"{HI}", "45"}, {"{LO}", "30"}})
      day = Replace(day, k, v);
    days += day;
  }
  std::string local = Fixture("local.html");
  for (auto [k, v] : {std::pair<const char*, std::string>{"{PLACE}", "Berkeley Heights, NJ (07922)"},
                      {"{UPDATED}", "Wednesday, December 16, 2026, at 10:53 AM EST"},
                      {"{TEMP}", "57"},
                      {"{COND}", "Partly Cloudy"},
                      {"{WIND}", "From the West at 10 gusting to 20 mph"},
                      {"{DEW}", "40"},
                      {"{HUM}", "87%"},
                      {"{PRES}", "30.12 inches and rising"},
                      {"{DAYS}", days}})
    local = Replace(local, k, v);
  Put(server, "weather/local/07090", local);
  Put(server, "weather/narrative/07090", Replace(Fixture("narrative.html"), "{PLACE}", "Berkeley Heights, NJ"));
}

struct Process {
  PROCESS_INFORMATION pi{};
  bool Start(std::string command, const std::string& folder) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &si, &pi) != 0;
  }
  ~Process() {
    if (pi.hProcess) {
      TerminateProcess(pi.hProcess, 0);
      WaitForSingleObject(pi.hProcess, 5000);
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
  }
};

int Peers() {
  quarnel::testing::TempDir dir;
  quarnel::testing::FtpServer ftp;
  quarnel::testing::HttpServer http;
  if (!ftp.started() || !http.started()) {
    std::printf("peers: the FTP or HTTP server did not start\n");
    return 1;
  }
  const std::string port = std::to_string(ftp.port());

  // The media player, playing a title longer than the scroller's window, without a log file.
  Process player;
  const std::string player_exe = quarnel::testing::BinPath("fake_winamp.exe");
  if (!player.Start("\"" + player_exe +
                        "\" --caption \"1. The Long Distance Ensemble - A Title Long Enough To Scroll Across The "
                        "Whole Window - Winamp\" --len 3600 --playing",
                    dir.path()))
    std::printf("peers: the fake media player did not start\n");
  if (player.pi.hProcess) WaitForInputIdle(player.pi.hProcess, 10000);

  using quarnel::testing::SetRawSetting;
  SetRawSetting("ampdeck", "winampfile", player_exe);
  SetRawSetting("ampdeck", "MinWAOnStart", "0");

  // eMule's online signature, as eMule leaves it while connected.
  WriteFile(dir / "onlinesig.dat", "1|Bench Server|10.0.0.1|4661\r\n123.4|21.5|17\r\n");
  SetRawSetting("peerstat", "location", dir / "onlinesig.dat");

  WriteFile(dir / "bench.ipl", "loopback\r\n127.0.0.1\r\n\r\n1000\r\n<--->\r\nsecond loopback\r\n127.0.0.2\r\n\r\n1000\r\n<--->\r\n");
  SetRawSetting("Echo Watch", "Current List", dir / "bench.ipl");

  const std::string base = http.Url("").substr(0, http.Url("").find_last_not_of('/') + 1);
  ServeWeather(http);
  SetRawSetting("skycast", "Source", "0");  // the portal's pages, which ServeWeather serves
  SetRawSetting("skycast", "PortalURL", base);
  SetRawSetting("skycast", "TranslatorURL", base);
  SetRawSetting("skycast", "AutoUpdate", "-1");
  SetRawSetting("skycast", "FetchTimeout", "2000");

  SetRawSetting("loupex", "FTP_Address", "127.0.0.1");
  SetRawSetting("loupex", "FTP_Port", port);
  if (quarnel::win::RegKey key; RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Oxb\\Quarnel\\flingbox", 0, nullptr, 0,
                                                 KEY_WRITE, nullptr, key.put(), nullptr) == ERROR_SUCCESS) {
    const DWORD p = DWORD(ftp.port());
    RegSetValueExW(key.get(), L"Host", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"127.0.0.1"), 20);
    RegSetValueExW(key.get(), L"Port", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&p), sizeof p);
  }

  HWND window = MakeHiddenWindow("WholebarPeers");
  std::printf("peers: ready (FTP port %d, HTTP %s)\n", ftp.port(), base.c_str());
  std::fflush(stdout);
  if (window) RunLoop();
  return 0;
}

// ---- start, timer, close ----

struct ShownCount {
  DWORD pid;
  int slots = 0, shown = 0;
};

BOOL CALLBACK CountShownSlot(HWND w, LPARAM lp) {
  auto* c = reinterpret_cast<ShownCount*>(lp);
  char cls[32] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (lstrcmpA(cls, quarnel::bar::kSlotClass) != 0 || GetParent(w) == nullptr) return TRUE;
  ++c->slots;
  for (HWND child = GetWindow(w, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsWindowVisible(child)) {
      ++c->shown;
      break;
    }
  return TRUE;
}

HWND BarOf(DWORD pid) {
  for (HWND w = FindWindowA(quarnel::bar::kBarClass, nullptr); w; w = FindWindowExA(nullptr, w, quarnel::bar::kBarClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid) return w;
  }
  return nullptr;
}

int Start(const std::string& bar_exe, const std::string& list, int expected) {
  const std::string folder = bar_exe.substr(0, bar_exe.find_last_of('\\'));
  LARGE_INTEGER f, t0, t1;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t0);
  PROCESS_INFORMATION pi{};
  STARTUPINFOA si{};
  si.cb = sizeof si;
  // The bar outlives this program: it must not hold this program's output open (the script
  // reading it would wait for the bar to end).
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = si.hStdOutput = si.hStdError = nul;
  std::string command = "\"" + bar_exe + "\" /list \"" + list + "\"";
  const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi);
  CloseHandle(nul);
  if (!started) {
    std::printf("start: %s did not start (%lu)\n", bar_exe.c_str(), GetLastError());
    return 1;
  }
  ShownCount c{pi.dwProcessId};
  const bool shown = PumpUntil(
      [&] {
        HWND bar = BarOf(pi.dwProcessId);
        if (!bar || !IsWindowVisible(bar)) return false;
        c = ShownCount{pi.dwProcessId};
        EnumChildWindows(bar, CountShownSlot, reinterpret_cast<LPARAM>(&c));
        return c.shown >= expected;
      },
      120000);
  QueryPerformanceCounter(&t1);
  const double ms = double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart);
  std::printf("startup_ms %.1f shown %d of %d%s\n", ms, c.shown, expected, shown ? "" : " (timed out)");
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return shown ? 0 : 1;
}

int Timer(const std::vector<UINT>& periods) {
  HWND window = MakeHiddenWindow("WholebarTimer");
  if (!window) return 1;
  UINT_PTR id = 0;
  for (UINT ms : periods) SetTimer(window, ++id, ms, nullptr);
  RunLoop();
  return 0;
}

int Close(const std::string& cls) {
  HWND w = FindWindowA(cls.c_str(), nullptr);
  if (!w) return std::printf("close: no window of class %s\n", cls.c_str()), 1;
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  PostMessageA(w, WM_CLOSE, 0, 0);
  if (!process) return 0;
  const bool ended = WaitForSingleObject(process, 30000) == WAIT_OBJECT_0;
  if (!ended) {
    std::printf("close: %s did not end in 30 s; ended by force\n", cls.c_str());
    TerminateProcess(process, 1);
  }
  CloseHandle(process);
  return ended ? 0 : 1;
}

// ---- counting what this process holds ----

// Wine answers GetGuiResources and GetProcessHandleCount with zeros, so the objects are counted
// where the system keeps them: the process's GDI handle table, its own USER handles (windows,
// menus, icons and cursors), the system's handle list and a thread snapshot.
struct GdiEntry {
  ULONGLONG object;
  ULONG owner;
  USHORT unique;
  UCHAR type, flags;
  ULONGLONG user;
};

int CountGdi() {
  PEB* peb = NtCurrentTeb()->ProcessEnvironmentBlock;
#ifdef _WIN64
  const std::size_t offset = 0xF8;
#else
  const std::size_t offset = 0x94;
#endif
  // The 32-bit table has 16-byte entries; only the 64-bit layout is read.
  if (sizeof(void*) != 8) return -1;
  const auto* table = *reinterpret_cast<GdiEntry* const*>(reinterpret_cast<const char*>(peb) + offset);
  if (!table) return -1;
  int n = 0;
  for (int i = 0; i < 0x10000; ++i)
    if (table[i].type) ++n;
  return n;
}

struct WindowTally {
  DWORD pid;
  int count = 0;
};

BOOL CALLBACK TallyChild(HWND w, LPARAM lp) {
  auto* t = reinterpret_cast<WindowTally*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == t->pid) ++t->count;
  return TRUE;
}

BOOL CALLBACK TallyTop(HWND w, LPARAM lp) {
  TallyChild(w, lp);
  EnumChildWindows(w, TallyChild, lp);  // every descendant
  return TRUE;
}

int CountUser() {
  WindowTally t{GetCurrentProcessId()};
  EnumWindows(TallyTop, reinterpret_cast<LPARAM>(&t));
  for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w; w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr))
    TallyTop(w, reinterpret_cast<LPARAM>(&t));
  using FrameInfo = HCURSOR(WINAPI*)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);
  static const auto frame_info =
      reinterpret_cast<FrameInfo>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetCursorFrameInfo")));
  // USER handles are numbered from 0x20 in steps of 2; a handle without its generation word
  // matches whichever object holds the slot, and only this process's objects answer.
  int others = 0;
  for (ULONG_PTR h = 0x20; h <= 0xFFEF; h += 2) {
    if (IsMenu(reinterpret_cast<HMENU>(h))) ++others;
    DWORD rate = 0, steps = 0;
    if (frame_info && frame_info(reinterpret_cast<HCURSOR>(h), 0, 0, &rate, &steps)) ++others;
  }
  return t.count + others;
}

using quarnel::testing::HandleTable;

// The handles in `after` that `before` did not have, grouped by what they are.
void PrintNewHandles(const HandleTable& before, const HandleTable& after, const char* indent) {
  for (const auto& [n, what] : quarnel::testing::NewHandles(before, after))
    std::printf("%s%4d  %s\n", indent, n, what.c_str());
}

int CountThreads() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 te{};
  te.dwSize = sizeof te;
  int n = 0;
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
    if (te.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snap);
  return n;
}

struct Counts {
  DWORD gui_gdi = 0, gui_user = 0;  // what GetGuiResources answers
  int gdi = 0, user = 0, handles = 0, threads = 0;
  HandleTable table;  // the handles themselves, to name the ones that stay behind
};

Counts Read() {
  Counts c;
  c.gui_gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  c.gui_user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  c.gdi = CountGdi();
  c.user = CountUser();
  c.table = quarnel::testing::OwnHandles();
  c.handles = int(c.table.size());
  c.threads = CountThreads();
  return c;
}

// Lets start-up work and worker threads (weather fetch, process list, network walk) finish:
// pumps until the thread count has held still for half a second, at most 10 s.
void Settle() {
  int last = CountThreads();
  ULONGLONG still_since = GetTickCount64();
  PumpUntil(
      [&] {
        const int now = CountThreads();
        if (now != last) {
          last = now;
          still_since = GetTickCount64();
        }
        return GetTickCount64() - still_since >= 500;
      },
      10000);
}

double Percent(int first, int last) { return first > 0 ? 100.0 * (last - first) / first : 0.0; }

// Closes any dialog box of this process that a plug-in opens, noting its text: the benchmark
// must never sit on one.
BOOL CALLBACK CloseBoxOfThisProcess(HWND w, LPARAM) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char cls[16] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (pid == GetCurrentProcessId() && lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(w)) {
    char text[256] = "";
    GetWindowTextA(w, text, sizeof text);
    std::printf("  a box opened and was closed: \"%s\"\n", text);
    PostMessageA(w, WM_CLOSE, 0, 0);
  }
  return TRUE;
}

class BoxCloser {
 public:
  BoxCloser()
      : thread_([this] {
          while (WaitForSingleObject(stop_, 200) == WAIT_TIMEOUT) EnumWindows(CloseBoxOfThisProcess, 0);
        }) {}
  ~BoxCloser() {
    SetEvent(stop_);
    thread_.join();
    CloseHandle(stop_);
  }

 private:
  HANDLE stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread thread_;
};

std::vector<std::string> ReadList(const std::string& path) {
  std::vector<std::string> names;
  const std::string text = ReadFile(path);
  std::size_t p = 0;
  while (p < text.size()) {
    std::size_t e = text.find_first_of("\r\n", p);
    if (e == std::string::npos) e = text.size();
    if (e > p) names.push_back(text.substr(p, e - p));
    p = e + 1;
  }
  return names;
}

quarnel::bar::TBarSlot* SlotOf(quarnel::bar::TQuarnBar& bar, const std::string& name) {
  for (std::size_t i = 0; i < bar.SlotCount(); ++i)
    if (lstrcmpiA(bar.SlotAt(i).name().c_str(), name.c_str()) == 0) return &bar.SlotAt(i);
  return nullptr;
}

// Chooses an item of the slot's own menu, as the user does from the grip.
bool Choose(quarnel::bar::TBarSlot& slot, const char* caption) {
  const UINT id = slot.menu().FindByCaption(caption);
  return id && slot.menu().Click(id);
}

bool ClosePlugin(quarnel::bar::TQuarnBar& bar, const std::string& name) {
  quarnel::bar::TBarSlot* slot = SlotOf(bar, name);
  if (!slot || !Choose(*slot, "Close")) return false;
  return PumpUntil([&] { return SlotOf(bar, name) == nullptr; }, 10000);
}

void PrintCounts(const char* title, const Counts& c) {
  std::printf("%-26s GDI %5d  USER %5d  handles %5d  threads %3d  (GetGuiResources: GDI %lu, USER %lu)\n", title, c.gdi,
              c.user, c.handles, c.threads, c.gui_gdi, c.gui_user);
}

int Cycle(const std::string& folder, int cycles) {
  const std::vector<std::string> names = ReadList(folder + "\\all.lst");
  BoxCloser boxes;
  quarnel::bar::TQuarnMenu menu_window;
  quarnel::bar::TQuarnBar bar;
  for (const std::string& n : names)
    if (!bar.AddPlugin(folder + "\\" + n)) std::printf("  %s did not start\n", n.c_str());
  Settle();
  const Counts loaded = Read();
  std::printf("%d plug-ins in the bar, %d cycles each (Close from the slot menu, loaded again, Recycle)\n",
              int(bar.SlotCount()), cycles);
  PrintCounts("all loaded", loaded);
  std::printf("%-11s %15s %15s %15s %13s %8s %s\n", "plug-in", "GDI 1st->last", "USER 1st->last", "handles", "threads",
              "ms/cycle", "unloaded");
  int worst_failures = 0;
  double worst = 0;
  for (const std::string& name : names) {
    const std::string path = folder + "\\" + name;
    Counts first, last;
    int not_unloaded = 0, failed = 0;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 1; i <= cycles; ++i) {
      if (!ClosePlugin(bar, name)) ++failed;
      if (GetModuleHandleA(path.c_str())) ++not_unloaded;
      if (!bar.AddPlugin(path)) ++failed;
      quarnel::bar::TBarSlot* slot = SlotOf(bar, name);
      if (!slot || !Choose(*slot, "Recycle")) ++failed;
      PumpFor(20);
      if (i == 1) {
        Settle();
        first = Read();
      } else if (i == cycles) {
        Settle();
        last = Read();
      }
    }
    QueryPerformanceCounter(&t1);
    const double ms = double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(f.QuadPart) / cycles;
    char g[32], u[32], h[32], t[32];
    std::snprintf(g, sizeof g, "%d->%d", first.gdi, last.gdi);
    std::snprintf(u, sizeof u, "%d->%d", first.user, last.user);
    std::snprintf(h, sizeof h, "%d->%d", first.handles, last.handles);
    std::snprintf(t, sizeof t, "%d->%d", first.threads, last.threads);
    std::printf("%-11s %15s %15s %15s %13s %8.1f %s%s\n", name.c_str(), g, u, h, t, ms,
                not_unloaded ? "NO" : "yes", failed ? " (some steps failed)" : "");
    for (double d : {Percent(first.gdi, last.gdi), Percent(first.user, last.user), Percent(first.handles, last.handles),
                     Percent(first.threads, last.threads)})
      worst = std::max(worst, std::abs(d));
    worst_failures += not_unloaded + failed;
    if (last.handles > first.handles) PrintNewHandles(first.table, last.table, "              ");
  }
  const Counts cycled = Read();
  PrintCounts("after every cycle", cycled);
  // The last Close of each: its library must be gone from the process.
  int still_loaded = 0;
  for (const std::string& name : names) {
    ClosePlugin(bar, name);
    if (GetModuleHandleA((folder + "\\" + name).c_str())) {
      std::printf("  %s is still loaded after its last Close\n", name.c_str());
      ++still_loaded;
    }
  }
  Settle();
  PrintCounts("every plug-in closed", Read());
  std::printf("largest change from first to last cycle: %.2f %% (target within 2 %%); libraries left loaded: %d; "
              "failed steps: %d\n",
              worst, still_loaded, worst_failures);
  return still_loaded || worst > 2.0 ? 2 : 0;
}

// LoadLibrary and FreeLibrary of one DLL, N times, with the handles it leaves behind: what a
// load costs when the library itself holds nothing (an empty DLL of the plug-ins' runtime), set
// beside what a plug-in's cycle leaves. EXPORT, when given, is called once after each load
// (a function taking and answering nothing).
int LoadLoop(const std::string& dll, int n, const std::string& export_name) {
  auto once = [&] {
    HMODULE m = LoadLibraryA(dll.c_str());
    if (!m) return false;
    if (!export_name.empty()) {
      if (auto f = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(m, export_name.c_str())))) f();
    }
    FreeLibrary(m);
    return GetModuleHandleA(dll.c_str()) == nullptr;
  };
  // The first load brings in what stays for good (system libraries it imports).
  if (!once()) return std::printf("loadloop: %s did not load and unload\n", dll.c_str()), 1;
  Settle();
  const Counts first = Read();
  int failed = 0;
  for (int i = 0; i < n; ++i)
    if (!once()) ++failed;
  Settle();
  const Counts last = Read();
  std::printf("%s%s%s, %d loads: handles %d->%d (%.2f a load), GDI %d->%d, threads %d->%d%s\n", dll.c_str(),
              export_name.empty() ? "" : " calling ", export_name.c_str(), n, first.handles, last.handles,
              double(last.handles - first.handles) / n, first.gdi, last.gdi, first.threads, last.threads,
              failed ? " (some did not unload)" : "");
  PrintNewHandles(first.table, last.table, "    ");
  return failed ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const std::string mode = args.empty() ? "" : args[0];
  int rc = 2;
  if (mode == "peers") rc = Peers();
  else if (mode == "start" && args.size() == 4) rc = Start(args[1], args[2], std::atoi(args[3].c_str()));
  else if (mode == "timer") {
    std::vector<UINT> periods;
    for (std::size_t i = 1; i < args.size(); ++i) periods.push_back(UINT(std::atoi(args[i].c_str())));
    if (periods.empty()) periods.push_back(1000);
    rc = Timer(periods);
  }
  else if (mode == "close" && args.size() == 2) rc = Close(args[1]);
  else if (mode == "cycle" && args.size() >= 2) rc = Cycle(args[1], args.size() > 2 ? std::atoi(args[2].c_str()) : 50);
  else if (mode == "loadloop" && args.size() >= 3) rc = LoadLoop(args[1], std::atoi(args[2].c_str()), args.size() > 3 ? args[3] : "");
  else
    std::printf("usage: wholebar_bench peers | start BAR LIST N | timer [MS...] | close CLASS | cycle FOLDER [N] | "
                "loadloop DLL N [EXPORT]\n");
  std::fflush(stdout);
  return rc;
}
