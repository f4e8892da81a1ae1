#include "plugin_module.h"

#include <atomic>
#include <utility>
#include <vector>

#include "fault_guard.h"
#include "plugin/quarnapi.h"
#include "win/module.h"

namespace quarnel::bar {
namespace {

// Tells the log about a call into a plug-in that has not come back after a while. It runs on a
// thread of the system's pool: the bar's own thread is the one the plug-in holds.
class SlowCallWatch {
 public:
  SlowCallWatch(const std::string& plugin, const char* entry) : call_(plugin + " " + entry) {
    if (!CreateTimerQueueTimer(&timer_, nullptr, Fired, this, DWORD(PluginModule::slow_call_ms), 0,
                               WT_EXECUTEONLYONCE))
      timer_ = nullptr;
  }
  ~SlowCallWatch() {
    // Waits for a running callback, so `this` outlives it.
    if (timer_) DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE);
    if (fired_) SendDebugMessage(kDebugName, ("Plug-in call " + call_ + " has returned").c_str(), 2);
  }
  SlowCallWatch(const SlowCallWatch&) = delete;
  SlowCallWatch& operator=(const SlowCallWatch&) = delete;

 private:
  static void CALLBACK Fired(void* self, BOOLEAN) {
    auto* w = static_cast<SlowCallWatch*>(self);
    w->fired_ = true;
    std::string line = "Plug-in call " + w->call_ + " has not returned after " +
                       std::to_string(PluginModule::slow_call_ms / 1000) + " s; the bar waits for it";
    SendDebugMessage(kDebugName, line.c_str(), 2);
  }

  std::string call_;
  HANDLE timer_ = nullptr;
  std::atomic<bool> fired_{false};
};

// Calls into plug-ins on the bar's stack, and the libraries waiting for them to return.
int call_depth = 0;
std::vector<std::pair<HMODULE, std::string>> free_later;

}  // namespace

PluginModule::CallScope::CallScope() { ++call_depth; }

PluginModule::CallScope::~CallScope() {
  if (--call_depth > 0) return;
  auto waiting = std::move(free_later);
  free_later.clear();
  for (const auto& [module, name] : waiting) {
    FreeLibrary(module);
    SendDebugMessage(kDebugName, (name + " unloaded now that the call it was closed in has returned").c_str(), 1);
  }
}

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
  // With an absolute path, the altered search order looks for the library's imports in its own
  // folder first, as the shell's folder holds QuarnAPI.dll beside the plug-ins.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    error = "cannot be loaded from " + path + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  std::unique_ptr<PluginModule> p(new PluginModule(module));
  p->name_ = path.substr(path.find_last_of("\\/") + 1);
  p->start_ = win::GetProc<StartModuleExFn>(module, "StartModuleEx");
  if (!p->start_) {
    error = "has no StartModuleEx";
    return nullptr;
  }
  p->close_ = win::GetProc<ActionFn>(module, "CloseModule");
  p->recycle_ = win::GetProc<ActionFn>(module, "Recycle");
  for (const ExtraWindowEntry& e : kExtraWindows)
    if (auto fn = win::GetProc<WindowFn>(module, e.export_name)) p->extras_.push_back({e.caption, fn, e.export_name});
  return p;
}

PluginModule::~PluginModule() {
  if (failed_) return;
  if (call_depth > 0)
    free_later.emplace_back(module_, name_);
  else
    FreeLibrary(module_);
}

bool PluginModule::Guard(const char* what, const std::function<void()>& call) {
  DWORD code;
  {
    const CallScope running;
    SlowCallWatch watch(name_, what);
    code = guard::Guarded(call);
  }
  if (code == 0) return true;
  Faulted(what, code);
  return false;
}

void PluginModule::Faulted(const std::string& where, DWORD code) {
  failed_ = true;
  std::string line = "Plug-in " + name_ + " faulted in " + where + " (exception " + guard::CodeText(code) +
                     "); it is taken out of the bar";
  SendDebugMessage(kDebugName, line.c_str(), 2);
}

void PluginModule::Refuse(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  SendDebugMessage(kDebugName, ("Plug-in " + name_ + " " + why + "; it is taken out of the bar").c_str(), 2);
}

HWND PluginModule::StartModuleEx(HWND slot) {
  HWND window = nullptr;
  if (failed_ || !Guard("StartModuleEx", [&] { window = start_(slot); })) return nullptr;
  return window;
}

void PluginModule::Recycle() {
  if (!failed_ && recycle_) Guard("Recycle", [&] { recycle_(); });
}

HWND PluginModule::StartExtra(const ExtraWindow& extra) {
  HWND window = nullptr;
  if (failed_ || !Guard(extra.entry, [&] { window = extra.start(); })) return nullptr;
  return window;
}

void PluginModule::Close() {
  ActionFn close = close_;
  close_ = nullptr;
  if (!failed_ && close) Guard("CloseModule", [&] { close(); });
}

}  // namespace quarnel::bar
