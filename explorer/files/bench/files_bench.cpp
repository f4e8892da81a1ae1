// Generate File Listing over a folder of 10,000 items (9,000 files and 1,000 folders) in the real
// main window: the whole command (directory read, formatting, writing, handing the file to the
// shell, which is recorded rather than run), and its parts alone: gathering the items, making
// the text, writing the file. Argument: the number of items (default 10,000). Times are the
// median of five runs.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/FileCommands.h"
#include "files/file_listing.h"
#include "files/shell_open.h"
#include "fmMain.h"
#include "web/test_engine.h"

namespace {
// Converts two performance-counter readings to milliseconds. In Median the end reading is taken
// before this body runs, so the frequency query falls outside the measured span.
double Ms(LARGE_INTEGER a, LARGE_INTEGER b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}
LARGE_INTEGER Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}
// Dispatches each message already waiting on this thread's queue and returns once the queue is
// empty. Work queued while the window was shown and browsed then runs before the list is counted
// and timed.
void Drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}
// Runs `run` five times, sorts the times and returns index 2, the middle one, so a single slow or
// fast run does not move the result.
double Median(const std::function<void()>& run) {
  std::vector<double> times;
  for (int k = 0; k < 5; ++k) {
    const LARGE_INTEGER a = Now();
    run();
    times.push_back(Ms(a, Now()));
  }
  std::sort(times.begin(), times.end());
  return times[2];
}
// Removes `dir` and everything under it through the shell, with no dialog. The appended L'\0' and
// the string's own terminator together make the double null that ends pFrom's list.
void RemoveTree(const std::wstring& dir) {
  std::wstring from = dir + L'\0';
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  // _wtoi gives 0 for a non-numeric argument, which makes an empty folder.
  const int items = argc > 1 ? _wtoi(argv[1]) : 10000;
  OleInitialize(nullptr);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring dir = std::wstring(temp) + L"tolva_files_bench_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  for (int i = 0; i < items; ++i) {
    wchar_t name[64];
    swprintf(name, 64, L"\\item %05d.dat", i);
    // Indexes 9, 19, 29 and so on become folders, so 10,000 items give 1,000 folders and 9,000
    // files.
    if (i % 10 == 9) {
      CreateDirectoryW((dir + name).c_str(), nullptr);
      continue;
    }
    HANDLE f = CreateFileW((dir + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(f, name, DWORD(i % 4096), &written, nullptr);
    CloseHandle(f);
  }
  // The listing is opened through the record variable: nothing starts.
  const std::wstring record = dir + L".opened.txt";
  SetEnvironmentVariableW(L"QUARNEL_TOLVA_RECORD", record.c_str());
  {
    // The form lives only inside this block, so it is destroyed before the record file and the
    // folder are deleted below.
    tolva::TfmMain form(std::make_unique<tolva::TRunSettings>(), tolva::web::TTestEngine::Factory());
    form.Show(SW_SHOWNORMAL);
    form.nav.BrowsePath(dir);
    Drain();
    tolva::files::TFileCommands& commands = *form.fileCommands;
    std::printf("items in the list: %d\n", form.lv2->Count());

    // All five runs list the same folder; the file written by the first run is in that folder for
    // the later runs.
    const double whole = Median([&] { commands.GenerateFileListingClick(); });
    std::vector<tolva::files::ListingEntry> entries;
    const double gather = Median([&] { entries = commands.ListingEntries(); });
    std::vector<std::wstring> lines;
    // Fixed header texts keep the time and date lookups out of this measurement, so only the line
    // building is timed.
    const double format = Median([&] { lines = tolva::files::FileListingLines({dir, L"12:00:00", L"1/1/2026"}, entries, L","); });
    std::string bytes;
    const double encode = Median([&] { bytes = tolva::files::ListingFileBytes(lines); });
    const std::wstring out = dir + L"\\bench-listing.txt";
    // The file gets a name of its own, so these writes do not replace the listing that the command
    // made.
    const double write = Median([&] {
      HANDLE f = CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      DWORD written = 0;
      WriteFile(f, bytes.data(), DWORD(bytes.size()), &written, nullptr);
      CloseHandle(f);
    });
    std::printf("Generate File Listing, whole command: %8.1f ms\n", whole);
    std::printf("  gathering the items (one directory read): %8.1f ms\n", gather);
    std::printf("  making the lines:                         %8.1f ms\n", format);
    std::printf("  UTF-8 encoding (%zu bytes):             %8.1f ms\n", bytes.size(), encode);
    std::printf("  writing the file:                         %8.1f ms\n", write);
  }
  DeleteFileW(record.c_str());
  RemoveTree(dir);
  OleUninitialize();
  return 0;
}
