// Tolva's start-up measured from outside, against Wine's own explorer: each program is started
// as a user would start it, on a folder of 10,000 files and on one of 2,000 sub-folders, and
// timed from the process's creation until a list view in one of its top-level windows holds
// every item. Also the time until the main window shows, for Tolva on an empty folder and for an
// empty Win32 window of our own (tolva_start_blank), and both explorers started without a folder
// (on the desktop, which holds the same files). Every program is ended by its process id after
// its run.
//
//   tolva_start_bench [runs (3)] [files (10000)] [tolva: Tolva's runs alone] [folders (2000)]
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "load_average.h"
#include "core/handles.h"

namespace {

using Clock = LARGE_INTEGER;

Clock Now() {
  Clock t;
  QueryPerformanceCounter(&t);
  return t;
}

double Ms(Clock a, Clock b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}

std::wstring Numbered(const std::wstring& folder, int i) {
  wchar_t name[32];
  swprintf(name, 32, L"\\tolva-start-%05d.txt", i);
  return folder + name;
}

void MakeFiles(const std::wstring& folder, int files) {
  for (int i = 0; i < files; ++i)
    CloseHandle(CreateFileW(Numbered(folder, i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
}

void RemoveFiles(const std::wstring& folder, int files) {
  for (int i = 0; i < files; ++i) DeleteFileW(Numbered(folder, i).c_str());
}

std::wstring NumberedFolder(const std::wstring& folder, int i) {
  wchar_t name[32];
  swprintf(name, 32, L"\\tolva-sub-%05d", i);
  return folder + name;
}

void MakeFolders(const std::wstring& folder, int folders) {
  CreateDirectoryW(folder.c_str(), nullptr);
  for (int i = 0; i < folders; ++i) CreateDirectoryW(NumberedFolder(folder, i).c_str(), nullptr);
}

void RemoveFolders(const std::wstring& folder, int folders) {
  for (int i = 0; i < folders; ++i) RemoveDirectoryW(NumberedFolder(folder, i).c_str());
  RemoveDirectoryW(folder.c_str());
}

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring s = self;
  return s.substr(0, s.find_last_of(L"\\/"));
}

// What the windows of one process show right now.
struct Seen {
  DWORD pid = 0;
  // Counting asks the list views by message, which waits while the program is busy; "shown"
  // asks nothing of the program.
  bool count = true;
  bool main_shown = false;
  int most_items = -1;
};

BOOL CALLBACK CountItems(HWND child, LPARAM lp) {
  auto& seen = *reinterpret_cast<Seen*>(lp);
  wchar_t cls[64] = L"";
  GetClassNameW(child, cls, 64);
  if (lstrcmpiW(cls, WC_LISTVIEWW) != 0) return TRUE;
  DWORD_PTR count = 0;
  if (SendMessageTimeoutW(child, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 5000, &count))
    seen.most_items = std::max(seen.most_items, int(count));
  return TRUE;
}

BOOL CALLBACK LookAtTop(HWND top, LPARAM lp) {
  auto& seen = *reinterpret_cast<Seen*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(top, &pid);
  if (pid != seen.pid) return TRUE;
  const LONG_PTR style = GetWindowLongPtrW(top, GWL_STYLE);
  if (IsWindowVisible(top) && !GetWindow(top, GW_OWNER) && (style & WS_CAPTION) == WS_CAPTION) seen.main_shown = true;
  if (seen.count) EnumChildWindows(top, &CountItems, lp);
  return TRUE;
}

Seen Look(DWORD pid, bool count) {
  Seen seen;
  seen.pid = pid;
  seen.count = count;
  EnumWindows(&LookAtTop, reinterpret_cast<LPARAM>(&seen));
  return seen;
}

BOOL CALLBACK CloseTop(HWND top, LPARAM pid) {
  DWORD owner = 0;
  GetWindowThreadProcessId(top, &owner);
  if (owner == DWORD(pid) && IsWindowVisible(top)) PostMessageW(top, WM_CLOSE, 0, 0);
  return TRUE;
}

// Starts `command`, waits until `done` holds for what its windows show, and ends the process.
// Milliseconds from the start, or -1 when it did not happen within two minutes. Wine's explorer
// is asked to close first: ended outright, it leaves its shell-windows server registered, and
// the next explorer waits on the dead one.
double TimeRun(const std::wstring& command, const std::function<bool(const Seen&)>& done, bool close_first = false,
               bool count = true) {
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  std::wstring line = command;
  const Clock start = Now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::fwprintf(stderr, L"cannot start %ls (%lu)\n", command.c_str(), GetLastError());
    return -1;
  }
  double took = -1;
  Seen last;
  while (Ms(start, Now()) < 120000) {
    last = Look(pi.dwProcessId, count);
    if (done(last)) {
      took = Ms(start, Now());
      break;
    }
    if (WaitForSingleObject(pi.hProcess, 2) == WAIT_OBJECT_0) break;
  }
  if (took < 0) {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    std::fwprintf(stderr, L"%ls: not there after %.0f ms (exit code %lx, shown %d, most items %d)\n", command.c_str(),
                  Ms(start, Now()), code, int(last.main_shown), last.most_items);
  }
  if (close_first) {
    EnumWindows(&CloseTop, LPARAM(pi.dwProcessId));
    WaitForSingleObject(pi.hProcess, 10000);
  }
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 30000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return took;
}

double Median(std::vector<double> v) {
  v.erase(std::remove(v.begin(), v.end(), -1.0), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Report(const char* what, const std::vector<double>& runs) {
  std::printf("%-40s %7.0f ms  (", what, Median(runs));
  for (std::size_t i = 0; i < runs.size(); ++i) std::printf(i ? ", %.0f" : "%.0f", runs[i]);
  std::printf(")\n");
}


// Tolva's median over its peer's, the figure the aims are set in.
void Ratio(const std::vector<double>& tolva, const std::vector<double>& peer) {
  const double t = Median(tolva), p = Median(peer);
  if (t > 0 && p > 0) std::printf("%-40s %7.2f\n", "  ratio Tolva/explorer", t / p);
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
  const int files = argc > 2 ? std::max(1, _wtoi(argv[2])) : 10000;
  const bool others = !(argc > 3 && lstrcmpiW(argv[3], L"tolva") == 0);
  const int folders = argc > 4 ? std::max(1, _wtoi(argv[4])) : 2000;
  const std::wstring here = ProgramFolder();
  const std::wstring tolva = Quoted(here + L"\\Tolva.exe");
  const std::wstring blank = Quoted(here + L"\\tolva_start_blank.exe");
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  const std::wstring explorer = Quoted(std::wstring(windows) + L"\\explorer.exe");

  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring base = std::wstring(temp) + L"tolva-start-" + std::to_wstring(GetCurrentProcessId());
  const std::wstring warm = base + L"-warm";
  CreateDirectoryW(warm.c_str(), nullptr);
  MakeFiles(warm, files);
  std::printf("load before: %s\n", tolva::bench::LoadAverage().c_str());

  auto all_listed = [files](const Seen& s) { return s.most_items >= files; };
  auto folders_listed = [folders](const Seen& s) { return s.most_items >= folders; };
  auto shown = [](const Seen& s) { return s.main_shown; };
  // A first start of each program pays once for what the prefix caches (fonts, libraries,
  // registry); it is not counted.
  TimeRun(tolva + L" " + Quoted(warm), all_listed);
  if (others) {
    TimeRun(explorer + L" " + warm, all_listed, true);
    TimeRun(blank, shown);
  }
  std::vector<double> scan, tolva_folder, explorer_folder, tolva_shown, explorer_shown, blank_shown, tolva_desktop,
      tolva_subs, explorer_subs, tolva_desktop_shown, explorer_desktop_shown;
  // Runs of the programs alternate, so a change in the machine's load falls on all of them. Each
  // run has folders of its own: Wine's explorer started again on a folder it has shown in this
  // session hands it to the window it remembers and ends at once.
  for (int r = 0; r < runs; ++r) {
    const std::wstring folder = base + L"-" + std::to_wstring(r), empty = folder + L"-empty";
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW(empty.c_str(), nullptr);
    MakeFiles(folder, files);
    const Clock a = Now();
    int found = 0;
    WIN32_FIND_DATAW fd;
    if (const quarnel::win::FindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &fd,
                                                             FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
        find) {
      do ++found;
      while (FindNextFileW(find.get(), &fd));
    }
    scan.push_back(Ms(a, Now()));
    const std::wstring subs = folder + L"-subs";
    MakeFolders(subs, folders);
    tolva_folder.push_back(TimeRun(tolva + L" " + Quoted(folder), all_listed));
    tolva_shown.push_back(TimeRun(tolva + L" " + Quoted(empty), shown, false, false));
    tolva_subs.push_back(TimeRun(tolva + L" " + Quoted(subs), folders_listed));
    if (others) {
      explorer_folder.push_back(TimeRun(explorer + L" " + folder, all_listed, true));
      explorer_shown.push_back(TimeRun(explorer + L" " + empty, shown, true, false));
      blank_shown.push_back(TimeRun(blank, shown, false, false));
      explorer_subs.push_back(TimeRun(explorer + L" " + subs, folders_listed, true));
    }
    RemoveFolders(subs, folders);
    RemoveFiles(folder, files);
    RemoveDirectoryW(folder.c_str());
    RemoveDirectoryW(empty.c_str());
  }
  // The desktop: the same files in the user's desktop folder, Tolva started without a folder.
  wchar_t desktop[MAX_PATH] = L"";
  if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, SHGFP_TYPE_CURRENT, desktop))) {
    MakeFiles(desktop, files);
    for (int r = 0; r < runs; ++r) {
      tolva_desktop.push_back(TimeRun(tolva, all_listed));
      tolva_desktop_shown.push_back(TimeRun(tolva, shown, false, false));
      if (others) explorer_desktop_shown.push_back(TimeRun(explorer, shown, true, false));
    }
    RemoveFiles(desktop, files);
  }
  RemoveFiles(warm, files);
  RemoveDirectoryW(warm.c_str());

  std::printf("%d files, %d runs; medians (each run)\n", files, runs);
  Report("FindFirstFileEx pass", scan);
  Report("folder listed, Tolva", tolva_folder);
  Report("folder listed, Wine's explorer", explorer_folder);
  Ratio(tolva_folder, explorer_folder);
  Report("sub-folders listed, Tolva", tolva_subs);
  Report("sub-folders listed, Wine's explorer", explorer_subs);
  Ratio(tolva_subs, explorer_subs);
  Report("window shown, Tolva (empty folder)", tolva_shown);
  Report("window shown, Wine's explorer (empty)", explorer_shown);
  Report("window shown, empty Win32 window", blank_shown);
  Report("desktop listed, Tolva", tolva_desktop);
  Report("desktop shown, Tolva", tolva_desktop_shown);
  Report("desktop shown, Wine's explorer", explorer_desktop_shown);
  Ratio(tolva_desktop_shown, explorer_desktop_shown);
  std::printf("load after: %s\n", tolva::bench::LoadAverage().c_str());
  return 0;
}
