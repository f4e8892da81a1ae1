#include "fault_guard.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <intrin.h>

// How the guard catches, per width (GCC has no __try/__except in C++ on either):
//
// x64: exceptions are dispatched through the unwind tables. The trampoline below is a function
// of its own whose table entry names a handler; a fault that no frame of the callee handles
// reaches it in the search pass, and the handler unwinds to the trampoline's resume point with
// RtlUnwindEx, exactly as a compiler's __except does. An uncaught C++ exception of the callee's
// GCC runtime is raised as the structured exception 0x20474343 and arrives the same way.
//
// i686: exceptions are dispatched along the chain of registration records at fs:[0]. The guard
// puts one record of its own on the chain for the call; its handler unwinds the records above
// it with RtlUnwind and jumps back to the recovery point taken before the call. GCC's i686 C++
// exceptions are DWARF-unwound inside each runtime and never become structured exceptions: one
// that the callee does not catch ends in abort(). The guard therefore turns SIGABRT, raised by
// the one msvcrt.dll every module shares, into a structured exception while a guarded call runs.

namespace quarnel::guard {
namespace {

thread_local int t_depth = 0;

void OnAbort(int) {
  // Outside any guard abort() goes on and ends the process, as it would have.
  if (t_depth > 0) RaiseException(kAbortCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

}  // namespace
}  // namespace quarnel::guard

#if defined(__x86_64__)

extern "C" DWORD quarnel_guard_trampoline(void (*fn)(void*), void* arg);
extern "C" char quarnel_guard_resume[];

extern "C" EXCEPTION_DISPOSITION quarnel_guard_handler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                                       DISPATCHER_CONTEXT* dispatch) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  // The code travels back as the trampoline's result. The unwind goes without the exception's
  // own record: GCC frames would run their cleanups for a C++ exception and then resume it
  // towards a catch that does not exist, which never ends.
  RtlUnwindEx(frame, quarnel_guard_resume, nullptr, reinterpret_cast<void*>(ULONG_PTR(record->ExceptionCode)),
              context, dispatch->HistoryTable);
  return ExceptionContinueSearch;  // not reached
}

asm(R"(
    .text
    .p2align 4
    .globl quarnel_guard_trampoline
    .def quarnel_guard_trampoline; .scl 2; .type 32; .endef
    .seh_proc quarnel_guard_trampoline
quarnel_guard_trampoline:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_endprologue
    .seh_handler quarnel_guard_handler, @except
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    xorl %eax, %eax
    .globl quarnel_guard_resume
quarnel_guard_resume:
    addq $40, %rsp
    ret
    .seh_endproc
)");

namespace {
DWORD Trampoline(void (*fn)(void*), void* arg) { return quarnel_guard_trampoline(fn, arg); }
}  // namespace

#elif defined(__i386__)

namespace {

// Its first two fields are the system's registration record.
struct Registration {
  Registration* next;
  void* handler;
  void* resume[5];  // __builtin_setjmp's buffer
  DWORD code;
};

extern "C" EXCEPTION_DISPOSITION __cdecl QuarnelGuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*,
                                                             void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  auto* r = static_cast<Registration*>(frame);
  r->code = record->ExceptionCode;
  // Lets every record above ours clean up and leaves ours at the head of the chain.
  RtlUnwind(frame, nullptr, record, nullptr);
  __builtin_longjmp(r->resume, 1);
}

__attribute__((noinline)) DWORD Trampoline(void (*fn)(void*), void* arg) {
  Registration r{};
  r.handler = reinterpret_cast<void*>(&QuarnelGuardHandler);
  r.next = reinterpret_cast<Registration*>(__readfsdword(0));
  if (__builtin_setjmp(r.resume) == 0) {
    __writefsdword(0, reinterpret_cast<DWORD>(&r));
    fn(arg);
  }
  __writefsdword(0, reinterpret_cast<DWORD>(r.next));
  return r.code;
}

}  // namespace

#else
#error "the fault guard knows x64 and i686 only"
#endif

namespace quarnel::guard {

DWORD CallGuarded(void (*fn)(void*), void* arg) {
  // msvcrt's abort() would first show a message box in a windowed program.
  static const int error_mode = _set_error_mode(_OUT_TO_STDERR);
  (void)error_mode;
  // raise() puts the default back before calling a handler: set it again for every call.
  std::signal(SIGABRT, OnAbort);
  ++t_depth;
  DWORD code = Trampoline(fn, arg);
  --t_depth;
  return code;
}

std::string CodeText(DWORD code) {
  const char* what = nullptr;
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: what = "access violation"; break;
    case EXCEPTION_INT_DIVIDE_BY_ZERO: what = "integer division by zero"; break;
    case EXCEPTION_ILLEGAL_INSTRUCTION: what = "illegal instruction"; break;
    case EXCEPTION_PRIV_INSTRUCTION: what = "privileged instruction"; break;
    case EXCEPTION_STACK_OVERFLOW: what = "stack overflow"; break;
    case EXCEPTION_BREAKPOINT: what = "breakpoint"; break;
    case kGccExceptionCode: what = "uncaught C++ exception"; break;
    case kAbortCode: what = "abort"; break;
  }
  char text[64];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  return what ? std::string(text) + " (" + what + ")" : std::string(text);
}

}  // namespace quarnel::guard
