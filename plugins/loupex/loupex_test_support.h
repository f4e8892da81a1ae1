#pragma once
// What the magnifier's tests share: a top-most window of known pixels, real mouse and key input,
// the clipboard's text, the history file and child look-ups.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/keyboard.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "win/gdi.h"

namespace loupex_test {

using namespace quarnel::testing;
using PatternFn = std::function<COLORREF(int, int)>;


// A top-most window of known pixels: colour(x, y) for each of its client pixels.
class ColourWindow {
 public:
  ColourWindow(int x, int y, int w, int h, PatternFn colour) : w_(w), h_(h), bits_(std::size_t(w) * h) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        COLORREF c = colour(i, j);
        bits_[std::size_t(j) * w + i] = DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
      }
    static ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      wc.lpszClassName = "LoupexTestColours";
      wc.cbWndExtra = sizeof(void*);
      return RegisterClassA(&wc);
    }();
    hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, MAKEINTATOM(cls), "", WS_POPUP, x, y,
                            w, h, nullptr, nullptr, GetModuleHandleA(nullptr), this);
    ShowWindow(hwnd_, SW_SHOWNA);
    UpdateWindow(hwnd_);
  }
  ~ColourWindow() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  COLORREF At(int x, int y) const {
    DWORD v = bits_[std::size_t(y) * w_ + x];
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE)
      SetWindowLongPtrA(h, 0, LONG_PTR(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
    auto* self = reinterpret_cast<ColourWindow*>(GetWindowLongPtrA(h, 0));
    if (msg == WM_PAINT && self) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      BITMAPINFO bi{};
      bi.bmiHeader = {sizeof(BITMAPINFOHEADER), self->w_, -self->h_, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      StretchDIBits(dc, 0, 0, self->w_, self->h_, 0, 0, self->w_, self->h_, self->bits_.data(), &bi, DIB_RGB_COLORS,
                    SRCCOPY);
      EndPaint(h, &ps);
      return 0;
    }
    if (msg == WM_ERASEBKGND) return 1;
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcA(h, msg, wp, lp);
  }
  int w_, h_;
  std::vector<DWORD> bits_;
  HWND hwnd_;
};

// Every pixel its own colour, none of them a grid colour (blue is 77).
inline COLORREF PatternAt(int x, int y) { return RGB(x * 4, y * 4, 77); }

inline COLORREF ScreenAt(int x, int y) {
  const quarnel::win::ScreenDC screen;
  return GetPixel(screen, x, y);
}

inline void Mouse(DWORD flags, int x = 0, int y = 0) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_MOVE) {
    in.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
    in.mi.dx = LONG(x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = LONG(y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
  }
  SendInput(1, &in, sizeof in);
}

// Moves the pointer with real input and waits until the system has it there.
inline void MoveTo(int x, int y) {
  Mouse(MOUSEEVENTF_MOVE, x, y);
  PumpUntil([&] {
    POINT p;
    GetCursorPos(&p);
    return p.x == x && p.y == y;
  }, 2000);
}

inline void Keys(std::initializer_list<WORD> down_then_up) { PressChord(down_then_up); }

// A control of a window by its id, at any depth (the settings window keeps its controls on pages).
inline HWND Item(HWND window, int id) {
  struct Find {
    int id;
    HWND found;
  } find{id, nullptr};
  struct Visit {
    // The system calls back in its own convention, which a lambda cannot carry on 32 bits.
    static BOOL CALLBACK Child(HWND c, LPARAM p) {
      auto* f = reinterpret_cast<Find*>(p);
      if (GetDlgCtrlID(c) != f->id) return TRUE;
      f->found = c;
      return FALSE;
    }
  };
  EnumChildWindows(window, &Visit::Child, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

inline std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(h))) {
      text = p;
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return text;
}

inline void ClearClipboard() {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
}

inline std::string ConsoleLog() { return ReadFile(BinPath("console.log")); }

inline HWND Child(HWND parent, const char* cls, int index = 0) {
  HWND h = nullptr;
  for (int i = 0; i <= index; ++i) h = FindWindowExA(parent, h, cls, nullptr);
  return h;
}

}  // namespace loupex_test
