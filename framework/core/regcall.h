#pragma once
// The calling convention of the shell's hosts: arguments 1 to 3 in EAX, EDX, ECX, the rest on
// the stack, callee pops. Exports keep their plain names (the build links DLLs with --kill-at).
#if defined(__i386__)
#define QUARNEL_REGCALL __attribute__((regparm(3), stdcall))
#else
// 64-bit Windows has one calling convention; the 64-bit build of the suite uses it.
#define QUARNEL_REGCALL
#endif

#ifdef __cplusplus
#define QUARNEL_EXTERN_C extern "C"
#else
#define QUARNEL_EXTERN_C
#endif

// Declares or defines an exported entry point: QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent)
#define QUARNEL_EXPORT(ret) QUARNEL_EXTERN_C __declspec(dllexport) ret QUARNEL_REGCALL
// Declares an entry point imported from another of the shell's libraries.
#define QUARNEL_IMPORT(ret) QUARNEL_EXTERN_C __declspec(dllimport) ret QUARNEL_REGCALL
