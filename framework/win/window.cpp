#include "win/window.h"

#include "win/gdi.h"

#include <set>
#include <string>

namespace quarnel::win {
namespace {

HINSTANCE ThisModule() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &self);
  return self;
}

std::set<std::string>& RegisteredClasses() {
  static std::set<std::string> names;
  return names;
}

// Classes are registered against the module that holds this code, so two plug-in libraries
// with the same class names never share a window procedure.
void EnsureClass(const WindowSpec& spec, WNDPROC proc) {
  if (RegisteredClasses().count(spec.class_name)) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = spec.class_style;
  wc.cbWndExtra = sizeof(Window*);
  wc.lpfnWndProc = proc;
  wc.hInstance = ThisModule();
  wc.hCursor = spec.cursor ? spec.cursor : LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = spec.class_name;
  RegisterClassExA(&wc);
  RegisteredClasses().insert(spec.class_name);
}

}  // namespace

void Window::UnregisterClasses() {
  // A library's classes outlive the library unless removed; a reloaded plug-in would otherwise
  // find its class names taken by procedures that no longer exist.
  for (const auto& name : RegisteredClasses()) UnregisterClassA(name.c_str(), ThisModule());
  RegisteredClasses().clear();
}

WindowSpec CenteredToolWindow(const char* class_name, const char* caption, int width, int height,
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

Window::~Window() {
  if (hwnd_ && IsWindow(hwnd_)) {
    HWND h = hwnd_;
    SetWindowLongPtrA(h, 0, 0);
    hwnd_ = nullptr;
    DestroyWindow(h);
  }
}

Window* Window::FromHandle(HWND hwnd) {
  if (!hwnd || GetClassLongPtrA(hwnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&Window::Proc)) return nullptr;
  return reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, 0));
}

void Window::Create(const WindowSpec& spec) {
  EnsureClass(spec, &Window::Proc);
  CreateWindowExA(spec.ex_style, spec.class_name, spec.caption, spec.style, spec.x, spec.y, spec.width,
                  spec.height, spec.parent, nullptr, ThisModule(), this);
}

void Window::SetClientSize(int w, int h) {
  RECT r{0, 0, w, h};
  AdjustWindowRectEx(&r, DWORD(GetWindowLongPtrA(hwnd_, GWL_STYLE)), FALSE,
                     DWORD(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE)));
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
  LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE);
  if (parent)
    style = (style & ~LONG_PTR(WS_POPUP)) | WS_CHILD;
  else
    style = (style & ~LONG_PTR(WS_CHILD)) | WS_POPUP;
  SetWindowLongPtrA(hwnd_, GWL_STYLE, style);
  SetParent(hwnd_, parent);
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

LRESULT CALLBACK Window::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* self;
  if (msg == WM_NCCREATE) {
    self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, 0));
  }
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_CREATE) self->OnCreate();
  LRESULT r = self->HandleMessage(msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrA(hwnd, 0, 0);
    self->hwnd_ = nullptr;
  }
  return r;
}

}  // namespace quarnel::win
