#pragma once
// The checks every bar plug-in's main window owes the host, in one place: the plug-in tests
// call this and add only what is their own.
#include <windows.h>

#include <functional>
#include <vector>

#include "testing/plugin_library.h"

namespace quarnel::testing {

struct ContractChecks {
  // Client size right after the first start; a zero side is not checked.
  SIZE client{0, 0};
  // Module name of the four routine lines ("Window created." twice, "Plugin recycled",
  // "Plugin closed"), all at level 1; null when the plug-in logs none.
  const char* log_module = nullptr;
  // Whether lines of other modules may come between (a plug-in that also logs its own steps).
  bool other_lines_allowed = false;
  // The extra windows the plug-in offers, by entry point ("Starttable", "StartSettings"): each
  // answers its window, shown, and the same one again, until CloseModule destroys it; its
  // "Ex" twin answers 0 with and without the main window.
  std::vector<const char*> extras;
  // The window is parented once, at the first start, and stays there (the drop zone's form).
  bool parented_once = false;
  // Hooks for a plug-in's own checks on its main window along the way.
  std::function<void(HWND)> after_first_start, before_recycle, after_recycle;
};

// The bar's life cycle: StartModuleEx into `first_slot` (a visible child of it answers), again
// into `second_slot` (the same window moves there, unless parented once), Recycle, CloseModule (the window is gone).
// Answers the main window's handle, which no longer names a window by then.
HWND ExpectModuleContract(const PluginLibrary& plugin, HWND first_slot, HWND second_slot,
                          const ContractChecks& checks);

}  // namespace quarnel::testing
