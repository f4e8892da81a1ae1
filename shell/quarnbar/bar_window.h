#pragma once
// The bar: a top-most strip along one screen edge holding one slot per plug-in. It registers as
// an application desktop toolbar on its edge, so the system keeps the strip out of the work
// area (maximised windows stop at it), and gives the edge back when its window goes.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "bar_slot.h"
#include "plugin_list.h"
#include "win/form.h"
#include "win/menu.h"

namespace quarnel::bar {

class TQuarnBar : public win::Form {
 public:
  explicit TQuarnBar(Edge edge = Edge::Bottom);
  // Closes every plug-in still in the bar.
  ~TQuarnBar() override;

  // Loads the library into a new slot at the end and starts it. A library that is missing,
  // cannot be loaded, lacks StartModuleEx, is already in the bar, whose StartModuleEx answers 0
  // or faults, or whose window is not a child of its slot made by this thread, is left out with
  // a level-2 line; answers whether the plug-in runs.
  bool AddPlugin(const std::string& path);
  // Dispatches one message of the thread's loop under the fault guard: a plug-in whose window
  // faults on it is taken out of the bar, and the bar goes on.
  void Dispatch(const MSG& msg);
  // Lays the slots out left to right, each as wide as its grip and its plug-in's window.
  void Layout();
  // CloseModule on every plug-in, then unloads it; the slots go with them.
  void CloseAll();

  std::size_t SlotCount() const { return slots_.size(); }
  TBarSlot& SlotAt(std::size_t i) { return *slots_[i]; }
  win::PopupMenu& BarMenu() { return menu_; }
  // Ends the thread's message loop when the bar window goes (the program's bar does this).
  bool quit_on_destroy = false;

 protected:
  void PaintContent(HDC dc, const RECT& client) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void PlaceOnScreen();
  // The toolbar record naming this window, for every note to the system's toolbar list.
  APPBARDATA AppBarData() const;
  void LeaveAppBarList();
  void ApplyScheme();
  void RemoveSlot(HWND slot);
  void EditColorScheme();
  TBarSlot* SlotHolding(HWND window) const;

  Edge edge_;
  ColorScheme colors_{};
  std::vector<std::unique_ptr<TBarSlot>> slots_;
  win::PopupMenu menu_;
  UINT update_message_;
  bool appbar_ = false;
};

// The libraries the bar loads: the names in `list_file` resolved against the bar's folder, or,
// with no list file, every library in the bar's folder that exports StartModuleEx (found
// without running any of them), by name. Problems go to the debug log at level 2.
std::vector<std::string> PluginPaths(const std::string& bar_folder, const std::optional<std::string>& list_file);

// The libraries in `folder` that export StartModuleEx, ordered by name without regard to case.
std::vector<std::string> FindPluginsIn(const std::string& folder);

}  // namespace quarnel::bar
