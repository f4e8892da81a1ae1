// A throw-away process for the tests: one top-level window, then it waits in its message loop.
//   zaptarget [--hidden] [--ignore-close] [--owned] [--tool] [--title TEXT]
// --hidden keeps the window hidden; --ignore-close makes it refuse the close message; --owned
// adds a visible window owned by the first; --tool makes the first a tool window.
#include <windows.h>

#include <cstring>
#include <string>

namespace {
bool g_ignore_close = false;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CLOSE && g_ignore_close) return 0;
  if (msg == WM_DESTROY && !GetWindow(hwnd, GW_OWNER)) PostQuitMessage(7);  // a close that ended the program, told apart from termination (0)
  return DefWindowProcA(hwnd, msg, wp, lp);
}
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  bool hidden = false, owned = false, tool = false;
  std::string title = "zaptarget";
  for (int i = 1; i < __argc; ++i) {
    const char* a = __argv[i];
    if (!std::strcmp(a, "--hidden")) hidden = true;
    else if (!std::strcmp(a, "--ignore-close")) g_ignore_close = true;
    else if (!std::strcmp(a, "--owned")) owned = true;
    else if (!std::strcmp(a, "--tool")) tool = true;
    else if (!std::strcmp(a, "--title") && i + 1 < __argc) title = __argv[++i];
  }
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "ZapTargetWindow";
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(tool ? WS_EX_TOOLWINDOW : 0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                              40, 40, 240, 120, nullptr, nullptr, instance, nullptr);
  if (!hidden) ShowWindow(main, SW_SHOWNOACTIVATE);
  if (owned) {
    HWND child = CreateWindowExA(0, wc.lpszClassName, (title + " owned").c_str(), WS_OVERLAPPEDWINDOW, 80, 80, 200,
                                 100, main, nullptr, instance, nullptr);
    ShowWindow(child, SW_SHOWNOACTIVATE);
  }
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return int(msg.wParam);
}
