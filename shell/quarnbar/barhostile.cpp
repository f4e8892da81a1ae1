// A test-only plug-in that misbehaves the way careless third-party ones do. What it does wrong
// depends on the name it is loaded under (the test copies it):
//   throws        StartModuleEx puts its window in the slot, then throws a C++ exception
//   nullstart     StartModuleEx puts its window in the slot, then writes through a null pointer
//   nullclose     starts well; CloseModule writes through a null pointer
//   otherthread   StartModuleEx answers a child of the slot made by a thread of its own
//   slot          StartModuleEx answers the slot itself
//   recycle       starts well; Recycle writes through a null pointer
//   settings      starts well; StartSettings writes through a null pointer
//   slow          StartModuleEx waits (at most 20 s) until the event "QuarnelBarHostileGo" is set
//   nulltimer     starts well; its window writes through a null pointer on its first timer tick
// It imports no host services, so a copy runs from any folder.
#include <windows.h>

#include <stdexcept>
#include <string>

#include "core/regcall.h"

namespace {

HINSTANCE g_module = nullptr;
HWND g_main = nullptr;

std::string Behaviour() {
  char buf[MAX_PATH];
  DWORD n = GetModuleFileNameA(g_module, buf, MAX_PATH);
  std::string path(buf, n);
  path = path.substr(path.find_last_of("\\/") + 1);
  return path.substr(0, path.find('.'));
}

void WriteThroughNull() {
  volatile int* nothing = nullptr;
  *nothing = 1;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && Behaviour() == "nulltimer") WriteThroughNull();
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND MakeWindow(HWND parent) {
  WNDCLASSA wc{};
  if (!GetClassInfoA(g_module, "BarHostileWnd", &wc)) {
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = g_module;
    wc.lpszClassName = "BarHostileWnd";
    RegisterClassA(&wc);
  }
  return CreateWindowExA(WS_EX_NOPARENTNOTIFY, "BarHostileWnd", Behaviour().c_str(), WS_CHILD | WS_VISIBLE, 0, 0,
                         40, 29, parent, nullptr, g_module, nullptr);
}

struct OtherThread {
  HWND parent;
  HANDLE ready;
  HWND window;
};

DWORD WINAPI RunOtherThread(void* p) {
  auto* t = static_cast<OtherThread*>(p);
  t->window = MakeWindow(t->parent);
  SetEvent(t->ready);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

// Waits for `event` while still answering messages sent to this thread.
void WaitAnswering(HANDLE event, DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  for (;;) {
    DWORD now = GetTickCount();
    if (int(until - now) <= 0) return;
    DWORD r = MsgWaitForMultipleObjects(1, &event, FALSE, until - now, QS_SENDMESSAGE);
    if (r != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = module;
  return TRUE;
}

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) {
  const std::string b = Behaviour();
  if (b == "slot") return parent;
  if (b == "otherthread") {
    // Deliberately leaked: the thread keeps pumping for the life of the process.
    auto* t = new OtherThread{parent, CreateEventA(nullptr, TRUE, FALSE, nullptr), nullptr};
    CloseHandle(CreateThread(nullptr, 0, RunOtherThread, t, 0, nullptr));
    WaitAnswering(t->ready, 10000);
    return t->window;
  }
  if (b == "slow") {
    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, "QuarnelBarHostileGo");
    WaitForSingleObject(go, 20000);
    CloseHandle(go);
  }
  g_main = MakeWindow(parent);
  if (b == "throws") throw std::runtime_error("the plug-in gave up");
  if (b == "nullstart") WriteThroughNull();
  if (b == "nulltimer") SetTimer(g_main, 1, 50, nullptr);
  return g_main;
}

QUARNEL_EXPORT(void) CloseModule() {
  if (Behaviour() == "nullclose") WriteThroughNull();
  if (g_main) DestroyWindow(g_main);
  g_main = nullptr;
}

QUARNEL_EXPORT(void) Recycle() {
  if (Behaviour() == "recycle") WriteThroughNull();
}

QUARNEL_EXPORT(HWND) StartSettings() {
  if (Behaviour() == "settings") WriteThroughNull();
  return nullptr;
}
