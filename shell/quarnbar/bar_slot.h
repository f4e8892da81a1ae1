#pragma once
// One slot of the bar: a grip the user can right-click, and beside it the plug-in's window.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "plugin/quarnapi.h"
#include "plugin_module.h"
#include "win/menu.h"
#include "win/window.h"

namespace quarnel::bar {

// Window classes the tests (and tools) find the bar by: one "QuarnBar" top-level window whose
// child windows of class "QuarnBarSlot" are the slots, left to right in list order, each
// captioned with its library's file name.
inline constexpr const char* kBarClass = "QuarnBar";
inline constexpr const char* kSlotClass = "QuarnBarSlot";

inline constexpr int kSlotHeight = 29;
inline constexpr int kGripWidth = 6;  // left of the plug-in window; the slot's menu lives here
inline constexpr int kSlotGap = 4;
inline constexpr int kBarEdge = 1;  // highlight line above, shadow line below the slots
inline constexpr int kBarHeight = kSlotHeight + 2 * kBarEdge;

// Fills the slot menu: one item per extra window the plug-in exports, then "Recycle" and
// "Close". The extra windows and Recycle are called at once; `on_close` decides when the slot
// goes (it must not go while its own menu is running), and is called too when one of them faults.
void BuildSlotMenu(win::PopupMenu& menu, PluginModule& plugin, std::function<void()> on_recycled,
                   std::function<void()> on_close);

class TBarSlot : public win::Window {
 public:
  TBarSlot(HWND bar, const std::string& name);
  ~TBarSlot() override;

  const std::string& name() const { return name_; }
  PluginModule* plugin() const { return plugin_.get(); }
  HWND plugin_window() const { return plugin_window_; }
  win::PopupMenu& menu() { return menu_; }

  void Attach(std::unique_ptr<PluginModule> plugin, HWND window);
  // Width of the plug-in's window, 0 once it is gone.
  int PluginWidth() const;
  // Places the slot and keeps the plug-in's window beside the grip.
  void Place(int x, int y);
  void SetColors(const ColorScheme& scheme);
  // CloseModule, then destroys whatever the plug-in left in the slot, then unloads the library,
  // so that no window outlives the code behind it.
  void ClosePlugin();

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  std::string name_;
  std::unique_ptr<PluginModule> plugin_;
  HWND plugin_window_ = nullptr;
  ColorScheme colors_{};
  win::PopupMenu menu_;
};

}  // namespace quarnel::bar
