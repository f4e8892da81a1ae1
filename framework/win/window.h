#pragma once
// One window layer for every program of the suite.
//
// One C++ object owns one HWND: a window of its own class (Create) or a control it took over
// (Attach, a subclass, as the explorer's shell list and tree need). Windows are wide (UTF-16);
// specs take ANSI or wide literals alike. The object pointer of a window of our classes lives in
// its extra bytes (the user data slot stays free for the shell's marker); every object is also
// found from its handle through an in-process table, without a window-property read (a server
// round trip under Wine) per message.
//
// Messages reach HandleMessage, whose switch calls one named handler per case. WM_NOTIFY and
// WM_COMMAND from a child are first handed back to the child's own object (OnNotifyReflect,
// OnCommandReflect), so a list view's handlers live in the list view's class. Whatever a handler
// or timer throws is logged (win/failure_log.h) and the message falls back to the default
// procedure. The destructor destroys the window.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "win/text.h"

namespace quarnel::win {

class GraphicControl;

// Marks code of this module as running further up the stack: a message handler, an entry point,
// a modal call. The host may close the module from a loop nested inside one of them (a message
// box's); windows disposed meanwhile lose their handle at once and their object only when the
// outermost scope of this thread ends, so the code that resumes finds its objects still there.
class CodeScope {
 public:
  CodeScope();
  ~CodeScope();
  CodeScope(const CodeScope&) = delete;
  CodeScope& operator=(const CodeScope&) = delete;
  // Whether any scope of this module is open on this thread.
  static bool Active();
};

struct WindowSpec {
  WideText class_name = L"QuarnelWindow";
  DWORD style = WS_POPUP;
  DWORD ex_style = 0;
  int x = 0, y = 0, width = 100, height = 29;
  HWND parent = nullptr;
  WideText caption;
  UINT class_style = CS_DBLCLKS;
  HCURSOR cursor = nullptr;       // arrow when null
  HBRUSH background = nullptr;    // the class brush; null: the window paints all of it
  HICON icon = nullptr;           // the class icon
  UINT_PTR id = 0;                // control id of a child window
};

// A captioned tool window centred on the screen: how the plug-ins' settings and about windows open.
WindowSpec CenteredToolWindow(const WideText& class_name, const WideText& caption, int width, int height,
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

  // The object behind a window created or taken over by this module, or null.
  static Window* FromHandle(HWND hwnd);

  // Deletes the object: at once when no code of this module runs further up this thread's
  // stack; otherwise its window goes now and the object when the outermost CodeScope ends.
  static void Dispose(std::unique_ptr<Window> window);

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
  // Creates a window of the class that `spec` names (registered on first use); answers the handle.
  HWND Create(const WindowSpec& spec);
  // Takes over a control created elsewhere: its messages reach HandleMessage first, Default
  // passes them on to the control's own procedure. The object then owns the control.
  void Attach(HWND control);
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // The default procedure: DefWindowProc for our classes, the control's own for one taken over.
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);
  // A notification this window sent to its parent, handed back; answer true when handled, with
  // the answer in `result` (0 unless set).
  virtual bool OnNotifyReflect(NMHDR* /*hdr*/, LRESULT& /*result*/) { return false; }
  // A WM_COMMAND notification (`code`: EN_CHANGE, CBN_SELENDOK...) this window sent, handed back.
  virtual bool OnCommandReflect(UINT /*code*/, LRESULT& /*result*/) { return false; }
  // Answers the paint messages with `paint` drawing the whole client area: into an off-screen
  // buffer for WM_PAINT (no flicker, no separate erase), straight into the given DC for
  // WM_PRINTCLIENT. Sets `result` and answers true when `msg` was one of them.
  bool HandlePaint(UINT msg, WPARAM wp, const std::function<void(HDC, const RECT&)>& paint, LRESULT& result);
  // Called once the HWND exists (from WM_CREATE), before CreateWindow returns.
  virtual void OnCreate() {}
  // A top-level window answering true gets the dialog keys (win/dialog_keys.h) while it exists.
  virtual bool UsesDialogKeys() const { return false; }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK AttachedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
  bool Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void Forget();
  // Destroys the window without the derived part seeing it go (what the destructor does).
  void DestroyHandle();

  HWND hwnd_ = nullptr;
  WNDPROC attached_proc_ = nullptr;  // the control's own procedure, for a window taken over
  std::map<UINT_PTR, std::function<void()>> timers_;
  UINT_PTR next_timer_ = 1;
};

}  // namespace quarnel::win
