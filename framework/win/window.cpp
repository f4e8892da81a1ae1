#include "win/window.h"

#include <set>
#include <unordered_map>

#include "core/slim_lock.h"
#include "win/dialog_keys.h"
#include "win/failure_log.h"
#include "win/gdi.h"

namespace quarnel::win {
namespace {

HINSTANCE ThisModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &self);
  return self;
}

std::set<std::wstring>& RegisteredClasses() {
  static std::set<std::wstring> names;
  return names;
}

// Every live object of this module by its handle. Messages arrive on the window's own thread,
// but objects may be made and dropped on others, so the table is locked (a shared read costs
// nanoseconds; a window property costs a server round trip under Wine). The lock is the
// system's slim one: it holds no kernel object, so a plug-in freed and loaded again leaves
// nothing behind in the bar, as the thread runtime's reader-writer lock did.
struct Objects {
  SRWLOCK lock = SRWLOCK_INIT;
  std::unordered_map<HWND, Window*> by_handle;
};
Objects& Table() {
  static Objects table;
  return table;
}
void Remember(HWND hwnd, Window* w) {
  SlimHold hold(Table().lock);
  Table().by_handle[hwnd] = w;
}
void ForgetHandle(HWND hwnd) {
  SlimHold hold(Table().lock);
  Table().by_handle.erase(hwnd);
}
Window* Lookup(HWND hwnd) {
  SlimHold hold(Table().lock, SlimHold::kShared);
  auto it = Table().by_handle.find(hwnd);
  return it == Table().by_handle.end() ? nullptr : it->second;
}

// Classes are registered against the module that holds this code, so two plug-in libraries
// with the same class names never share a window procedure.
void EnsureClass(const WindowSpec& spec, WNDPROC proc) {
  if (RegisteredClasses().count(spec.class_name.wide())) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = spec.class_style;
  wc.cbWndExtra = sizeof(Window*);
  wc.lpfnWndProc = proc;
  wc.hInstance = ThisModule();
  wc.hCursor = spec.cursor ? spec.cursor : LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = spec.background;
  wc.hIcon = spec.icon;
  wc.lpszClassName = spec.class_name.c_str();
  RegisterClassExW(&wc);
  RegisteredClasses().insert(spec.class_name.wide());
}

// What this thread's code scopes hold: how deep they are nested, and the objects disposed
// meanwhile. Plain values, so the module keeps nothing per thread that needs a destructor.
thread_local int scope_depth = 0;
thread_local std::vector<std::unique_ptr<Window>>* disposed_later = nullptr;

}  // namespace

CodeScope::CodeScope() { ++scope_depth; }

CodeScope::~CodeScope() {
  if (--scope_depth > 0 || !disposed_later) return;
  // The objects' destructors may dispose of more; those are freed at once now.
  std::unique_ptr<std::vector<std::unique_ptr<Window>>> later(disposed_later);
  disposed_later = nullptr;
  later->clear();
}

bool CodeScope::Active() { return scope_depth > 0; }

void Window::Dispose(std::unique_ptr<Window> window) {
  if (!window) return;
  if (!CodeScope::Active()) return;  // `window` is deleted on the way out
  window->DestroyHandle();
  if (!disposed_later) disposed_later = new std::vector<std::unique_ptr<Window>>;
  disposed_later->push_back(std::move(window));
}

void Window::UnregisterClasses() {
  // A library's classes outlive the library unless removed; a reloaded plug-in would otherwise
  // find its class names taken by procedures that no longer exist.
  for (const auto& name : RegisteredClasses()) UnregisterClassW(name.c_str(), ThisModule());
  RegisteredClasses().clear();
}

WindowSpec CenteredToolWindow(const WideText& class_name, const WideText& caption, int width, int height,
                              DWORD extra_style) {
  WindowSpec spec;
  spec.class_name = class_name;
  spec.caption = caption;
  spec.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | extra_style;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.width = width;
  spec.height = height;
  spec.x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  spec.y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  return spec;
}

Window::~Window() { DestroyHandle(); }

void Window::DestroyHandle() {
  if (!hwnd_) return;
  HWND h = hwnd_;
  if (IsWindow(h)) {
    if (attached_proc_) {
      // The derived part is gone: what the control still says while it goes reaches only this
      // base, which passes everything to the control's own procedure.
      if (GetWindowLongPtrW(h, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Window::AttachedProc))
        SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(attached_proc_));
      DestroyWindow(h);
    } else {
      SetWindowLongPtrW(h, 0, 0);
      Forget();
      DestroyWindow(h);
    }
  }
  if (hwnd_) Forget();
}

Window* Window::FromHandle(HWND hwnd) { return hwnd ? Lookup(hwnd) : nullptr; }

void Window::Forget() {
  if (hwnd_) ForgetHandle(hwnd_);
  hwnd_ = nullptr;
}

HWND Window::Create(const WindowSpec& spec) {
  EnsureClass(spec, &Window::Proc);
  return CreateWindowExW(spec.ex_style, spec.class_name.c_str(), spec.caption.c_str(), spec.style, spec.x, spec.y,
                         spec.width, spec.height, spec.parent, reinterpret_cast<HMENU>(spec.id), ThisModule(),
                         this);
}

void Window::Attach(HWND control) {
  if (!control) return;
  hwnd_ = control;
  Remember(control, this);
  attached_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::AttachedProc)));
}

LRESULT Window::Default(UINT msg, WPARAM wp, LPARAM lp) {
  if (attached_proc_) return CallWindowProcW(attached_proc_, hwnd_, msg, wp, lp);
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void Window::SetClientSize(int w, int h) {
  RECT r{0, 0, w, h};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Window::Width() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  return r.right - r.left;
}

int Window::Height() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  return r.bottom - r.top;
}

void Window::SetParentWindow(HWND parent) {
  // A child of a slot must carry WS_CHILD, or the slot neither clips nor moves it.
  LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
  if (parent)
    style = (style & ~LONG_PTR(WS_POPUP)) | WS_CHILD;
  else
    style = (style & ~LONG_PTR(WS_CHILD)) | WS_POPUP;
  SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
  SetParent(hwnd_, parent);
  // A window made a child (a plug-in's main window in its slot) has no dialog keys of its own,
  // and its thread need not carry the key hook for it: under Wine every hook costs each message.
  if (parent)
    UnregisterDialogKeys(hwnd_);
  else if (UsesDialogKeys())
    RegisterDialogKeys(hwnd_);
}

UINT_PTR Window::AddTimer(std::function<void()> on_tick) {
  UINT_PTR id = next_timer_++;
  timers_[id] = std::move(on_tick);
  return id;
}

void Window::SetTimerInterval(UINT_PTR id, UINT ms) {
  if (ms == 0)
    KillTimer(hwnd_, id);
  else
    SetTimer(hwnd_, id, ms, nullptr);
}

bool Window::HandlePaint(UINT msg, WPARAM wp, const std::function<void(HDC, const RECT&)>& paint, LRESULT& result) {
  RECT client;
  switch (msg) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      GetClientRect(hwnd_, &client);
      {
        BufferedPaint buffer(dc, client.right, client.bottom);
        paint(buffer.dc(), client);
      }
      EndPaint(hwnd_, &ps);
      result = 0;
      return true;
    }
    case WM_PRINTCLIENT:
      GetClientRect(hwnd_, &client);
      paint(reinterpret_cast<HDC>(wp), client);
      result = 0;
      return true;
  }
  return false;
}

LRESULT Window::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    auto it = timers_.find(wp);
    if (it != timers_.end()) {
      auto callback = it->second;  // the handler may change the timer table
      callback();
      return 0;
    }
  }
  return Default(msg, wp, lp);
}

bool Window::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  HWND from = nullptr;
  if (msg == WM_NOTIFY)
    from = reinterpret_cast<NMHDR*>(lp)->hwndFrom;
  else if (msg == WM_COMMAND)
    from = reinterpret_cast<HWND>(lp);
  if (!from || from == hwnd_) return false;
  Window* child = Lookup(from);
  if (!child) return false;
  result = 0;
  if (msg == WM_NOTIFY) return child->OnNotifyReflect(reinterpret_cast<NMHDR*>(lp), result);
  return child->OnCommandReflect(HIWORD(wp), result);
}

LRESULT Window::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = hwnd_;
  LRESULT result = 0;
  try {
    if (msg == WM_CREATE && !attached_proc_) {
      if (UsesDialogKeys() && !(GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) RegisterDialogKeys(h);
      OnCreate();
    }
    if (!Reflect(msg, wp, lp, result)) result = HandleMessage(msg, wp, lp);
  } catch (...) {
    LogCurrentFailure("window message handler");
    result = hwnd_ ? Default(msg, wp, lp) : DefWindowProcW(h, msg, wp, lp);
  }
  return result;
}

LRESULT CALLBACK Window::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const CodeScope running;
  Window* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
    Remember(hwnd, self);
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, 0));
  }
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT r = self->Dispatch(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    UnregisterDialogKeys(hwnd);
    SetWindowLongPtrW(hwnd, 0, 0);
    self->Forget();
  }
  return r;
}

LRESULT CALLBACK Window::AttachedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const CodeScope running;
  Window* self = Lookup(hwnd);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT r = self->Dispatch(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(self->attached_proc_));
    self->Forget();
  }
  return r;
}

}  // namespace quarnel::win
