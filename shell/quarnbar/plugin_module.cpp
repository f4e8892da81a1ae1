#include "plugin_module.h"

#include "win/module.h"

namespace quarnel::bar {

std::unique_ptr<PluginModule> PluginModule::Load(const std::string& path, std::string& error) {
  // With an absolute path, the altered search order looks for the library's imports in its own
  // folder first, as the shell's folder holds QuarnAPI.dll beside the plug-ins.
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    error = "cannot be loaded from " + path + " (error " + std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  std::unique_ptr<PluginModule> p(new PluginModule(module));
  p->start_ = win::GetProc<StartModuleExFn>(module, "StartModuleEx");
  if (!p->start_) {
    error = "has no StartModuleEx";
    return nullptr;
  }
  p->close_ = win::GetProc<ActionFn>(module, "CloseModule");
  p->recycle_ = win::GetProc<ActionFn>(module, "Recycle");
  for (const ExtraWindowEntry& e : kExtraWindows)
    if (auto fn = win::GetProc<WindowFn>(module, e.export_name)) p->extras_.push_back({e.caption, fn});
  return p;
}

PluginModule::~PluginModule() { FreeLibrary(module_); }

void PluginModule::Close() {
  ActionFn close = close_;
  close_ = nullptr;
  if (close) close();
}

}  // namespace quarnel::bar
