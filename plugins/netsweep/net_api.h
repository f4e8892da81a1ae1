#pragma once
// The network calls behind one seam. The walk uses the three enumeration calls of mpr.dll and a
// send uses NetMessageBufferSend of NETAPI32.DLL, both taken from the system folder only. In the
// test build, when the environment variable QUARNEL_NETSWEEP_NETWORK names a library, all of them
// (and the name lookup, if that library has one) come from it instead: the test suite's scripted
// network, since Wine has no network neighbourhood. What ships has no such variable.
#include <windows.h>
#include <winnetwk.h>

#include <cstdint>
#include <memory>
#include <string>

#include "net_names.h"

namespace netsweep {

inline constexpr const char* kNetworkVariable = "QUARNEL_NETSWEEP_NETWORK";

using OpenEnumFn = DWORD(WINAPI*)(DWORD, DWORD, DWORD, LPNETRESOURCEA, LPHANDLE);
using EnumResourceFn = DWORD(WINAPI*)(HANDLE, LPDWORD, LPVOID, LPDWORD);
using CloseEnumFn = DWORD(WINAPI*)(HANDLE);
using MessageBufferSendFn = DWORD(WINAPI*)(LPCWSTR, LPCWSTR, LPCWSTR, LPBYTE, DWORD);
// Writes the dotted address of `name` (the last of its list) into `out`; answers its length, or
// 0 when the name does not resolve.
using ResolveFn = int(WINAPI*)(const char* name, char* out, int out_size);

// The enumeration calls, with a reference on the library that holds them for as long as the
// object lives (a walker keeps it past CloseModule).
class NetLibrary {
 public:
  static std::shared_ptr<NetLibrary> Load();
  ~NetLibrary();
  NetLibrary(const NetLibrary&) = delete;
  NetLibrary& operator=(const NetLibrary&) = delete;

  bool Complete() const { return open && enumerate && close; }
  OpenEnumFn open = nullptr;
  EnumResourceFn enumerate = nullptr;
  CloseEnumFn close = nullptr;

 private:
  NetLibrary() = default;
  HMODULE module_ = nullptr;
};

// The system folder's copy of a system library, never one found along the search path.
HMODULE LoadSystemLibrary(const char* file);
// ntdll of Wine carries wine_get_version.
bool RunningUnderWine();

// Sends through the messenger and answers its result code. Under Wine the system's
// NetMessageBufferSend is a stub that ends the process: it is never called there, and the
// result is "not supported" (50).
std::uint32_t SendNetMessage(const SendRequest& request);

// The name lookup (blocking): the scripted library's when it has one, otherwise the socket
// library's, the last address of the host's list; "" when it fails.
std::string ResolveAddress(const std::string& name);

}  // namespace netsweep
