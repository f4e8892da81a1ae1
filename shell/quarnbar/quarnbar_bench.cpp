// How long the bar takes for what the user waits on at start: picking the plug-ins out of its
// folder without loading them, and loading and starting one plug-in into a slot.
//   quarnbar_bench [folder]     folder defaults to the benchmark's own
#include <windows.h>

#include <cstdio>
#include <string>

#include "bar_window.h"
#include "core/handles.h"
#include "pe_exports.h"

namespace {

double Now() {
  LARGE_INTEGER t, f;
  QueryPerformanceCounter(&t);
  QueryPerformanceFrequency(&f);
  return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

int CountDlls(const std::string& folder) {
  int n = 0;
  WIN32_FIND_DATAA fd;
  const quarnel::win::FindHandle h(FindFirstFileA((folder + "\\*.dll").c_str(), &fd));
  if (!h) return 0;
  do ++n;
  while (FindNextFileA(h.get(), &fd));
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quarnel::bar;
  char self[MAX_PATH];
  DWORD len = GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string bin = FolderOf(std::string(self, len));
  const std::string folder = argc > 1 ? argv[1] : bin;

  constexpr int kScans = 20;
  double t0 = Now();
  std::size_t found = 0;
  for (int i = 0; i < kScans; ++i) found = FindPluginsIn(folder).size();
  double scan = (Now() - t0) / kScans;
  std::printf("folder scan: %d libraries, %zu plug-ins, %.2f ms per scan\n", CountDlls(folder), found, scan);

  constexpr int kReads = 200;
  t0 = Now();
  for (int i = 0; i < kReads; ++i) ExportNamesOfFile(bin + "\\barprobe.dll");
  std::printf("export table of one library: %.3f ms\n", (Now() - t0) / kReads);

  constexpr int kLoads = 50;
  t0 = Now();
  for (int i = 0; i < kLoads; ++i) {
    std::string error;
    PluginModule::Load(bin + "\\barprobe.dll", error);
  }
  std::printf("load and unload one plug-in library: %.2f ms\n", (Now() - t0) / kLoads);

  constexpr int kStarts = 50;
  TQuarnBar bar;
  t0 = Now();
  for (int i = 0; i < kStarts; ++i) {
    bar.AddPlugin(bin + "\\barprobe.dll");
    bar.CloseAll();
  }
  std::printf("load, start, close and unload one plug-in: %.2f ms\n", (Now() - t0) / kStarts);
  return 0;
}
