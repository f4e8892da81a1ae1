// The shell's service host: loads one service module, calls its Start on this (the UI) thread,
// pumps messages until asked to quit, then calls its Stop.
//
//   servicehost [module]     module defaults to convlink.dll beside this program
//
// Asked to quit by WM_CLOSE to its hidden window (class "QuarnelServiceHost"), by WM_QUIT to its
// thread, or by Ctrl+C / Ctrl+Break / closing the console. Exit codes: 0 after a clean stop,
// 1 when the module cannot be loaded or lacks Start/Stop, 2 when Start answered 0, 3 when Start
// faulted. A message whose handling faults (a module's DDE callback runs inside one) is dropped
// with a line on standard error, and the host goes on serving.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/regcall.h"
#include "fault_guard.h"

namespace {

constexpr const char* kWindowClass = "QuarnelServiceHost";

using StartFn = int(QUARNEL_REGCALL*)(int);
using StopFn = void(QUARNEL_REGCALL*)();

HWND g_window = nullptr;
HANDLE g_stopped = nullptr;

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string ModulePath(const char* arg) {
  std::string name = arg ? arg : "convlink.dll";
  if (name.find_first_of("\\/:") != std::string::npos) return name;
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string dir(self, n);
  return dir.substr(0, dir.find_last_of("\\/") + 1) + name;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

BOOL WINAPI ConsoleEvent(DWORD event) {
  if (!g_window) return FALSE;
  PostMessageA(g_window, WM_CLOSE, 0, 0);
  // The system ends the process when this returns from a console close: let Stop run first.
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
    WaitForSingleObject(g_stopped, 5000);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = ModulePath(argc > 1 ? argv[1] : nullptr);
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    std::fprintf(stderr, "servicehost: cannot load %s (error %lu)\n", path.c_str(), GetLastError());
    return 1;
  }
  auto start = Export<StartFn>(module, "Start");
  auto stop = Export<StopFn>(module, "Stop");
  if (!start || !stop) {
    std::fprintf(stderr, "servicehost: %s has no Start or Stop\n", path.c_str());
    FreeLibrary(module);
    return 1;
  }

  int started = 0;
  if (DWORD code = quarnel::guard::Guarded([&] { started = start(0); })) {
    std::fprintf(stderr, "servicehost: %s faulted in Start (exception %s)\n", path.c_str(),
                 quarnel::guard::CodeText(code).c_str());
    return 3;
  }
  if (started == 0) {
    std::fprintf(stderr, "servicehost: %s did not start (Start answered 0)\n", path.c_str());
    stop();  // frees whatever the failed start had created
    FreeLibrary(module);
    return 2;
  }

  WNDCLASSA wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kWindowClass;
  RegisterClassA(&wc);
  const std::string title = path.substr(path.find_last_of("\\/") + 1);
  g_window = CreateWindowA(kWindowClass, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  g_stopped = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(ConsoleEvent, TRUE);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    if (DWORD code = quarnel::guard::Guarded([&] { DispatchMessageA(&msg); }))
      std::fprintf(stderr, "servicehost: handling message 0x%04X of %s faulted (exception %s); serving on\n",
                   msg.message, path.c_str(), quarnel::guard::CodeText(code).c_str());
  }

  if (DWORD code = quarnel::guard::Guarded([&] { stop(); }))
    std::fprintf(stderr, "servicehost: %s faulted in Stop (exception %s)\n", path.c_str(),
                 quarnel::guard::CodeText(code).c_str());
  else
    FreeLibrary(module);
  SetEvent(g_stopped);
  return 0;
}
