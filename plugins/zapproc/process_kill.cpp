/*
 * Ends a process picked from the list, but only after checking that it still runs under the listed
 * name. EndListedProcess opens the process and uses a zero wait to test whether it has already
 * exited. It then rechecks the name in a fresh snapshot and ends the process either directly or
 * through EndProcessGracefully.
 */
#include "process_kill.h"

#include <tlhelp32.h>

#include <string>
#include <vector>

#include "core/handles.h"
#include "process_entry.h"

namespace zapproc {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // Lengths are compared first, and the names then match case-insensitively in the invariant
  // locale, so "EXPLORER.EXE" equals "explorer.exe".
  return a.size() == b.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), int(a.size()), b.data(),
                                                int(b.size())) == CSTR_EQUAL;
}

// Whether a snapshot taken now lists `pid` under `name`.
bool ListedAs(std::uint32_t pid, std::string_view name) {
  quarnel::win::FileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return false;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  bool found = false;
  // The walk stops at the first process whose number and file name both match.
  for (BOOL ok = Process32First(snap.get(), &pe); ok && !found; ok = Process32Next(snap.get(), &pe))
    found = pe.th32ProcessID == pid && SameName(FileNameOf(pe.szExeFile), name);
  return found;
}

struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectVisibleOf(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (owner == s->pid && IsWindowVisible(hwnd)) s->found.push_back(hwnd);
  return TRUE;
}

std::vector<HWND> VisibleTopLevelWindowsOf(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(&CollectVisibleOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

bool EndProcessGracefully(std::uint32_t pid, HANDLE process) {
  const std::vector<HWND> windows = VisibleTopLevelWindowsOf(pid);
  // With no window to ask, still_there starts true, so the process is terminated.
  bool still_there = windows.empty();
  for (HWND hwnd : windows) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(hwnd, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    // A window that survives the close message, or whose wait runs out or is abandoned, keeps the
    // process marked for termination.
    if (IsWindow(hwnd)) still_there = true;
  }
  if (!still_there) return true;
  return TerminateProcess(process, 0) != FALSE;
}

bool EndListedProcess(std::uint32_t pid, std::string_view name, bool graceful) {
  // Holding the handle keeps the number from being handed on while it is checked and used.
  quarnel::win::KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!process) return false;
  bool ended = false;
  // A zero wait that reports signalled means the process has already exited, so it is not ended.
  // The SYNCHRONIZE right in the open above is what allows this wait.
  if (WaitForSingleObject(process.get(), 0) != WAIT_OBJECT_0 && ListedAs(pid, name))
    ended = graceful ? EndProcessGracefully(pid, process.get()) : TerminateProcess(process.get(), 0) != FALSE;
  return ended;
}

}  // namespace zapproc
