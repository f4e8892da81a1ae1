// The shipped programs as a user starts them: Tolva and byebox show their main windows and end
// with code 0 when closed from outside, as a task list or the session's end closes them. Both
// start at once, so where every process start is slow (emulated) the two starts overlap.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/debug_log.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "testing/service_host_process.h"

namespace {

using quarnel::testing::BinPath;
using quarnel::testing::PumpUntil;

class Program {
 public:
  explicit Program(const std::string& exe) {
    std::string command = "\"" + BinPath(exe) + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        quarnel::testing::BinDir().c_str(), &si, &pi))
      return;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    pid_ = pi.dwProcessId;
  }
  ~Program() {
    if (!process_) return;
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 99);
    CloseHandle(process_);
  }
  bool started() const { return process_ != nullptr; }
  // Its visible top-level window of this class, or null.
  HWND Shown(const char* window_class) const {
    for (HWND w : quarnel::testing::TopLevelWindowsOf(pid_)) {
      char name[64] = "";
      GetClassNameA(w, name, sizeof name);
      if (lstrcmpA(name, window_class) == 0 && IsWindowVisible(w)) return w;
    }
    return nullptr;
  }
  std::optional<DWORD> WaitForExit() const {
    if (!PumpUntil([&] { return WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }, 20000)) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

std::string Caption(HWND w) {
  char text[128] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

TEST(ShippedPrograms, TolvaAndByeboxShowTheirWindowsAndEndWithCodeZeroWhenClosed) {
  quarnel::testing::DebugLog log;
  Program tolva("Tolva.exe"), byebox("byebox.exe");
  ASSERT_TRUE(tolva.started() && byebox.started());
  HWND explorer = nullptr, dialog = nullptr;
  EXPECT_TRUE(PumpUntil([&] {
    if (!explorer) explorer = tolva.Shown("TfmMain");
    if (!dialog) dialog = byebox.Shown("Quarnel_ShutDown");
    return explorer && dialog;
  }, 30000)) << "Tolva's window " << explorer << ", byebox's dialog " << dialog;

  if (explorer) {
    const std::string title = Caption(explorer);
    EXPECT_EQ(title.rfind("Tolva", 0), 0u) << title;
    PostMessageA(explorer, WM_CLOSE, 0, 0);
    EXPECT_EQ(tolva.WaitForExit(), std::optional<DWORD>(0));
  }
  if (dialog) {
    PostMessageA(dialog, WM_CLOSE, 0, 0);  // a cancel: nothing is shut down
    EXPECT_EQ(byebox.WaitForExit(), std::optional<DWORD>(0));
    std::vector<std::string> lines;
    for (const auto& l : log.NewLines())
      if (l.module == "ShutDown") lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Creating main window", "Closing main window", "Destroying main window"}));
  }
}

}  // namespace
