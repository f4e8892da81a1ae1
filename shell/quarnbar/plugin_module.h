#pragma once
// One plug-in library loaded into the bar, and the entry points the bar calls on it.
#include <windows.h>

#include <functional>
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

// The debug name of the bar's own log lines.
inline constexpr const char* kDebugName = "QuarnBar";

class PluginModule {
 public:
  using StartModuleExFn = HWND(QUARNEL_REGCALL*)(HWND);
  using ActionFn = void(QUARNEL_REGCALL*)();
  using WindowFn = HWND(QUARNEL_REGCALL*)();

  struct ExtraWindow {
    std::string caption;
    WindowFn start;
    const char* entry;  // the export's name, for log lines
  };

  // Loads the library at this full path, never from a search path: its own imports (the host
  // services) resolve beside it. On failure answers null and says why in `error`; a library
  // without StartModuleEx is unloaded again.
  static std::unique_ptr<PluginModule> Load(const std::string& path, std::string& error);
  // Unloads the library, unless it faulted; call Close first. While a call into any plug-in is
  // still on the stack (the bar was closed from inside a plug-in's box), the library is freed
  // only once the outermost such call has returned.
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  HMODULE module() const { return module_; }
  const std::string& name() const { return name_; }
  const std::vector<ExtraWindow>& extras() const { return extras_; }

  // Every call into the plug-in runs under the fault guard. The first one that faults marks the
  // plug-in failed and logs a level-2 line with the exception code; from then on nothing of it
  // is called again, and its library stays loaded until the bar ends, since code of it may
  // still be referenced (a timer, a hook, a window of another thread).
  HWND StartModuleEx(HWND slot);
  void Recycle();
  HWND StartExtra(const ExtraWindow& extra);
  // CloseModule, once; later calls do nothing.
  void Close();
  // Runs `call` under the guard, failed or not: for the entry points above and for host code
  // that reaches the plug-in's code (destroying its windows). Answers whether it returned.
  bool Guard(const char* what, const std::function<void()>& call);
  // Marks the plug-in failed for a reason of the bar's own, with a level-2 line.
  void Refuse(const std::string& why);
  // Marks the plug-in failed for a fault the bar caught elsewhere (a message to its window).
  void Faulted(const std::string& where, DWORD code);
  bool failed() const { return failed_; }

  // A call still running after this long is logged (the bar cannot go on while it runs).
  static inline int slow_call_ms = 5000;

  // Marks a call into plug-in code (an entry point, a message to a window) as running on this
  // thread's stack; the libraries closed meanwhile are freed when the outermost one ends.
  class CallScope {
   public:
    CallScope();
    ~CallScope();
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
  };

 private:
  explicit PluginModule(HMODULE module) : module_(module) {}
  HMODULE module_;
  std::string name_;
  StartModuleExFn start_ = nullptr;
  ActionFn close_ = nullptr;
  ActionFn recycle_ = nullptr;
  std::vector<ExtraWindow> extras_;
  bool failed_ = false;
};

}  // namespace quarnel::bar
