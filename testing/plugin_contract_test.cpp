// Every shipped bar plug-in, loaded and driven the way the bar does it: the entry points under
// their plain names, called in the host's convention (at 32 bits through testing/plugin_library's
// checked call), StartModuleEx twice giving the same window, CloseModule leaving no window,
// thread or kernel handle of the plug-in behind, and the library gone once it is freed.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/handles.h"
#include "testing/module_contract.h"
#include "testing/paths.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using quarnel::testing::BinPath;
using quarnel::testing::TempDir;

struct Plugin {
  const char* dll;
  // What keeps its start away from the outside world and from first-run questions.
  std::function<void(const TempDir&)> prepare;
  // Its window stays in the slot it was first started in (the drop zone, the add-on menu).
  bool parented_once = false;
};

void Quiet(const TempDir&) {}

const Plugin kPlugins[] = {
    {"ampdeck", Quiet},
    {"flingbox", Quiet, true},
    {"glyphpick", Quiet},
    {"huegrab", Quiet},
    {"launchtree", Quiet},
    {"loupex", Quiet},
    {"napkick", Quiet},
    {"netsweep", Quiet},
    // With no signature file chosen it asks for one as soon as it runs.
    {"peerstat",
     [](const TempDir& tmp) {
       quarnel::testing::WriteFile(tmp / "onlinesig.dat", "1|srv|10.0.0.1|4661\r\n0.0|0.0|0\r\n");
       quarnel::testing::SetRawSetting("peerstat", "location", tmp / "onlinesig.dat");
     }},
    {"pinger", Quiet},
    // Its timer fetches the weather from the internet.
    {"skycast", [](const TempDir&) { quarnel::testing::SetRawSetting("skycast", "TimerUpdate", "0"); }},
    {"songscroll", Quiet},
    {"tickface", Quiet},
    {"tintchart", Quiet},
    {"toolfan", Quiet, true},
    {"zapproc", Quiet},
};

BOOL CALLBACK CountOne(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

// A top-level window of this process and all its descendants.
BOOL CALLBACK CountOwn(HWND w, LPARAM count) {
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != GetCurrentProcessId()) return TRUE;
  CountOne(w, count);
  EnumChildWindows(w, CountOne, count);
  return TRUE;
}

// What a plug-in could leave in its host: windows, threads and kernel handles of this process.
struct Holdings {
  int windows = 0, threads = 0, handles = 0;
  quarnel::testing::HandleTable table;

  static Holdings Now() {
    Holdings h;
    EnumWindows(CountOwn, reinterpret_cast<LPARAM>(&h.windows));
    for (HWND w = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExA(HWND_MESSAGE, w, nullptr, nullptr))
      CountOwn(w, reinterpret_cast<LPARAM>(&h.windows));
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
      if (te.th32OwnerProcessID == GetCurrentProcessId()) ++h.threads;
    CloseHandle(snap);
    h.table = quarnel::testing::OwnHandles();
    h.handles = int(h.table.size());
    return h;
  }
};

std::ostream& operator<<(std::ostream& out, const Holdings& h) {
  return out << h.windows << " windows, " << h.threads << " threads, " << h.handles << " handles";
}

std::string NewOnes(const Holdings& before, const Holdings& after) {
  std::string out;
  for (const auto& [n, what] : quarnel::testing::NewHandles(before.table, after.table))
    out += "\n  new: " + std::to_string(n) + " " + what;
  return out;
}

class PluginContract : public ::testing::TestWithParam<Plugin> {};

TEST_P(PluginContract, HoldsTheHostsContractAndLeavesNothingBehindWhenFreed) {
  const Plugin& p = GetParam();
  const std::string dll = std::string(p.dll) + ".dll";
  if (GetFileAttributesA(BinPath(dll).c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << dll << " is not built";
  TempDir tmp;
  p.prepare(tmp);
  quarnel::testing::DialogAnswerer no_boxes({});  // any box it opens fails the test
  quarnel::testing::FakeSlot first, second(0, 100);

  auto cycle = [&] {
    {
      quarnel::testing::PluginLibrary lib(dll);
      ASSERT_NE(lib.module(), nullptr);
      for (const char* name : {"StartModuleEx", "CloseModule", "Recycle"}) {
        EXPECT_TRUE(lib.Exports(name)) << name;
        EXPECT_FALSE(lib.Exports((std::string(name) + "@0").c_str()) || lib.Exports((std::string(name) + "@4").c_str()))
            << name << " is exported under a decorated name too";
      }
      quarnel::testing::ContractChecks checks;
      checks.parented_once = p.parented_once;
      EXPECT_FALSE(IsWindow(quarnel::testing::ExpectModuleContract(lib, first.hwnd(), second.hwnd(), checks)));
      EXPECT_EQ(first.child(), nullptr);
      EXPECT_EQ(second.child(), nullptr);
    }
    EXPECT_EQ(GetModuleHandleA(BinPath(dll).c_str()), nullptr) << "the library stayed loaded";
  };
  // The first load brings in the system libraries and windows that stay with the process; a
  // system library may also make a handle of its own once on a later use. Two more cycles then
  // show a plug-in that keeps anything per load. The common dialogs stay loaded as in any host
  // that has shown one: Wine's printer library, which they bring in and take out with them,
  // keeps a mutex of its own per load.
  static const HMODULE dialogs = LoadLibraryA("comdlg32.dll");
  (void)dialogs;
  cycle();
  quarnel::testing::PumpFor(100);
  const Holdings before = Holdings::Now();
  cycle();
  cycle();
  Holdings after;
  EXPECT_TRUE(quarnel::testing::PumpUntil([&] {
    after = Holdings::Now();
    return after.windows == before.windows && after.threads == before.threads && after.handles <= before.handles + 1;
  })) << "after two more loads and closes: " << after << "; after the first: " << before << NewOnes(before, after);
}

INSTANTIATE_TEST_SUITE_P(EveryShippedPlugin, PluginContract, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<Plugin>& info) { return std::string(info.param.dll); });

}  // namespace
