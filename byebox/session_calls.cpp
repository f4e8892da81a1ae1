#include "session_calls.h"

#include "core/handles.h"
#include "win/module.h"

namespace byebox {

bool EnableShutdownPrivilegeInToken() {
  quarnel::win::KernelHandle token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return false;
  TOKEN_PRIVILEGES tp{};
  bool ok = false;
  if (LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid)) {
    tp.PrivilegeCount = 1;
    tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges answers TRUE even when it could not assign the privilege.
    ok = AdjustTokenPrivileges(token.get(), FALSE, &tp, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
  }
  return ok;
}

void SystemSessionCalls::EnableShutdownPrivilege() { EnableShutdownPrivilegeInToken(); }

void SystemSessionCalls::SetPowerState(bool suspend, bool force) {
  if (::SetSystemPowerState(suspend, force)) return;
  // Newer systems refuse the old call; the power library has the one they honour. It is looked
  // up at run time so that byebox imports nothing beyond the system's core libraries.
  if (quarnel::win::ModuleHandle powrprof(LoadLibraryA("powrprof.dll")); powrprof) {
    using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN hibernate, BOOLEAN force, BOOLEAN disable_wake);
    if (auto set_suspend_state = quarnel::win::GetProc<SetSuspendStateFn>(powrprof.get(), "SetSuspendState"))
      set_suspend_state(!suspend, force, FALSE);
  }
}

void SystemSessionCalls::Lock() {
  // Looked up at run time: systems without the function simply do nothing.
  if (HMODULE user32 = GetModuleHandleA("USER32.DLL"))
    if (auto lock = quarnel::win::GetProc<BOOL(WINAPI*)()>(user32, "LockWorkStation")) lock();
}

void SystemSessionCalls::ExitSession(UINT flags) { ::ExitWindowsEx(flags, 0); }

#ifdef QUARNEL_TEST_SEAMS
void RecordingSessionCalls::Record(const std::string& line) {
  if (path_.empty()) return;
  quarnel::win::FileHandle f(CreateFileA(path_.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(f.get(), text.data(), DWORD(text.size()), &written, nullptr);
}

void RecordingSessionCalls::EnableShutdownPrivilege() { Record("EnableShutdownPrivilege"); }

void RecordingSessionCalls::SetPowerState(bool suspend, bool force) {
  Record(std::string("SetSystemPowerState suspend=") + (suspend ? "1" : "0") + " force=" + (force ? "1" : "0"));
}

void RecordingSessionCalls::Lock() { Record("LockWorkStation"); }

void RecordingSessionCalls::ExitSession(UINT flags) { Record("ExitWindowsEx " + std::to_string(flags)); }
#endif

std::unique_ptr<SessionCalls> SessionCallsForThisRun() {
#ifdef QUARNEL_TEST_SEAMS
  // Any presence of the variable selects the recorder, even a value too long or empty to name a
  // usable file: a test must never reach the real calls by a slip in its set-up.
  SetLastError(ERROR_SUCCESS);
  DWORD size = GetEnvironmentVariableA(kRecordVariable, nullptr, 0);
  if (size == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::make_unique<SystemSessionCalls>();
  std::string path(size, '\0');
  DWORD n = size ? GetEnvironmentVariableA(kRecordVariable, path.data(), size) : 0;
  path.resize(n < size ? n : 0);
  return std::make_unique<RecordingSessionCalls>(path);
#else
  return std::make_unique<SystemSessionCalls>();
#endif
}

}  // namespace byebox
