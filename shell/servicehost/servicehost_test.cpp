// servicehost.exe with a probe module that records how it is called.
#include <windows.h>

#include <gtest/gtest.h>

#include <sstream>

#include "testing/paths.h"
#include "testing/pump.h"
#include "testing/service_host_process.h"

namespace {

using quarnel::testing::PumpUntil;
using quarnel::testing::ReadFile;
using quarnel::testing::ServiceHostProcess;
using quarnel::testing::TempDir;

// The probe's settings travel to the host through the environment it inherits.
class ProbeEnvironment {
 public:
  // Must be made before the host in each test, since the host's environment is inherited from this
  // process; a null start_answer removes the variable, and the probe then answers 1.
  ProbeEnvironment(const std::string& log, const char* start_answer) {
    SetEnvironmentVariableA("QUARNEL_PROBE_LOG", log.c_str());
    SetEnvironmentVariableA("QUARNEL_PROBE_START", start_answer);
  }
  // Removes both, so that a later probe does not append to this test's log or take its start
  // answer.
  ~ProbeEnvironment() {
    SetEnvironmentVariableA("QUARNEL_PROBE_LOG", nullptr);
    SetEnvironmentVariableA("QUARNEL_PROBE_START", nullptr);
  }
};

// "Start 12\nStop 12\n" -> {"Start 12", "Stop 12"}
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  // getline splits at each newline, so a trailing newline adds no empty entry.
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(ServiceHost, StartsTheModuleAndStopsItOnTheSameThreadWhenAskedToQuit) {
  TempDir tmp;
  ProbeEnvironment env(tmp / "calls.txt", "1");
  ServiceHostProcess host("service_probe.dll");
  ASSERT_TRUE(host.WaitUntilServing());
  // One line means only Start has run; a second line would be a Stop that came too early.
  EXPECT_EQ(Lines(ReadFile(tmp / "calls.txt")).size(), 1u) << "Stop before asked to quit";
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
  auto calls = Lines(ReadFile(tmp / "calls.txt"));
  ASSERT_EQ(calls.size(), 2u);
  ASSERT_EQ(calls[0].rfind("Start ", 0), 0u);
  // The probe writes each call followed by its thread id, so substr(6) is the id after "Start ";
  // for example, "Start 4312" requires "Stop 4312".
  EXPECT_EQ(calls[1], "Stop " + calls[0].substr(6));
}

// A module's DDE callback runs inside the host's message dispatch: a fault there drops that one
// message, and the host goes on serving and still stops the module cleanly.
TEST(ServiceHost, AMessageWhoseHandlingFaultsIsDroppedAndTheHostServesOn) {
  TempDir tmp;
  ProbeEnvironment env(tmp / "calls.txt", "1");
  ServiceHostProcess host("service_probe.dll");
  ASSERT_TRUE(host.WaitUntilServing());
  HWND probe = quarnel::testing::FindWindowOf(host.pid(), "service probe");
  ASSERT_NE(probe, nullptr);
  // Two rounds show that the host survives repeated faults: the log holds 2 lines after the first
  // fault and 3 after the second.
  for (std::size_t faults = 1; faults <= 2; ++faults) {
    PostMessageA(probe, WM_APP + 7, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return Lines(ReadFile(tmp / "calls.txt")).size() == 1 + faults; }));
    DWORD_PTR answer = 0;
    // The 42 comes from the probe window itself, which proves that the host thread still
    // dispatches after the fault; SMTO_ABORTIFHUNG returns early if that thread stops answering.
    EXPECT_TRUE(SendMessageTimeoutA(probe, WM_APP + 8, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_EQ(answer, 42u);
  }
  EXPECT_EQ(host.Quit(), std::optional<DWORD>(0));
  auto calls = Lines(ReadFile(tmp / "calls.txt"));
  // The four lines are Start, Fault, Fault and Stop.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].rfind("Fault ", 0), 0u);
  EXPECT_EQ(calls[3].rfind("Stop ", 0), 0u);
}

TEST(ServiceHost, AStartAnswering0EndsTheHostWithAFailure) {
  TempDir tmp;
  ProbeEnvironment env(tmp / "calls.txt", "0");
  ServiceHostProcess host("service_probe.dll");
  // Only started() is checked, since this host exits before it would ever serve.
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.WaitForExit(), std::optional<DWORD>(2));
  auto calls = Lines(ReadFile(tmp / "calls.txt"));
  ASSERT_EQ(calls.size(), 2u) << "Stop frees what the failed start left";
  EXPECT_EQ(calls[1].rfind("Stop ", 0), 0u);
}

TEST(ServiceHost, AModuleThatCannotBeLoadedEndsTheHostWithAFailure) {
  // No probe environment is needed: the host fails to load the module and exits before any module
  // code runs.
  ServiceHostProcess host("no_such_module.dll");
  ASSERT_TRUE(host.started());
  EXPECT_EQ(host.WaitForExit(), std::optional<DWORD>(1));
}

}  // namespace
