// Linked into every shipped DLL (never through a library, so that the linker takes these
// definitions before the runtime's own). A plug-in is closed and loaded again while the bar runs;
// each DLL carries its own static copy of the C++ and thread runtimes, and what those keep for the
// bar's thread must go with the DLL, or every reload leaves kernel handles behind in the bar.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

// The thread runtime gives a thread that is not its own (the bar's) a record with a duplicate of
// its handle and an event the first time it locks or waits, and frees it only when that thread
// leaves the DLL. A DLL that is freed while the thread lives on never sees it leave, so it runs
// its own per-thread clean-ups (the TLS callbacks) for the calling thread as it goes. At process
// exit this does the same work the thread's own exit would.
void ReleaseCallingThread() {
  // Addresses inside the image as numbers: the headers lie beyond the one structure the linker
  // names.
  const auto base = reinterpret_cast<std::uintptr_t>(&__ImageBase);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
  if (!entry.VirtualAddress) return;
  const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + entry.VirtualAddress);
  for (auto* callback = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks); callback && *callback;
       ++callback)
    (*callback)(reinterpret_cast<PVOID>(base), DLL_THREAD_DETACH, nullptr);
}

// Thread-local variables (the C++ runtime keeps its exception records in one). The compiler's
// runtime keeps each thread's copies under a key of the thread runtime, and the first key made
// gives the thread runtime a lock of its own (two semaphores) that no unload frees; here they are
// kept under a slot of the system, given back when the DLL goes.
struct EmutlsObject {  // laid out as the compiler emits it
  std::uintptr_t size;
  std::uintptr_t align;
  std::uintptr_t index;  // 1-based, 0 until the variable is first reached
  const void* initial;   // the first value, or null for zeros
};

struct EmutlsArray {  // one per thread: its copies, by index - 1
  std::uintptr_t size;
  void* data[1];
};

SRWLOCK emutls_lock = SRWLOCK_INIT;
std::uintptr_t emutls_count = 0;
DWORD emutls_slot = TLS_OUT_OF_INDEXES;

void* AllocateCopy(const EmutlsObject& object) {
  const std::uintptr_t align = object.align > sizeof(void*) ? object.align : sizeof(void*);
  void* block = std::malloc(object.size + sizeof(void*) + align - 1);
  if (!block) std::abort();
  auto address = (reinterpret_cast<std::uintptr_t>(block) + sizeof(void*) + align - 1) & ~(align - 1);
  void* copy = reinterpret_cast<void*>(address);
  static_cast<void**>(copy)[-1] = block;
  if (object.initial) std::memcpy(copy, object.initial, object.size);
  else std::memset(copy, 0, object.size);
  return copy;
}

// Frees the calling thread's copies: it leaves, or the DLL does.
void NTAPI FreeThreadCopies(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_DETACH || emutls_slot == TLS_OUT_OF_INDEXES) return;
  auto* array = static_cast<EmutlsArray*>(TlsGetValue(emutls_slot));
  if (!array) return;
  for (std::uintptr_t i = 0; i < array->size; ++i)
    if (array->data[i]) std::free(static_cast<void**>(array->data[i])[-1]);
  std::free(array);
  TlsSetValue(emutls_slot, nullptr);
}

// After the thread runtime's own clean-up (.CRT$XLF), which may still reach thread-locals.
extern "C" __attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK quarnel_free_thread_copies =
    FreeThreadCopies;

void ReleaseAtExit() {
  ReleaseCallingThread();
  if (emutls_slot != TLS_OUT_OF_INDEXES) TlsFree(emutls_slot);
  emutls_slot = TLS_OUT_OF_INDEXES;
}

// Registered before any static object of the DLL exists, so it runs after all their destructors,
// which may still lock or reach a thread-local.
__attribute__((constructor(101))) void ReleaseAtUnload() { std::atexit(ReleaseAtExit); }

// Guards of function-local statics. The runtime's own wait on a condition variable of the thread
// runtime (two semaphores, made at the first guarded static and never destroyed); these wait on a
// slim lock and a condition variable of the system, which hold no kernel object.
SRWLOCK guard_lock = SRWLOCK_INIT;
CONDITION_VARIABLE guard_done = CONDITION_VARIABLE_INIT;

// Byte 0 of a guard says "initialised" (the compiler's inline test reads it); byte 1 says "being
// initialised by some thread".
unsigned char* GuardBytes(std::uint64_t* guard) { return reinterpret_cast<unsigned char*>(guard); }

}  // namespace

extern "C" {

int __cxa_guard_acquire(std::uint64_t* guard) {
  unsigned char* bytes = GuardBytes(guard);
  if (__atomic_load_n(&bytes[0], __ATOMIC_ACQUIRE)) return 0;
  AcquireSRWLockExclusive(&guard_lock);
  for (;;) {
    if (__atomic_load_n(&bytes[0], __ATOMIC_RELAXED)) {
      ReleaseSRWLockExclusive(&guard_lock);
      return 0;
    }
    if (!bytes[1]) {
      bytes[1] = 1;
      ReleaseSRWLockExclusive(&guard_lock);
      return 1;
    }
    SleepConditionVariableSRW(&guard_done, &guard_lock, INFINITE, 0);
  }
}

void __cxa_guard_release(std::uint64_t* guard) {
  unsigned char* bytes = GuardBytes(guard);
  AcquireSRWLockExclusive(&guard_lock);
  bytes[1] = 0;
  __atomic_store_n(&bytes[0], 1, __ATOMIC_RELEASE);
  ReleaseSRWLockExclusive(&guard_lock);
  WakeAllConditionVariable(&guard_done);
}

// The initialiser threw: the next thread to arrive tries again.
void __cxa_guard_abort(std::uint64_t* guard) {
  AcquireSRWLockExclusive(&guard_lock);
  GuardBytes(guard)[1] = 0;
  ReleaseSRWLockExclusive(&guard_lock);
  WakeAllConditionVariable(&guard_done);
}

void* __emutls_get_address(void* variable) {
  auto* object = static_cast<EmutlsObject*>(variable);
  std::uintptr_t index = __atomic_load_n(&object->index, __ATOMIC_ACQUIRE);
  if (!index) {
    AcquireSRWLockExclusive(&emutls_lock);
    if (emutls_slot == TLS_OUT_OF_INDEXES) emutls_slot = TlsAlloc();
    if (emutls_slot == TLS_OUT_OF_INDEXES) std::abort();
    index = object->index;
    if (!index) __atomic_store_n(&object->index, index = ++emutls_count, __ATOMIC_RELEASE);
    ReleaseSRWLockExclusive(&emutls_lock);
  }
  auto* array = static_cast<EmutlsArray*>(TlsGetValue(emutls_slot));
  if (!array || index > array->size) {
    const std::uintptr_t old_size = array ? array->size : 0;
    const std::uintptr_t size = index + 32;
    array = static_cast<EmutlsArray*>(std::realloc(array, sizeof(EmutlsArray) + size * sizeof(void*)));
    if (!array) std::abort();
    std::memset(array->data + old_size, 0, (size - old_size) * sizeof(void*));
    array->size = size;
    TlsSetValue(emutls_slot, array);
  }
  void*& copy = array->data[index - 1];
  if (!copy) copy = AllocateCopy(*object);
  return copy;
}

// Several units may declare one variable; the largest size and alignment win, and the first value
// comes from the unit that defines it with that size.
void __emutls_register_common(void* variable, std::uintptr_t size, std::uintptr_t align, void* initial) {
  auto* object = static_cast<EmutlsObject*>(variable);
  if (object->size < size) {
    object->size = size;
    object->initial = nullptr;
  }
  if (object->align < align) object->align = align;
  if (initial && size == object->size) object->initial = initial;
}

}  // extern "C"
