// byebox as its users run it: a separate process started with a command line, its dialog driven
// through its real windows. Every run but one goes through the recording seam (see
// session_calls.h), so no test can log off, restart, suspend or power off the session; the one
// real run is "-lock -quiet", which is harmless here.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions.h"
#include "session_calls.h"
#include "testing/debug_log.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/pump.h"
#include "testing/service_host_process.h"

namespace {

using namespace quarnel::testing;

// Must equal kShellWindowMarker from fmMain.h; WindowsReadBack compares the user-data slot of both
// the dialog and the application window against it.
constexpr LONG_PTR kMarker = 0x49474541;

// byebox.exe in its own process. The recorder is always selected, so whatever the dialog is
// made to do, only a line in `record` results.
class Byebox {
 public:
  // Every public construction records; only RealLockQuiet reaches the private constructor with
  // record false.
  explicit Byebox(const std::string& args) : Byebox(args, true) {}
  ~Byebox() {
    if (!process_) return;
    // A child still running gets WM_CLOSE on its dialog, which the dialog treats as Cancel, then
    // five seconds to end before it is terminated with code 99; one that already ended is only
    // released.
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
      if (HWND d = Dialog()) PostMessageA(d, WM_CLOSE, 0, 0);
      if (!WaitForExit(5000)) TerminateProcess(process_, 99);
    }
    CloseHandle(process_);
  }
  Byebox(const Byebox&) = delete;
  Byebox& operator=(const Byebox&) = delete;

  // The only run without the recorder: locking the workstation is harmless.
  static std::unique_ptr<Byebox> RealLockQuiet() { return std::unique_ptr<Byebox>(new Byebox("-lock -quiet", false)); }

  // False when CreateProcessA failed; process_ then stays null, so tests assert this before using
  // the other members.
  bool started() const { return process_ != nullptr; }
  DWORD pid() const { return pid_; }
  // The file lies in this run's own TempDir, so no two runs share a record.
  std::string Record() const { return ReadFile(dir_ / "calls.txt"); }

  // Polls through PumpUntil rather than blocking: nullopt after timeout_ms without an exit,
  // otherwise the exit code, which every test expects to be 0.
  std::optional<DWORD> WaitForExit(int timeout_ms = 10000) {
    if (!PumpUntil([&] { return WaitForSingleObject(process_, 0) != WAIT_TIMEOUT; }, timeout_ms)) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    return code;
  }
  bool Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

  // Searched among the child's top-level windows: the dialog is top-level because the application
  // window is its owner, not its parent.
  HWND Dialog() const { return WindowOfClass("Quarnel_ShutDown"); }
  HWND WindowOfClass(const std::string& cls) const {
    for (HWND w : TopLevelWindowsOf(pid_)) {
      // Class names beyond 79 characters are cut short by GetClassNameA, so they fail the
      // comparison instead of overrunning the buffer.
      char name[80] = "";
      GetClassNameA(w, name, sizeof name);
      if (cls == name) return w;
    }
    return nullptr;
  }
  // Pumps until the dialog is on screen.
  HWND WaitForDialog() {
    HWND d = nullptr;
    // The assignment inside the lambda keeps the last handle seen; the return re-checks visibility
    // because PumpUntil may have given up on timeout.
    PumpUntil([&] { return (d = Dialog()) && IsWindowVisible(d); }, 10000);
    return d && IsWindowVisible(d) ? d : nullptr;
  }

 private:
  Byebox(const std::string& args, bool record) {
    std::string command("\"");  // appended piece by piece: GCC 12 warns falsely on "x" + string
    command.append(BinPath("byebox.exe")).append("\" ").append(args);
    // The variable is set in this process just long enough for the child to inherit it; clearing
    // it for the real run keeps a leftover value from selecting the recorder there.
    if (record) SetEnvironmentVariableA(byebox::kRecordVariable, (dir_ / "calls.txt").c_str());
    else SetEnvironmentVariableA(byebox::kRecordVariable, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // A null environment makes the child inherit this process's current one, including the
    // variable just set; the child starts in the binaries' directory.
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, BinDir().c_str(), &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      pid_ = pi.dwProcessId;
    }
    // Removed again once the child has started, so neither later tests nor SessionCallsForThisRun
    // called in this process see it.
    SetEnvironmentVariableA(byebox::kRecordVariable, nullptr);
  }

  TempDir dir_;
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
};

// Collects the new debug-log lines of the dialog's "ShutDown" module, failing the test for any not
// at level 0; other modules' lines are skipped.
std::vector<std::string> ShutDownLines(const DebugLog& log) {
  std::vector<std::string> texts;
  for (const auto& l : log.NewLines()) {
    if (l.module != "ShutDown") continue;
    EXPECT_EQ(l.level, 0) << l.text;
    texts.push_back(l.text);
  }
  return texts;
}

// The dialog's whole life as TfmMain logs it: construction, Close and WM_DESTROY, once each, on
// every way out of the program.
const std::vector<std::string> kThreeLines = {"Creating main window", "Closing main window", "Destroying main window"};

// Asked in UTF-16: Wine hands an 8-bit caller of another process only the first character.
std::wstring ComboText(HWND combo, int index) {
  wchar_t buf[64] = L"";
  LRESULT n = SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(buf));
  return n == CB_ERR ? L"" : std::wstring(buf);
}

// Walks direct children only; an empty text matches any caption, so the combo box is found by
// class alone. The class compare ignores case, the caption compare does not.
HWND ChildWithText(HWND parent, const std::string& cls, const std::string& text) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char name[64] = "", caption[64] = "";
    GetClassNameA(c, name, sizeof name);
    GetWindowTextA(c, caption, sizeof caption);
    if (lstrcmpiA(name, cls.c_str()) == 0 && (text.empty() || text == caption)) return c;
  }
  return nullptr;
}

// Every recorded call but LockWorkStation is preceded by this line, from RunAction's
// EnableShutdownPrivilege.
const char* const kPrivilege = "EnableShutdownPrivilege\n";

// --- The command line, as a table of cases --------------------------------------------------

TEST(ByeboxArguments, SwitchTable) {
  const struct {
    std::vector<std::string> args;
    std::optional<int> action;
    bool quiet;
  } cases[] = {
      {{}, std::nullopt, false},
      {{"-hibernate"}, 0, false},
      {{"-lock"}, 1, false},
      {{"-logout"}, 2, false},
      {{"-restart"}, 3, false},
      {{"-shutdown"}, 4, false},
      {{"-suspend"}, 5, false},
      {{"-RESTART", "-QUIET"}, 3, true},
      {{"-Suspend", "-Quiet"}, 5, true},
      {{"-lock", "-quiet"}, 1, true},
      {{"-lock", "-quiet", "-whatever"}, 1, true},
      {{"-quiet"}, std::nullopt, false},
      {{"-quiet", "-lock"}, std::nullopt, false},  // "-quiet" counts only in second place
      {{"-lock", "-silent"}, 1, false},
      {{"lock", "-quiet"}, std::nullopt, false},   // the dash belongs to the switch
      {{"-reboot", "-quiet"}, std::nullopt, false},  // unknown action: the dialog, never a forced shut-down
      {{"-lock", ""}, 1, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Brackets keep empty and missing arguments apart in failure messages: {"-lock", ""} shows as
    // [-lock][].
    for (const auto& a : c.args) shown += "[" + a + "]";
    byebox::StartRequest r = byebox::ParseArguments(c.args);
    EXPECT_EQ(r.action, c.action) << shown;
    EXPECT_EQ(r.quiet, c.quiet) << shown;
  }
}

// --- Quiet runs: which call with which flags, and the log of one run --------------------------

TEST(ByeboxQuiet, EachSwitchRecordsItsCallAndFlags) {
  // Expected ExitWindowsEx flags: logout 4 (force), restart 6 (force and reboot), shutdown 5
  // (force and shutdown). The quoted case checks that quotes are stripped before the switches are
  // compared.
  const struct {
    const char* args;
    std::string calls;
  } cases[] = {
      {"-hibernate -quiet", std::string(kPrivilege) + "SetSystemPowerState suspend=0 force=1\n"},
      {"-lock -quiet", "LockWorkStation\n"},
      {"-logout -quiet", std::string(kPrivilege) + "ExitWindowsEx 4\n"},
      {"-restart -quiet", std::string(kPrivilege) + "ExitWindowsEx 6\n"},
      {"-shutdown -quiet", std::string(kPrivilege) + "ExitWindowsEx 5\n"},
      {"-suspend -quiet", std::string(kPrivilege) + "SetSystemPowerState suspend=1 force=1\n"},
      {"-RESTART -QUIET", std::string(kPrivilege) + "ExitWindowsEx 6\n"},
      {"-LoCk -qUiEt", "LockWorkStation\n"},
      {"\"-logout\" \"-quiet\"", std::string(kPrivilege) + "ExitWindowsEx 4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    DebugLog log;
    // A fresh process per case, each with its own record file through its own TempDir.
    Byebox run(c.args);
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(run.Record(), c.calls);
    // Quiet runs never show the dialog, yet they still leave through Close and WM_DESTROY, so all
    // three log lines are expected.
    EXPECT_EQ(ShutDownLines(log), kThreeLines);
  }
}

TEST(ByeboxQuiet, RealLockRunsEndToEnd) {
  DebugLog log;
  auto run = Byebox::RealLockQuiet();
  ASSERT_TRUE(run->started());
  EXPECT_EQ(run->WaitForExit(), std::optional<DWORD>(0));
  // The empty record shows that the variable was removed and the system calls, not the recorder,
  // ran.
  EXPECT_EQ(run->Record(), "") << "the real calls, not the recorder";
  EXPECT_EQ(ShutDownLines(log), kThreeLines);
}

// --- The dialog ------------------------------------------------------------------------------

TEST(ByeboxDialog, PreselectionWithoutQuietShowsTheDialogAndCancelRunsNothing) {
  // Index 4 is the default Shutdown, kept whenever the first argument names no action; "-quiet"
  // without an action before it still shows the dialog.
  const struct {
    const char* args;
    int selected;
  } cases[] = {
      {"", 4},
      {"-quiet", 4},
      {"-quiet -lock", 4},
      {"-lock", 1},
      {"-HIBERNATE", 0},
      {"-suspend -loud", 5},
      {"-bogus", 4},
      {"-bogus -quiet", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    DebugLog log;
    Byebox run(c.args);
    HWND dialog = run.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    HWND combo = ChildWithText(dialog, "ComboBox", "");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selected);
    HWND cancel = ChildWithText(dialog, "Button", "Cancel");
    ASSERT_NE(cancel, nullptr);
    // Posted, so this thread does not wait for the child to handle it; WaitForExit then pumps
    // until the child ends.
    PostMessageA(cancel, BM_CLICK, 0, 0);
    EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(0));
    EXPECT_EQ(run.Record(), "");
    EXPECT_EQ(ShutDownLines(log), kThreeLines);
  }
}

TEST(ByeboxDialog, WindowsReadBack) {
  Byebox run("");
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);

  char cls[80] = "";
  GetClassNameA(dialog, cls, sizeof cls);
  EXPECT_STREQ(cls, "Quarnel_ShutDown");
  EXPECT_EQ(GetWindowLongPtrA(dialog, GWLP_USERDATA), kMarker);
  // Exact equality: tool window and top-most from MarkAsShellWindow, layered from MakeTranslucent,
  // and nothing else.
  EXPECT_EQ(GetWindowLongPtrA(dialog, GWL_EXSTYLE), WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED);
  // No caption, sizing frame or border; the black frame checked below is painted by
  // TfmMain::PaintContent.
  EXPECT_EQ(GetWindowLongPtrA(dialog, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_BORDER), 0);
  COLORREF key = 1;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(dialog, &key, &alpha, &flags));
  // Only LWA_ALPHA is set, so the colour key is not compared.
  EXPECT_EQ(alpha, 230);
  EXPECT_EQ(flags, DWORD(LWA_ALPHA));

  RECT client, window;
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &window);
  EXPECT_EQ(client.right, 318);
  EXPECT_EQ(client.bottom, 151);
  // With no frame, the window's corner is ShowCentred's computed position; one pixel of tolerance
  // is allowed.
  EXPECT_NEAR(window.left, (GetSystemMetrics(SM_CXSCREEN) - 318) / 2, 1);
  EXPECT_NEAR(window.top, (GetSystemMetrics(SM_CYSCREEN) - 151) / 2, 1);

  // White inside a one-pixel black frame.
  PumpUntil([&] { return WindowPixels(dialog).At(300, 60) == RGB(255, 255, 255); }, 3000);
  WindowPixels px(dialog);
  // Four corners plus the midpoints of the top and left edges, all on the one-pixel frame
  // FrameRect draws around the 318 by 151 client rectangle.
  for (POINT p : {POINT{0, 0}, POINT{317, 0}, POINT{0, 150}, POINT{317, 150}, POINT{150, 0}, POINT{0, 75}})
    EXPECT_EQ(px.At(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
  EXPECT_EQ(px.At(1, 1), RGB(255, 255, 255));
  EXPECT_EQ(px.At(300, 60), RGB(255, 255, 255));

  // The application's own window: hidden, titled, marked and styled alike, owner of the dialog.
  HWND app = GetWindow(dialog, GW_OWNER);
  ASSERT_NE(app, nullptr);
  char title[80] = "";
  GetWindowTextA(app, title, sizeof title);
  EXPECT_STREQ(title, "Quarnel - Shutdown");
  EXPECT_FALSE(IsWindowVisible(app));
  EXPECT_EQ(GetWindowLongPtrA(app, GWLP_USERDATA), kMarker);
  // No WS_EX_LAYERED here: only the dialog is made translucent.
  EXPECT_EQ(GetWindowLongPtrA(app, GWL_EXSTYLE), WS_EX_TOOLWINDOW | WS_EX_TOPMOST);

  HWND combo = ChildWithText(dialog, "ComboBox", "");
  ASSERT_NE(combo, nullptr);
  // CBS_SORT leaves kActionNames in place only because the names are already alphabetical; the
  // list index is used as the action index.
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 6);
  const wchar_t* const names[] = {L"Hibernate", L"Lockdown", L"Logout", L"Restart", L"Shutdown", L"Suspend"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ComboText(combo, i), names[i]);
  EXPECT_TRUE(GetWindowLongPtrA(combo, GWL_STYLE) & CBS_DROPDOWNLIST);

  const struct {
    const char* text;
    RECT bounds;
  } buttons[] = {{"OK", {136, 112, 211, 137}}, {"Cancel", {216, 112, 291, 137}}};
  for (const auto& b : buttons) {
    HWND button = ChildWithText(dialog, "Button", b.text);
    ASSERT_NE(button, nullptr) << b.text;
    RECT r;
    GetWindowRect(button, &r);
    // Screen coordinates mapped into the dialog's client space, where AddChild placed the
    // controls.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(EqualRect(&r, &b.bounds)) << b.text;
  }
  RECT r;
  GetWindowRect(combo, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 64);
  EXPECT_EQ(r.top, 80);
  // Only the width is checked: a drop-down list's rectangle covers the closed field, not the
  // height of 160 given at creation.
  EXPECT_EQ(r.right - r.left, 234);
}

TEST(ByeboxDialog, EscapeClosesWithoutAction) {
  DebugLog log;
  Byebox run("-restart");
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  HWND combo = ChildWithText(dialog, "ComboBox", "");
  // The keys reach the program's own loop as they would from the keyboard.
  PostMessageA(combo, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageA(combo, WM_KEYUP, VK_ESCAPE, 0xC0010001);
  // In the child, IsDialogMessageA turns Escape into WM_COMMAND with IDCANCEL, which HandleMessage
  // sends to pbCancelClick.
  EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_EQ(run.Record(), "");
  EXPECT_EQ(ShutDownLines(log), kThreeLines);
}

TEST(ByeboxDialog, OkRunsTheChosenActionOnce) {
  DebugLog log;
  Byebox run("-restart");
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  HWND combo = ChildWithText(dialog, "ComboBox", "");
  SendMessageA(combo, CB_SETCURSEL, 2, 0);  // the user picks "Logout" instead
  HWND ok = ChildWithText(dialog, "Button", "OK");
  PostMessageA(ok, BM_CLICK, 0, 0);
  PostMessageA(ok, BM_CLICK, 0, 0);  // a second click finds the dialog closed
  EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(0));
  // One privilege line and one ExitWindowsEx 4: the chosen Logout runs rather than the preselected
  // Restart, and only once.
  EXPECT_EQ(run.Record(), std::string(kPrivilege) + "ExitWindowsEx 4\n");
  EXPECT_EQ(ShutDownLines(log), kThreeLines);
}

TEST(ByeboxDialog, EnterOnTheFocusedOkRunsIt) {
  DebugLog log;
  Byebox run("-restart");
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  HWND ok = ChildWithText(dialog, "Button", "OK");
  // As Space does: the key goes to the button that has the focus.
  PostMessageA(ok, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageA(ok, WM_KEYUP, VK_RETURN, 0xC01C0001);
  EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(0));
  // ExitWindowsEx 6 is the preselected Restart, since the list was left untouched.
  EXPECT_EQ(run.Record(), std::string(kPrivilege) + "ExitWindowsEx 6\n");
}

TEST(ByeboxDialog, EnterInTheListRunsNothing) {
  Byebox run("-shutdown");
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  HWND combo = ChildWithText(dialog, "ComboBox", "");
  // With the list focused, the dialog manager answers Enter with IDOK, which neither WM_COMMAND
  // branch handles, so the child must still be running after 300 ms.
  PostMessageA(combo, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageA(combo, WM_KEYUP, VK_RETURN, 0xC01C0001);
  PumpFor(300);
  EXPECT_TRUE(run.Running());
  EXPECT_EQ(run.Record(), "");
}

TEST(ByeboxDialog, ReleasingTheMouseOverThePadlockLocks) {
  DebugLog log;
  Byebox run("-shutdown");
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  // Outside the padlock nothing happens.
  PostMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 130));
  PostMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(60, 130));
  PostMessageA(dialog, WM_RBUTTONUP, 0, MAKELPARAM(15, 119));
  PumpFor(300);
  ASSERT_TRUE(run.Running());
  EXPECT_EQ(run.Record(), "");

  // (20,125) lies inside the bounds; HandleMessage acts on the release alone, from any of the
  // three buttons.
  PostMessageA(dialog, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(20, 125));
  PostMessageA(dialog, WM_RBUTTONUP, 0, MAKELPARAM(20, 125));
  EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_EQ(run.Record(), "LockWorkStation\n");
  EXPECT_EQ(ShutDownLines(log), kThreeLines);
}

TEST(ByeboxDialog, WindowCloseFromOutsideIsACancel) {
  DebugLog log;
  Byebox run("-logout");
  HWND dialog = run.WaitForDialog();
  ASSERT_NE(dialog, nullptr);
  // HandleMessage turns WM_CLOSE into Close, the same path as Cancel.
  PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), std::optional<DWORD>(0));
  EXPECT_EQ(run.Record(), "");
  EXPECT_EQ(ShutDownLines(log), kThreeLines);
}

// --- The seam itself ---------------------------------------------------------------------------

#ifdef QUARNEL_TEST_SEAMS
TEST(ByeboxSeam, AnyPresenceOfTheVariableSelectsTheRecorder) {
  SetEnvironmentVariableA(byebox::kRecordVariable, nullptr);
  EXPECT_NE(dynamic_cast<byebox::SystemSessionCalls*>(byebox::SessionCallsForThisRun().get()), nullptr);
  // Neither the empty value nor the 400-character one names a usable file, yet each must still
  // select the recorder.
  for (std::string value : {std::string(""), std::string(400, 'x'), std::string("C:\\calls.txt")}) {
    SetEnvironmentVariableA(byebox::kRecordVariable, value.c_str());
    EXPECT_NE(dynamic_cast<byebox::RecordingSessionCalls*>(byebox::SessionCallsForThisRun().get()), nullptr)
        << value.size();
  }
  // Restored, so later tests in this process see the variable absent.
  SetEnvironmentVariableA(byebox::kRecordVariable, nullptr);
}
#else
// Built without the seams, as byebox ships: the variable reaches nothing.
TEST(ByeboxSeam, WithoutTheSeamsTheVariableChangesNothing) {
  // Without QUARNEL_TEST_SEAMS the variable is never read, so even a plausible path leaves the
  // system calls selected.
  SetEnvironmentVariableA(byebox::kRecordVariable, "C:\\calls.txt");
  EXPECT_NE(dynamic_cast<byebox::SystemSessionCalls*>(byebox::SessionCallsForThisRun().get()), nullptr);
  SetEnvironmentVariableA(byebox::kRecordVariable, nullptr);
}
#endif

TEST(ByeboxSeam, ShutdownPrivilegeIsEnabledInTheToken) {
  // Runs in the test process itself: it only enables the privilege and calls nothing that ends the
  // session.
  EXPECT_TRUE(byebox::EnableShutdownPrivilegeInToken());
  HANDLE token;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  PRIVILEGE_SET set{};
  set.PrivilegeCount = 1;
  // With one entry and PRIVILEGE_SET_ALL_NECESSARY, held becomes TRUE only if SeShutdownPrivilege
  // is enabled in the token.
  set.Control = PRIVILEGE_SET_ALL_NECESSARY;
  ASSERT_TRUE(LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &set.Privilege[0].Luid));
  BOOL held = FALSE;
  ASSERT_TRUE(PrivilegeCheck(token, &set, &held));
  EXPECT_TRUE(held);
  CloseHandle(token);
}

}  // namespace
