#include "refresh.h"

#include <tlhelp32.h>

#include "core/handles.h"
#include "process_entry.h"

namespace zapproc {

bool IsTaskWindow(HWND hwnd) {
  if (!IsWindowVisible(hwnd) && !IsIconic(hwnd)) return false;
  HWND owner = GetWindow(hwnd, GW_OWNER);
  if (owner && owner != GetDesktopWindow()) return false;
  return (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0;
}

bool WindowStillOpen(HWND hwnd) {
  if (!IsWindow(hwnd)) return false;
  // A window can outlive its program for a moment while the system tears it down.
  DWORD pid = 0;
  if (!GetWindowThreadProcessId(hwnd, &pid) || !pid) return false;
  quarnel::win::KernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

std::string WindowTextOf(HWND hwnd) {
  char buf[512] = "";
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid == GetCurrentProcessId()) {
    // A window of this process is asked by message; a hung one must not hold the refresh.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000,
                             &length))
      return {};
    buf[sizeof buf - 1] = 0;
    return buf;
  }
  GetWindowTextA(hwnd, buf, sizeof buf);
  return buf;
}

std::vector<std::string> ListProcessEntries() {
  std::vector<std::string> entries;
  quarnel::win::FileHandle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return entries;
  PROCESSENTRY32 pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32First(snap.get(), &pe); ok; ok = Process32Next(snap.get(), &pe))
    entries.push_back(FormatEntry(pe.szExeFile, pe.th32ProcessID));
  return entries;
}

namespace {
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
  return TRUE;
}
}  // namespace

std::vector<TaskWindow> ListTaskWindows() {
  std::vector<HWND> all;
  EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&all));
  std::vector<TaskWindow> tasks;
  for (HWND hwnd : all) {
    if (!IsTaskWindow(hwnd)) continue;
    TaskWindow t;
    t.hwnd = hwnd;
    t.text = WindowTextOf(hwnd);
    t.icon = reinterpret_cast<HICON>(GetClassLongPtrA(hwnd, GCLP_HICON));
    // A class without an icon (or one the system will not read across processes) gets the
    // picture the system draws for such windows.
    if (!t.icon) t.icon = LoadIcon(nullptr, IDI_APPLICATION);
    tasks.push_back(std::move(t));
  }
  return tasks;
}

Snapshot TakeSnapshot() {
  Snapshot s;
  s.tasks = ListTaskWindows();
  s.entries = ListProcessEntries();
  return s;
}

}  // namespace zapproc
