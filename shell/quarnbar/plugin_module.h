#pragma once
// One plug-in library loaded into the bar, and the entry points the bar calls on it.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/regcall.h"

namespace quarnel::bar {

// The extra windows a plug-in may offer, in the order the slot menu lists them.
struct ExtraWindowEntry {
  const char* export_name;
  const char* caption;
};
inline constexpr ExtraWindowEntry kExtraWindows[] = {
    {"StartSettings", "Settings..."}, {"Starttable", "Table..."}, {"StartSearch", "Search..."},
    {"StartMsend", "Send message..."}, {"StartHelp", "Help..."},  {"Startadd", "Add..."},
};

class PluginModule {
 public:
  using StartModuleExFn = HWND(QUARNEL_REGCALL*)(HWND);
  using ActionFn = void(QUARNEL_REGCALL*)();
  using WindowFn = HWND(QUARNEL_REGCALL*)();

  struct ExtraWindow {
    std::string caption;
    WindowFn start;
  };

  // Loads the library at this full path, never from a search path: its own imports (the host
  // services) resolve beside it. On failure answers null and says why in `error`; a library
  // without StartModuleEx is unloaded again.
  static std::unique_ptr<PluginModule> Load(const std::string& path, std::string& error);
  // Unloads the library; call Close first.
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  HMODULE module() const { return module_; }
  const std::vector<ExtraWindow>& extras() const { return extras_; }

  HWND StartModuleEx(HWND slot) const { return start_(slot); }
  void Recycle() const {
    if (recycle_) recycle_();
  }
  // CloseModule, once; later calls do nothing.
  void Close();

 private:
  explicit PluginModule(HMODULE module) : module_(module) {}
  HMODULE module_;
  StartModuleExFn start_ = nullptr;
  ActionFn close_ = nullptr;
  ActionFn recycle_ = nullptr;
  std::vector<ExtraWindow> extras_;
};

}  // namespace quarnel::bar
