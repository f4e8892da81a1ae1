// A window of another process with the title given on the command line, for the tests of the
// rule that renames the engine's dialogs; it ends when closed or after a minute.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR command_line, int) {
  HWND w = CreateWindowExW(0, L"STATIC", command_line, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                           nullptr, instance, nullptr);
  SetTimer(nullptr, 0, 60000, nullptr);
  MSG msg;
  while (IsWindow(w) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    if (msg.message == WM_CLOSE || (msg.hwnd == w && msg.message == WM_SYSCOMMAND)) break;
    DispatchMessageW(&msg);
  }
  return 0;
}
