#include "bar_slot.h"

#include <windowsx.h>

#include <vector>

#include "win/gdi.h"

namespace quarnel::bar {
namespace {

struct WindowsOfModule {
  HMODULE module;
  std::vector<HWND>* found;
};

BOOL CALLBACK CollectWindowOfModule(HWND w, LPARAM lp) {
  auto* of = reinterpret_cast<WindowsOfModule*>(lp);
  if (reinterpret_cast<HMODULE>(GetWindowLongPtrA(w, GWLP_HINSTANCE)) == of->module ||
      reinterpret_cast<HMODULE>(GetClassLongPtrA(w, GCLP_HMODULE)) == of->module)
    of->found->push_back(w);
  return TRUE;
}

}  // namespace

void BuildSlotMenu(win::PopupMenu& menu, PluginModule& plugin, std::function<void()> on_recycled,
                   std::function<void()> on_close) {
  menu.Clear();
  PluginModule* p = &plugin;
  // A plug-in that faults in one of these leaves the bar the way Close does.
  for (std::size_t i = 0; i < plugin.extras().size(); ++i) {
    menu.Add(plugin.extras()[i].caption, [p, i, on_close] {
      HWND w = p->StartExtra(p->extras()[i]);
      if (p->failed())
        on_close();
      else if (w)
        SetForegroundWindow(w);
    });
  }
  if (!plugin.extras().empty()) menu.AddSeparator();
  menu.Add("Recycle", [p, on_recycled, on_close] {
    p->Recycle();
    if (p->failed())
      on_close();
    else if (on_recycled)
      on_recycled();
  });
  menu.Add("Close", std::move(on_close));
}

TBarSlot::TBarSlot(HWND bar, const std::string& name) : name_(name) {
  LoadColorScheme(&colors_);
  win::WindowSpec spec;
  spec.class_name = kSlotClass;
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  spec.parent = bar;
  spec.width = kGripWidth;
  spec.height = kSlotHeight;
  spec.caption = name.c_str();
  Create(spec);
}

TBarSlot::~TBarSlot() { ClosePlugin(); }

void TBarSlot::Attach(std::unique_ptr<PluginModule> plugin, HWND window) {
  plugin_ = std::move(plugin);
  plugin_window_ = window;
}

int TBarSlot::PluginWidth() const {
  RECT r;
  if (!plugin_window_ || !GetWindowRect(plugin_window_, &r)) return 0;
  return r.right - r.left;
}

void TBarSlot::Place(int x, int y) {
  int width = kGripWidth + PluginWidth();
  SetWindowPos(hwnd(), nullptr, x, y, width, kSlotHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  if (plugin_window_ && IsWindow(plugin_window_) && GetParent(plugin_window_) == hwnd()) {
    RECT r;
    GetWindowRect(plugin_window_, &r);
    POINT at{r.left, r.top};
    ScreenToClient(hwnd(), &at);
    if (at.x != kGripWidth || at.y != 0)
      SetWindowPos(plugin_window_, nullptr, kGripWidth, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void TBarSlot::SetColors(const ColorScheme& scheme) {
  colors_ = scheme;
  InvalidateRect(hwnd(), nullptr, TRUE);
}

void TBarSlot::ClosePlugin() {
  if (!plugin_) return;
  plugin_->Close();
  // Whatever the plug-in left behind goes before its code does: what is still in the slot, and
  // its top-level windows on this thread. A window of another thread cannot be destroyed from
  // here; one in the slot goes with the slot.
  HMODULE module = plugin_->module();
  std::vector<HWND> left;
  if (IsCreated())
    for (HWND c = GetWindow(hwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) left.push_back(c);
  WindowsOfModule of{module, &left};
  EnumThreadWindows(GetCurrentThreadId(), CollectWindowOfModule, reinterpret_cast<LPARAM>(&of));
  plugin_->Guard("the destruction of its windows", [&] {
    for (HWND c : left)
      if (IsWindow(c)) DestroyWindow(c);
  });
  plugin_window_ = nullptr;
  menu_.Clear();
  plugin_.reset();
}

LRESULT TBarSlot::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      RECT client;
      GetClientRect(hwnd(), &client);
      win::FillSolid(dc, client, colors_.WorkareaBack);
      // Two raised ridges: the grip looks like something to take hold of.
      for (int x = 1; x + 2 <= kGripWidth; x += 3) {
        win::FillSolid(dc, RECT{x, 3, x + 1, kSlotHeight - 3}, colors_.ThrobberLight);
        win::FillSolid(dc, RECT{x + 1, 3, x + 2, kSlotHeight - 3}, colors_.ThrobberDark);
      }
      EndPaint(hwnd(), &ps);
      return 0;
    }
    case WM_CONTEXTMENU: {
      // Reached from the grip, and from a plug-in window that leaves its right clicks alone.
      if (!plugin_) return 0;
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (pt.x == -1 && pt.y == -1) GetCursorPos(&pt);
      menu_.Popup(hwnd(), pt.x, pt.y);
      return 0;
    }
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace quarnel::bar
