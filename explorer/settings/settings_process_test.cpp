// Tolva.exe keeps its choices through TolvaReg: the store is seeded, the real program started and
// closed with WM_CLOSE, and what it wrote is read back.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>

#include "explorer_fixture.h"
#include "fmMain.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace tolva::test {
namespace {

using quarnel::testing::PumpUntil;
using Values = std::map<std::string, std::string>;


// One run of the real program.
class TolvaRun {
 public:
  // The command line is a mutable buffer because CreateProcessW may write to it. After the start,
  // it pumps messages for up to 20 s until a visible window of that process appears; if none does,
  // Main() stays null and the tests assert on that.
  TolvaRun() {
    const std::wstring exe = Widen(quarnel::testing::BinPath("Tolva.exe"));
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    started_ = CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
    if (started_)
      PumpUntil([&] { return (main_ = TolvaWindowOf(pi_.dwProcessId)) && IsWindowVisible(main_); }, 20000);
  }
  ~TolvaRun() {
    // A program still running when the run object goes away, for example after a failed assertion,
    // is terminated; the handles are closed only when the start succeeded.
    if (started_ && WaitForSingleObject(pi_.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 1);
    if (started_) {
      CloseHandle(pi_.hThread);
      CloseHandle(pi_.hProcess);
    }
  }
  HWND Main() const { return main_; }
  // Finds the control among all descendants of the main window, so pane visibility is read from
  // the real windows.
  HWND Control(UINT id) const { return DescendantById(main_, int(id)); }
  bool Shows(UINT id) const { return IsWindowVisible(Control(id)) != FALSE; }
  // The window's place while it is not maximized (Wine reads no placement of another
  // process's window, so this is its rectangle).
  RECT Normal() const {
    RECT r{};
    GetWindowRect(main_, &r);
    return r;
  }
  // Closes the window as the user does and waits for the program to end.
  bool Close() {
    // Posting WM_CLOSE takes the program's normal closing path, where it writes its settings. The
    // result is true only if the process ended within 20 s.
    PostMessageW(main_, WM_CLOSE, 0, 0);
    return WaitForSingleObject(pi_.hProcess, 20000) == WAIT_OBJECT_0;
  }

 private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
  HWND main_{};
};

class TolvaStoreTest : public ::testing::Test {
 protected:
  // The store is cleared before and after each test, so each one starts empty unless it seeds
  // values.
  void SetUp() override { quarnel::testing::ClearSettingsModule("Tolva"); }
  void TearDown() override { quarnel::testing::ClearSettingsModule("Tolva"); }
  static void Seed(const Values& values) {
    for (const auto& [key, value] : values) quarnel::testing::SetRawSetting("Tolva", key, value);
  }
  static std::string Stored(const std::string& key) { return quarnel::testing::RawSetting("Tolva", key); }
  static void ExpectStored(const Values& values) {
    for (const auto& [key, value] : values) EXPECT_EQ(Stored(key), value) << key;
  }
};

// Each chosen value is one the program keeps as given, so after closing every key must read back
// exactly as seeded; booleans are written "-1" and "0".
TEST_F(TolvaStoreTest, AConsistentSetOfChoicesReadsBackEqual) {
  const Values chosen{
      {"ViewDefault", "0"}, {"ViewAddress", "-1"}, {"ViewWebNavigator", "0"}, {"ViewWebAddress", "0"},
      {"ViewStatusBar", "0"}, {"ViewFolders", "-1"}, {"ViewPreview", "0"}, {"ViewFiles", "-1"},
      {"ViewWebBrowser", "0"}, {"WindowMaximized", "0"}, {"Left", "100"}, {"Top", "60"}, {"Height", "520"},
      {"Width", "640"}, {"LeftPaneWidth", "220"}, {"LeftPaneTopHeight", "140"}, {"ViewListStyle", "3"},
      {"ViewOnTop", "0"}, {"DisableScriptErrors", "0"}, {"HotTracking", "-1"}, {"SnapBack", "http://127.0.0.1:9/jump"},
      {"WebPanelWidth", "180"}, {"ViewUIStyle", "2"}, {"ViewWebPanel", "2"}, {"RenderEngine", "0"},
      {"TabOrient", "1"}, {"BlockPopups", "0"}};
  Seed(chosen);
  TolvaRun run;
  ASSERT_TRUE(run.Main());
  const RECT r = run.Normal();
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 640);
  EXPECT_EQ(r.bottom - r.top, 520);
  EXPECT_FALSE(run.Shows(idStatusBar));
  EXPECT_FALSE(run.Shows(idtbStandard));
  EXPECT_TRUE(run.Shows(idtbAddress));
  EXPECT_TRUE(run.Shows(iddcLeftTop));
  EXPECT_FALSE(run.Shows(iddcLeftBottom)) << "the Explorer layout hides the preview";
  EXPECT_TRUE(run.Shows(idlv2));
  ASSERT_TRUE(run.Close());
  ExpectStored(chosen);
}

// With nothing stored, the window opens at 192, 298, 719 by 463 with every listed pane shown and
// the page control hidden; closing writes all the defaults back.
TEST_F(TolvaStoreTest, AnEmptyStoreStartsWithTheDefaultsAndWritesThemBack) {
  TolvaRun run;
  ASSERT_TRUE(run.Main());
  const RECT r = run.Normal();
  EXPECT_EQ(r.left, 192);
  EXPECT_EQ(r.top, 298);
  EXPECT_EQ(r.right - r.left, 719);
  EXPECT_EQ(r.bottom - r.top, 463);
  for (UINT id : {UINT(idStatusBar), UINT(idtbStandard), UINT(idtbAddress), UINT(iddcLeftTop), UINT(iddcLeftBottom),
                  UINT(idlv2)})
    EXPECT_TRUE(run.Shows(id)) << id;
  EXPECT_FALSE(run.Shows(idPageControl));
  ASSERT_TRUE(run.Close());
  ExpectStored({{"ViewDefault", "-1"}, {"ViewStatusBar", "-1"}, {"ViewFolders", "-1"}, {"ViewPreview", "-1"},
                {"ViewWebBrowser", "0"}, {"WindowMaximized", "0"}, {"Left", "192"}, {"Top", "298"},
                {"Width", "719"}, {"Height", "463"}, {"LeftPaneWidth", "193"}, {"ViewListStyle", "0"},
                {"ViewUIStyle", "1"}, {"ViewWebPanel", "0"}, {"RenderEngine", "0"}, {"TabOrient", "0"},
                {"BlockPopups", "-1"}, {"DisableScriptErrors", "-1"}, {"HotTracking", "0"}, {"ViewOnTop", "0"},
                {"WebPanelWidth", "152"}});
}

// The store is cleared inside the loop, since SetUp clears it only once per test.
TEST_F(TolvaStoreTest, TheLayoutModeDecidesWhichStoredPanesStay) {
  struct Case {
    const char* what;
    Values seeded;
    UINT pane;
    bool shown;
    Values written;
  } cases[] = {
      {"Default shows the folder tree again", {{"ViewFolders", "0"}, {"ViewUIStyle", "1"}}, iddcLeftTop, true,
       {{"ViewFolders", "-1"}, {"ViewUIStyle", "1"}}},
      {"Custom keeps the preview hidden", {{"ViewPreview", "0"}, {"ViewUIStyle", "0"}}, iddcLeftBottom, false,
       {{"ViewPreview", "0"}, {"ViewUIStyle", "0"}}},
  };
  for (const Case& c : cases) {
    quarnel::testing::ClearSettingsModule("Tolva");
    Seed(c.seeded);
    TolvaRun run;
    ASSERT_TRUE(run.Main()) << c.what;
    EXPECT_EQ(run.Shows(c.pane), c.shown) << c.what;
    ASSERT_TRUE(run.Close()) << c.what;
    for (const auto& [key, value] : c.written) EXPECT_EQ(Stored(key), value) << c.what << ": " << key;
  }
}

// Closing while maximized stores WindowMaximized -1 but keeps the seeded normal rectangle. The
// next run starts maximized, restoring gives back that rectangle, and closing restored stores 0.
TEST_F(TolvaStoreTest, ClosingMaximizedKeepsTheStoredPlacementAndTheNextRunStartsMaximized) {
  Seed({{"Left", "50"}, {"Top", "40"}, {"Width", "600"}, {"Height", "400"}});
  {
    TolvaRun run;
    ASSERT_TRUE(run.Main());
    ShowWindow(run.Main(), SW_MAXIMIZE);
    // The maximize is asked of another process's window, so the test pumps until it has taken
    // effect.
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(run.Main()) != FALSE; }, 5000));
    ASSERT_TRUE(run.Close());
  }
  ExpectStored({{"WindowMaximized", "-1"}, {"Left", "50"}, {"Top", "40"}, {"Width", "600"}, {"Height", "400"}});
  TolvaRun again;
  ASSERT_TRUE(again.Main());
  EXPECT_TRUE(IsZoomed(again.Main()));
  // Restoring brings back the stored placement.
  ShowWindow(again.Main(), SW_RESTORE);
  RECT r{};
  EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(again.Main()) && GetWindowRect(again.Main(), &r) && r.left == 50; }, 5000));
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 400);
  ASSERT_TRUE(again.Close());
  EXPECT_EQ(Stored("WindowMaximized"), "0");
}

// Bad values come back mended: out-of-range styles return to their defaults, an unreadable width
// becomes 719, and the web panel width rises to 30. The left pane becomes 659, which is 719 - 60,
// what ClampPane(5000, 30, 719, 60) gives. The height is the work area's height.
TEST_F(TolvaStoreTest, BadStoredValuesAreMendedAndWrittenBackSound) {
  Seed({{"ViewListStyle", "7"}, {"ViewUIStyle", "-1"}, {"TabOrient", "9"}, {"Width", "abc"}, {"RenderEngine", "1"},
        {"MozillaHome", "http://127.0.0.1:9/" + std::string(10240, 'm')}, {"Left", "-20000"}, {"Top", "30000"},
        {"Height", "99999"}, {"LeftPaneWidth", "5000"}, {"WebPanelWidth", "-50"}});
  TolvaRun run;
  ASSERT_TRUE(run.Main());
  RECT work{};
  // The primary monitor's work area; the whole window must lie inside it.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT r;
  GetWindowRect(run.Main(), &r);
  EXPECT_GE(r.left, work.left);
  EXPECT_GE(r.top, work.top);
  EXPECT_LE(r.right, work.right);
  EXPECT_LE(r.bottom, work.bottom);
  EXPECT_EQ(r.right - r.left, 719);
  EXPECT_TRUE(run.Shows(idlv2));
  ASSERT_TRUE(run.Close());
  ExpectStored({{"ViewListStyle", "0"}, {"ViewUIStyle", "1"}, {"TabOrient", "0"}, {"Width", "719"},
                {"RenderEngine", "0"}, {"WebPanelWidth", "30"}, {"LeftPaneWidth", "659"},
                {"Height", std::to_string(work.bottom - work.top)}});
  // Left depends on the screen, so it is compared with where the window actually opened rather
  // than with a fixed number.
  EXPECT_EQ(Stored("Left"), std::to_string(r.left));
}

// Two programs share one store and each writes it when it closes. The second closes first and
// stores 300; the first then overwrites every placement key with its own values.
TEST_F(TolvaStoreTest, OfTwoProgramsClosingInTurnTheLastOneWins) {
  TolvaRun first, second;
  ASSERT_TRUE(first.Main() && second.Main());
  SetWindowPos(first.Main(), nullptr, 10, 20, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(second.Main(), nullptr, 300, 200, 650, 450, SWP_NOZORDER | SWP_NOACTIVATE);
  // Both moves must be visible before either program closes; otherwise a stale rectangle could be
  // written.
  ASSERT_TRUE(PumpUntil([&] { return second.Normal().left == 300 && first.Normal().left == 10; }, 5000));
  ASSERT_TRUE(second.Close());
  EXPECT_EQ(Stored("Left"), "300");
  ASSERT_TRUE(first.Close());
  ExpectStored({{"Left", "10"}, {"Top", "20"}, {"Width", "500"}, {"Height", "400"}});
}

}  // namespace
}  // namespace tolva::test
