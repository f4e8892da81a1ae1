#include "testing/plugin_library.h"

#include <gtest/gtest.h>

#include "core/regcall.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "win/module.h"

#if defined(__i386__)
// The host's own call at 32 bits: the one argument in EAX, and afterwards the stack pointer where
// it was and EBX, ESI, EDI and EBP as they were. A call through the declared function type could
// not show a mismatch: the compiler keeps what it needs around its own calls. Holds its state in
// two statics: exports are called from the test's thread only.
extern "C" std::uintptr_t quarnel_checked_regcall(void* fn, std::uintptr_t eax, std::int32_t* stack_moved,
                                                  std::uint32_t* registers_changed);
asm(R"(
    .text
    .p2align 4
    .globl _quarnel_checked_regcall
    .def _quarnel_checked_regcall; .scl 2; .type 32; .endef
_quarnel_checked_regcall:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %ecx
    movl 24(%esp), %eax
    movl %esp, quarnel_checked_esp
    movl %ecx, quarnel_checked_fn
    movl $0x0B0B0B0B, %ebp
    movl $0x5A5A5A5A, %ebx
    movl $0x3C3C3C3C, %esi
    movl $0x69696969, %edi
    xorl %edx, %edx
    xorl %ecx, %ecx
    call *quarnel_checked_fn
    movl %esp, %edx
    subl quarnel_checked_esp, %edx
    movl quarnel_checked_esp, %esp
    xorl $0x0B0B0B0B, %ebp
    xorl $0x5A5A5A5A, %ebx
    xorl $0x3C3C3C3C, %esi
    xorl $0x69696969, %edi
    orl %ebp, %ebx
    orl %esi, %ebx
    orl %edi, %ebx
    movl 28(%esp), %ecx
    movl %edx, (%ecx)
    movl 32(%esp), %ecx
    movl %ebx, (%ecx)
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .lcomm quarnel_checked_esp, 4, 4
    .lcomm quarnel_checked_fn, 4, 4
)");
#endif

namespace quarnel::testing {
namespace {

// Calls an export that takes at most one argument and answers a handle, a number or nothing.
std::intptr_t CallExport(HMODULE module, const char* name, std::uintptr_t arg) {
  void* fn = reinterpret_cast<void*>(GetProcAddress(module, name));
  EXPECT_NE(fn, nullptr) << name << " not exported";
  if (!fn) return 0;
#if defined(__i386__)
  std::int32_t moved = 0;
  std::uint32_t changed = 0;
  const std::uintptr_t result = quarnel_checked_regcall(fn, arg, &moved, &changed);
  EXPECT_EQ(moved, 0) << name << " moved the caller's stack pointer: not the host's convention";
  EXPECT_EQ(changed, 0u) << name << " did not keep EBX, ESI, EDI and EBP";
  return std::intptr_t(result);
#else
  return win::GetProc<std::intptr_t(QUARNEL_REGCALL*)(std::uintptr_t)>(module, name)(arg);
#endif
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& dll_name)
    : module_(LoadLibraryExA(BinPath(dll_name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
  EXPECT_NE(module_, nullptr) << "cannot load " << dll_name << ", error " << GetLastError();
}

PluginLibrary::~PluginLibrary() {
  if (module_) FreeLibrary(module_);
}

bool PluginLibrary::Exports(const char* name) const { return module_ && GetProcAddress(module_, name); }

HWND PluginLibrary::StartModuleEx(HWND parent) const {
  return reinterpret_cast<HWND>(CallExport(module_, "StartModuleEx", reinterpret_cast<std::uintptr_t>(parent)));
}

void PluginLibrary::CloseModule() const { CallExport(module_, "CloseModule", 0); }

ULONGLONG PluginLibrary::TimedCloseModule() const {
  const ULONGLONG start = GetTickCount64();
  CloseModule();
  return GetTickCount64() - start;
}

bool LibraryLoaded(const wchar_t* name) {
  HMODULE m = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, name, &m) != FALSE;
}

void PluginLibrary::Recycle() const { CallExport(module_, "Recycle", 0); }

std::intptr_t PluginLibrary::Call(const char* name) const { return CallExport(module_, name, 0); }

bool PumpUntilUnloaded(const wchar_t* name, int timeout_ms) {
  return PumpUntil([name] { return !LibraryLoaded(name); }, timeout_ms);
}

}  // namespace quarnel::testing
