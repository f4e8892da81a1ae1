#include "testing/service_host_process.h"

#include "testing/paths.h"
#include "testing/pump.h"

namespace quarnel::testing {

ServiceHostProcess::ServiceHostProcess(const std::string& module) {
  std::string command = BinPath("servicehost.exe");
  command.insert(0, 1, '"');
  command += "\" \"" + module + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, BinDir().c_str(), &si, &pi))
    return;
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
}

ServiceHostProcess::~ServiceHostProcess() {
  if (!process_) return;
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT && !Quit(5000)) TerminateProcess(process_, 99);
  CloseHandle(process_);
}

HWND ServiceHostProcess::window() const {
  for (HWND w : TopLevelWindowsOf(pid_)) {
    char cls[64];
    if (GetClassNameA(w, cls, sizeof cls) && std::string(cls) == "QuarnelServiceHost") return w;
  }
  return nullptr;
}

bool ServiceHostProcess::WaitUntilServing(int timeout_ms) {
  if (!process_) return false;
  PumpUntil([&] { return window() || WaitForSingleObject(process_, 0) != WAIT_TIMEOUT; }, timeout_ms);
  return window() != nullptr;
}

std::optional<DWORD> ServiceHostProcess::Quit(int timeout_ms) {
  if (HWND w = window()) PostMessageA(w, WM_CLOSE, 0, 0);
  return WaitForExit(timeout_ms);
}

std::optional<DWORD> ServiceHostProcess::WaitForExit(int timeout_ms) {
  if (!process_) return std::nullopt;
  if (!PumpUntil([&] { return WaitForSingleObject(process_, 0) != WAIT_TIMEOUT; }, timeout_ms)) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

namespace {
struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOf(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == s->pid) s->found.push_back(w);
  return TRUE;
}
}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindWindowOf(DWORD pid, const std::string& caption) {
  for (HWND w : TopLevelWindowsOf(pid)) {
    char text[256];
    int n = GetWindowTextA(w, text, sizeof text);
    if (std::string(text, n > 0 ? n : 0) == caption) return w;
  }
  return nullptr;
}

std::string StaticTexts(HWND dialog) {
  std::string texts;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32];
    GetClassNameA(c, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0) continue;
    // WM_GETTEXT reaches controls of other processes too, where GetWindowText does not ask.
    char text[512];
    int n = int(SendMessageA(c, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
    if (n <= 0) continue;
    if (!texts.empty()) texts += '\n';
    texts.append(text, n);
  }
  return texts;
}

}  // namespace quarnel::testing
