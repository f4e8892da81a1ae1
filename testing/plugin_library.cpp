#include "testing/plugin_library.h"

#include <gtest/gtest.h>

#include "core/regcall.h"
#include "testing/paths.h"
#include "win/module.h"

namespace quarnel::testing {

PluginLibrary::PluginLibrary(const std::string& dll_name)
    : module_(LoadLibraryExA(BinPath(dll_name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
  EXPECT_NE(module_, nullptr) << "cannot load " << dll_name << ", error " << GetLastError();
}

PluginLibrary::~PluginLibrary() {
  if (module_) FreeLibrary(module_);
}

bool PluginLibrary::Exports(const char* name) const { return module_ && GetProcAddress(module_, name); }

HWND PluginLibrary::StartModuleEx(HWND parent) const {
  auto fn = win::GetProc<HWND(QUARNEL_REGCALL*)(HWND)>(module_, "StartModuleEx");
  EXPECT_NE(fn, nullptr);
  return fn ? fn(parent) : nullptr;
}

void PluginLibrary::CloseModule() const {
  auto fn = win::GetProc<void(QUARNEL_REGCALL*)()>(module_, "CloseModule");
  EXPECT_NE(fn, nullptr);
  if (fn) fn();
}

ULONGLONG PluginLibrary::TimedCloseModule() const {
  const ULONGLONG start = GetTickCount64();
  CloseModule();
  return GetTickCount64() - start;
}

bool LibraryLoaded(const wchar_t* name) {
  HMODULE m = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &m) != FALSE;
}

void PluginLibrary::Recycle() const {
  auto fn = win::GetProc<void(QUARNEL_REGCALL*)()>(module_, "Recycle");
  EXPECT_NE(fn, nullptr);
  if (fn) fn();
}

std::intptr_t PluginLibrary::Call(const char* name) const {
  auto fn = win::GetProc<std::intptr_t(QUARNEL_REGCALL*)()>(module_, name);
  EXPECT_NE(fn, nullptr) << name << " not exported";
  return fn ? fn() : 0;
}

}  // namespace quarnel::testing
