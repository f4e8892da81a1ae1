#pragma once
// One C++ object owns one HWND. The object pointer lives in the window's extra bytes (the user
// data slot stays free for the shell's marker), messages reach virtual handlers, and the
// destructor destroys the window.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quarnel::win {

class GraphicControl;

struct WindowSpec {
  const char* class_name = "QuarnelWindow";
  DWORD style = WS_POPUP;
  DWORD ex_style = 0;
  int x = 0, y = 0, width = 100, height = 29;
  HWND parent = nullptr;
  const char* caption = "";
  UINT class_style = CS_DBLCLKS;
  HCURSOR cursor = nullptr;  // arrow when null
};

// A captioned tool window centred on the screen: how the plug-ins' settings and about windows open.
WindowSpec CenteredToolWindow(const char* class_name, const char* caption, int width, int height,
                              DWORD extra_style = 0);

class Window {
 public:
  Window() = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hwnd() const { return hwnd_; }
  bool IsCreated() const { return hwnd_ && IsWindow(hwnd_); }

  // Removes the window classes this library registered; call when its last window is gone.
  static void UnregisterClasses();

  // The object behind a window created by this class, or null.
  static Window* FromHandle(HWND hwnd);

  void Show() { ShowWindow(hwnd_, SW_SHOW); }
  void Hide() { ShowWindow(hwnd_, SW_HIDE); }
  bool Visible() const { return IsWindowVisible(hwnd_) != FALSE; }
  // Repaints at once.
  void Refresh() {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
  }
  // Repaints when the message loop gets to it.
  void Invalidate() { InvalidateRect(hwnd_, nullptr, TRUE); }
  void SetBounds(int x, int y, int w, int h) { MoveWindow(hwnd_, x, y, w, h, TRUE); }
  void SetClientSize(int w, int h);
  int Width() const;
  int Height() const;
  void SetParentWindow(HWND parent);

  // Adds a timer owned by this window; answers its id. The callback runs on the UI thread.
  UINT_PTR AddTimer(std::function<void()> on_tick);
  // Interval 0 stops the timer.
  void SetTimerInterval(UINT_PTR id, UINT ms);

 protected:
  void Create(const WindowSpec& spec);
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd_, msg, wp, lp); }
  // Answers the paint messages with `paint` drawing the whole client area: into an off-screen
  // buffer for WM_PAINT (no flicker, no separate erase), straight into the given DC for
  // WM_PRINTCLIENT. Sets `result` and answers true when `msg` was one of them.
  bool HandlePaint(UINT msg, WPARAM wp, const std::function<void(HDC, const RECT&)>& paint, LRESULT& result);
  // Called once the HWND exists (from WM_CREATE), before CreateWindow returns.
  virtual void OnCreate() {}

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR next_timer_ = 1;
};

}  // namespace quarnel::win
