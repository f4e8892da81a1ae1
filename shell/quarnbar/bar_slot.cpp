#include "bar_slot.h"

#include <windowsx.h>

#include <vector>

#include "win/gdi.h"

namespace quarnel::bar {

void BuildSlotMenu(win::PopupMenu& menu, const PluginModule& plugin, std::function<void()> on_recycled,
                   std::function<void()> on_close) {
  menu.Clear();
  for (const auto& extra : plugin.extras()) {
    auto start = extra.start;
    menu.Add(extra.caption, [start] {
      if (HWND w = start()) SetForegroundWindow(w);
    });
  }
  if (!plugin.extras().empty()) menu.AddSeparator();
  const PluginModule* p = &plugin;
  menu.Add("Recycle", [p, on_recycled] {
    p->Recycle();
    if (on_recycled) on_recycled();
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
  if (IsCreated()) {
    std::vector<HWND> left;
    for (HWND c = GetWindow(hwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) left.push_back(c);
    for (HWND c : left) DestroyWindow(c);
  }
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
