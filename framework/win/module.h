#pragma once
// Looking up exports of a loaded library with their real function type.
#include <windows.h>

namespace quarnel::win {

// GetProcAddress answers a generic pointer; this names the type once and keeps -Wcast-function-type
// quiet for the one place where the cast is meant.
template <class Fn>
Fn GetProc(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace quarnel::win
