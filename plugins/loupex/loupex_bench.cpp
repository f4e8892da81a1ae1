// Not a test: the figures behind the magnifier's speed targets.
//   loupex_bench paint             a 400 x 300 zoom-6 view composed with its grid, against a plain
//                                  BitBlt of that size and against the grid drawn with SetPixel
//   loupex_bench walk SECONDS      moves the pointer every 10 ms (the scripted "pointer moving")
//   loupex_bench reference SECONDS a bare 100 x 25 window repainted from the screen every 10 ms
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ImageView.h"
#include "core/gdi_handles.h"
#include "view_geometry.h"

namespace {

using Clock = std::chrono::steady_clock;

// Average milliseconds per iteration: the elapsed time since t0 divided by n.
double MsSince(Clock::time_point t0, int n) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n;
}

// Drains pending messages so the view's window is fully created and painted before timing starts.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// Exit code 0 when a composed view with its grid costs at most three plain BitBlts of the same 400
// x 300 area, 1 otherwise.
int Paint() {
  HWND host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  loupex::TImageView view;
  view.SetZoom(6);
  view.SetDrawGrid(true);
  view.CreateIn(host, 0, 0, 400, 300);
  view.SetScreenPos(300, 300);
  Pump();
  const int n = 300;
  // The first compose is left out of the timing so one-time setup does not count.
  view.Compose();  // warm
  auto t0 = Clock::now();
  for (int i = 0; i < n; ++i) view.Compose();
  const double with_grid = MsSince(t0, n);

  view.SetDrawGrid(false);
  t0 = Clock::now();
  for (int i = 0; i < n; ++i) view.Compose();
  const double stretch_only = MsSince(t0, n);

  quarnel::fx::DibBitmap target(400, 300);
  const quarnel::win::ScreenDC screen;
  t0 = Clock::now();
  for (int i = 0; i < n; ++i) {
    // A fresh canvas each round, so every BitBlt pays the same DC setup cost as one repaint.
    quarnel::fx::DibBitmap::Canvas c(target);
    BitBlt(c.dc(), 0, 0, 400, 300, screen, 300, 300, SRCCOPY);
  }
  const double bitblt = MsSince(t0, n);

  // The grid drawn pixel by pixel through GDI, for comparison.
  const int m = 30;
  // Only 30 rounds here; MsSince divides by m, so the figure is still per repaint. The loops draw
  // a line every sixth row and column, alternating two greys by parity.
  t0 = Clock::now();
  for (int i = 0; i < m; ++i) {
    quarnel::fx::DibBitmap::Canvas c(target);
    for (int y = 0; y < 300; y += 6)
      for (int x = 0; x < 400; ++x) SetPixel(c.dc(), x, y, (x & 1) ? RGB(128, 128, 128) : RGB(192, 192, 192));
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; x += 6) SetPixel(c.dc(), x, y, (y & 1) ? RGB(128, 128, 128) : RGB(192, 192, 192));
  }
  const double setpixel_grid = MsSince(t0, m);

  t0 = Clock::now();
  // The grid written straight into the DIB's memory, with no compose, to isolate its share of the
  // repaint.
  for (int i = 0; i < n; ++i) loupex::WriteGrid(target.Pixels(), 6);
  const double grid_only = MsSince(t0, n);

  std::printf("400x300 zoom 6 repaint with grid:   %.3f ms\n", with_grid);
  std::printf("  of which StretchBlt (no grid):    %.3f ms\n", stretch_only);
  std::printf("  grid written into DIB memory:     %.3f ms\n", grid_only);
  std::printf("plain BitBlt 400x300 from screen:   %.3f ms\n", bitblt);
  std::printf("grid by SetPixel (for comparison):  %.3f ms\n", setpixel_grid);
  std::printf("ratio repaint-with-grid / BitBlt:   %.2f (target: within 3)\n", with_grid / bitblt);
  DestroyWindow(host);
  // The same target as the printed ratio: within 3.
  return with_grid <= 3 * bitblt ? 0 : 1;
}

int Walk(int seconds) {
  SetCursorPos(940, 512);  // off the bar; with 0 seconds this only parks the pointer
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  int i = 0;
  while (Clock::now() < end) {
    // The angle grows 0.05 rad per step, so one turn of the 300-pixel circle around (640, 512)
    // takes about 126 steps, about 1.3 s at 10 ms each.
    const double a = i++ * 0.05;
    SetCursorPos(640 + int(300 * std::cos(a)), 512 + int(300 * std::sin(a)));
    Sleep(10);
  }
  return 0;
}

LRESULT CALLBACK ReferenceProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    InvalidateRect(h, nullptr, FALSE);
    return 0;
  }
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    POINT p;
    GetCursorPos(&p);
    // A 50 x 13 source stretched onto 100 x 25 is a zoom of 2; 13 is 25 / 2 rounded up.
    StretchBlt(dc, 0, 0, 100, 25, quarnel::win::ScreenDC(), p.x, p.y, 50, 13, SRCCOPY);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, msg, wp, lp);
}

int Reference(int seconds) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ReferenceProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LoupexBenchReference";
  RegisterClassA(&wc);
  HWND h = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 25, nullptr,
                           nullptr, wc.hInstance, nullptr);
  // Every 10 ms the timer invalidates the window, and WM_PAINT then rereads the pointer and the
  // screen.
  SetTimer(h, 1, 10, nullptr);
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  MSG msg;
  while (Clock::now() < end) {
    // Waking at least every 100 ms lets the loop see the deadline even when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  DestroyWindow(h);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "paint";
  // atoi yields 0 for a non-number, so "walk" then only parks the pointer.
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
  if (mode == "walk") return Walk(seconds);
  if (mode == "reference") return Reference(seconds);
  // Any mode other than "walk" or "reference" runs the paint figures.
  return Paint();
}
