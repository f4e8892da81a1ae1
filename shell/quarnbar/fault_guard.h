#pragma once
// Calls into code the host does not control (a bar plug-in, a service module) so that a fault
// inside it ends that call, not the host. Each such library carries its own static C++ runtime,
// so its exceptions cannot be caught here by type: they, and hardware faults, are caught as the
// structured exceptions they become, on both widths.
#include <windows.h>

#include <string>
#include <type_traits>

namespace quarnel::guard {

// A C++ exception of a GCC runtime that no frame of its own caught (how it reaches us on x64).
inline constexpr DWORD kGccExceptionCode = 0x20474343;
// The guarded code called abort(); on i686 an uncaught C++ exception of a GCC runtime ends
// there (its unwinder cannot see our frames), as does a failed noexcept or std::terminate.
inline constexpr DWORD kAbortCode = 0xE0514241;

// Runs fn(arg); answers 0 when it returned, else the code of the exception that ended it.
// Frames between here and the fault are abandoned; the callee's state is not to be trusted after.
DWORD CallGuarded(void (*fn)(void*), void* arg);

template <class F>
DWORD Guarded(F&& f) {
  using Fn = std::remove_reference_t<F>;
  return CallGuarded([](void* p) { (*static_cast<Fn*>(p))(); }, const_cast<void*>(static_cast<const void*>(&f)));
}

// "0xC0000005 (access violation)" and the like, for log lines.
std::string CodeText(DWORD code);

}  // namespace quarnel::guard
