// A test-only plug-in: a plain coloured window whose width the test sets, recording every call
// of the bar in the file named by QUARNEL_BARPROBE_LOG as "<library> <entry point>" lines.
//   QUARNEL_BARPROBE_WIDTH_<LIBRARY>, else QUARNEL_BARPROBE_WIDTH: the first width (default 50)
//   message WM_APP+1 to the window: wParam is the new width; the probe then tells the bar
#include <windows.h>

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <string>

#include "plugin/quarnapi.h"

namespace {

constexpr UINT kSetWidthMessage = WM_APP + 1;

HINSTANCE g_module = nullptr;
HWND g_main = nullptr;
HWND g_extra = nullptr;

// Gives the library's file name up to its first dot, so "C:\bar\probe2.dll" yields "probe2"; it
// tags each log line and picks the width variable, and lets copies of one probe tell themselves
// apart.
std::string Stem() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(g_module, buf, MAX_PATH);
  std::string path(buf, n);
  path = path.substr(path.find_last_of("\\/") + 1);
  return path.substr(0, path.find('.'));
}

// Opens the log in append mode and closes it after each line, so the file holds every line written
// so far.
void Record(const char* call) {
  char log[MAX_PATH];
  if (!GetEnvironmentVariableA("QUARNEL_BARPROBE_LOG", log, MAX_PATH)) return;
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%s %s\n", Stem().c_str(), call);
    std::fclose(f);
  }
}

// The copy's own variable wins over the shared one: for probe2.dll, QUARNEL_BARPROBE_WIDTH_PROBE2
// is read first; a value that is no number gives width 0.
int FirstWidth() {
  std::string upper = Stem();
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  char value[32];
  if (GetEnvironmentVariableA(("QUARNEL_BARPROBE_WIDTH_" + upper).c_str(), value, sizeof value) ||
      GetEnvironmentVariableA("QUARNEL_BARPROBE_WIDTH", value, sizeof value))
    return std::atoi(value);
  return 50;
}

// Changes the width only, keeping the height, then tells the bar, which lays its slots out again
// when the window lies in one of them.
LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kSetWidthMessage) {
    RECT r;
    GetWindowRect(hwnd, &r);
    SetWindowPos(hwnd, nullptr, 0, 0, int(wp), r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendUpdateMessageToQuarnBar(hwnd);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Registers the class at most once while it stays registered; CloseModule unregisters it, so a
// later start registers it again.
const char* ClassName() {
  WNDCLASSA wc{};
  if (!GetClassInfoA(g_module, "BarProbeWnd", &wc)) {
    wc.lpfnWndProc = Proc;
    wc.hInstance = g_module;
    wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "BarProbeWnd";
    RegisterClassA(&wc);
  }
  return "BarProbeWnd";
}

// One popup serves all three extra entry points: the first caller's name becomes its caption, and
// later calls only show it again.
HWND ShowExtra(const char* call) {
  Record(call);
  if (!g_extra)
    g_extra = CreateWindowExA(WS_EX_TOOLWINDOW, ClassName(), call, WS_POPUP, 100, 100, 80, 40, nullptr, nullptr,
                              g_module, nullptr);
  ShowWindow(g_extra, SW_SHOW);
  return g_extra;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) {
  Record("StartModuleEx");
  // A second start reuses the window and SetParent moves it into the new slot; it is created
  // hidden and shown only after that move.
  if (!g_main)
    g_main = CreateWindowExA(0, ClassName(), "probe", WS_CHILD, 0, 0, FirstWidth(), 29, parent, nullptr, g_module,
                             nullptr);
  SetParent(g_main, parent);
  ShowWindow(g_main, SW_SHOW);
  SendUpdateMessageToQuarnBar(g_main);
  return g_main;
}

QUARNEL_EXPORT(void) CloseModule() {
  Record("CloseModule");
  if (g_main) DestroyWindow(g_main);
  if (g_extra) DestroyWindow(g_extra);
  g_main = g_extra = nullptr;
  // Comes after the windows are destroyed, since a class that still has windows cannot be
  // unregistered.
  UnregisterClassA("BarProbeWnd", g_module);
}

QUARNEL_EXPORT(void) Recycle() { Record("Recycle"); }
QUARNEL_EXPORT(HWND) StartSettings() { return ShowExtra("StartSettings"); }
QUARNEL_EXPORT(HWND) StartSearch() { return ShowExtra("StartSearch"); }
QUARNEL_EXPORT(HWND) Startadd() { return ShowExtra("Startadd"); }
// The "Ex" forms and StartModule are no windows to offer.
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(int) StartModule() { return 0; }
