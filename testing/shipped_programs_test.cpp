// The shipped programs as a user starts them: Tolva and byebox show their main windows and end
// with code 0 when closed from outside, as a task list or the session's end closes them. Both
// start at once, so where every process start is slow (emulated) the two starts overlap.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "testing/child_process.h"
#include "testing/debug_log.h"
#include "testing/pump.h"

namespace {

using quarnel::testing::PumpUntil;

std::string Caption(HWND w) {
  char text[128] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

TEST(ShippedPrograms, TolvaAndByeboxShowTheirWindowsAndEndWithCodeZeroWhenClosed) {
  quarnel::testing::DebugLog log;
  quarnel::testing::ChildProcess tolva("Tolva.exe"), byebox("byebox.exe");
  ASSERT_TRUE(tolva.started() && byebox.started());
  HWND explorer = nullptr, dialog = nullptr;
  EXPECT_TRUE(PumpUntil([&] {
    if (!explorer) explorer = tolva.WindowOfClass("TfmMain", true);
    if (!dialog) dialog = byebox.WindowOfClass("Quarnel_ShutDown", true);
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
