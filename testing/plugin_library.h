#pragma once
// Loads a plug-in DLL from the build folder and calls its entry points the way the bar does.
#include <windows.h>

#include <cstdint>
#include <string>

namespace quarnel::testing {

class PluginLibrary {
 public:
  explicit PluginLibrary(const std::string& dll_name);
  ~PluginLibrary();  // unloads (call CloseModule first, as the bar does)
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  HMODULE module() const { return module_; }
  bool Exports(const char* name) const;

  HWND StartModuleEx(HWND parent) const;
  void CloseModule() const;
  // CloseModule; answers how long it took, in milliseconds.
  ULONGLONG TimedCloseModule() const;
  void Recycle() const;
  // Entry points without arguments that answer a handle or a number (StartSettings,
  // Starttable, StartModule, StartSettingsEx...). Fails the test when not exported.
  std::intptr_t Call(const char* name) const;

 private:
  HMODULE module_;
};

// Whether a library of this file name is loaded in this process (a plug-in's threads may keep it
// after the host has let it go).
bool LibraryLoaded(const wchar_t* name);
// Pumps this thread's messages until that library is no longer loaded; answers whether it went.
bool PumpUntilUnloaded(const wchar_t* name, int timeout_ms = 5000);

}  // namespace quarnel::testing
