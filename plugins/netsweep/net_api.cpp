/*
 * Loads the network libraries and calls them. NetLibrary::Load takes the three enumeration calls
 * from the scripted library when the test build's variable names one, and otherwise from mpr.dll
 * in the system folder; it holds the module until the object is destroyed. SendNetMessage and
 * ResolveAddress each take and free their own library reference on every call.
 */
#include "net_api.h"

#include <vector>

#include "net/name_lookup.h"
#include "win/module.h"

namespace netsweep {

namespace {

#ifdef QUARNEL_TEST_SEAMS
std::string EnvValue(const char* name) {
  char buf[MAX_PATH * 2] = "";
  const DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  // When the buffer is too small, GetEnvironmentVariableA answers the size it needs, which is at
  // least sizeof buf, so a value that is too long gives "".
  return n && n < sizeof buf ? std::string(buf, n) : std::string();
}

// The scripted network's library, when the variable names one; a new reference each call.
HMODULE LoadScriptedLibrary() {
  const std::string path = EnvValue(kNetworkVariable);
  // Each call adds a reference that the caller must free.
  return path.empty() ? nullptr : LoadLibraryA(path.c_str());
}
#else
// What ships takes the network from the system only.
HMODULE LoadScriptedLibrary() { return nullptr; }
#endif

}  // namespace

HMODULE LoadSystemLibrary(const char* file) {
  char dir[MAX_PATH] = "";
  const UINT n = GetSystemDirectoryA(dir, MAX_PATH);
  // A zero or a length of MAX_PATH or more means there is no usable directory, and no library is
  // loaded.
  if (!n || n >= MAX_PATH) return nullptr;
  const std::string path = std::string(dir) + "\\" + file;
  // With the altered search path, the library's own dependencies are looked up from the system
  // folder first.
  return LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

bool RunningUnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::shared_ptr<NetLibrary> NetLibrary::Load() {
  std::shared_ptr<NetLibrary> lib(new NetLibrary);
  lib->module_ = LoadScriptedLibrary();
  if (!lib->module_) lib->module_ = LoadSystemLibrary("mpr.dll");
  // Calls the module lacks stay null, and Complete() reports false for them.
  if (lib->module_) {
    lib->open = quarnel::win::GetProc<OpenEnumFn>(lib->module_, "WNetOpenEnumA");
    lib->enumerate = quarnel::win::GetProc<EnumResourceFn>(lib->module_, "WNetEnumResourceA");
    lib->close = quarnel::win::GetProc<CloseEnumFn>(lib->module_, "WNetCloseEnum");
  }
  return lib;
}

NetLibrary::~NetLibrary() {
  if (module_) FreeLibrary(module_);
}

std::uint32_t SendNetMessage(const SendRequest& request) {
  HMODULE module = LoadScriptedLibrary();
  if (!module) {
    // The Wine check comes before any load, so the system send function is never reached there.
    if (RunningUnderWine()) return ERROR_NOT_SUPPORTED;
    module = LoadSystemLibrary("NETAPI32.DLL");
  }
  // A failed load leaves its reason in GetLastError, and that is answered as the result.
  if (!module) return GetLastError();
  auto send = quarnel::win::GetProc<MessageBufferSendFn>(module, "NetMessageBufferSend");
  if (!send) {
    const DWORD error = GetLastError();
    FreeLibrary(module);
    return error;
  }
  // Buffers of exactly the text's size: nothing is cut and nothing is written past them.
  std::vector<wchar_t> target(request.target.begin(), request.target.end());
  target.push_back(L'\0');
  std::vector<wchar_t> message(request.message.begin(), request.message.end());
  message.push_back(L'\0');
  const DWORD result =
      send(nullptr, target.data(), nullptr, reinterpret_cast<LPBYTE>(message.data()), request.byte_length);
  FreeLibrary(module);
  return result;
}

std::string ResolveAddress(const std::string& name) {
#ifdef QUARNEL_TEST_SEAMS
  if (HMODULE scripted = LoadScriptedLibrary()) {
    std::string result;
    if (auto resolve = quarnel::win::GetProc<ResolveFn>(scripted, "QuarnelResolveName")) {
      char buf[64] = "";
      const int n = resolve(name.c_str(), buf, sizeof buf);
      // Only a length inside the buffer is copied; anything else leaves the result empty.
      if (n > 0 && n < int(sizeof buf)) result.assign(buf, std::size_t(n));
      FreeLibrary(scripted);
      return result;
    }
    // A scripted library without QuarnelResolveName is freed here, and the socket lookup answers
    // instead.
    FreeLibrary(scripted);
  }
#endif
  return quarnel::net::LastHostAddress(name);
}

}  // namespace netsweep
