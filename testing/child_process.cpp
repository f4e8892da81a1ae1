/*
 * Starts a program of the build as a second process and inspects it from outside. ChildProcess
 * owns the process handle and its id, tells whether the process still runs, finds its windows and
 * waits for its exit code while pumping this thread's messages. TopLevelWindowsOf enumerates every
 * top-level window and keeps those whose owning process id matches; WindowOfClass and FindWindowOf
 * filter that list by class name or by caption. StaticTexts reads a dialog's static controls by
 * message, so it also works on another process's dialog.
 */
#include "testing/child_process.h"

#include "testing/paths.h"
#include "testing/pump.h"

namespace quarnel::testing {

ChildProcess::ChildProcess(const std::string& exe, const std::string& args) {
  std::string command = BinPath(exe);
  // Quotes the path so that a BinDir containing spaces is still read as one program name, because
  // with a null application name CreateProcessA takes the program from the start of the command
  // line.
  command.insert(0, 1, '"');
  command += '"';
  if (!args.empty()) command += ' ' + args;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // On failure the constructor returns with process_ empty and pid_ still 0, so started() answers
  // false and the other members find nothing.
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, BinDir().c_str(), &si, &pi))
    return;
  // Only the process handle is kept; the thread handle is closed at once.
  CloseHandle(pi.hThread);
  process_.reset(pi.hProcess);
  pid_ = pi.dwProcessId;
}

ChildProcess::~ChildProcess() {
  // Exit code 99 marks a child that this object ended rather than one that ended by itself.
  if (Running()) TerminateProcess(process_.get(), 99);
}

// A zero wait only polls: WAIT_TIMEOUT means the handle is not yet signalled, that is, the process
// still runs.
bool ChildProcess::Running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

HWND ChildProcess::WindowOfClass(const char* window_class, bool visible_only) const {
  for (HWND w : TopLevelWindowsOf(pid_)) {
    char name[64] = "";
    // Class names longer than 63 characters are cut to fit and then cannot match.
    GetClassNameA(w, name, sizeof name);
    if (lstrcmpA(name, window_class) == 0 && (!visible_only || IsWindowVisible(w))) return w;
  }
  return nullptr;
}

std::optional<DWORD> ChildProcess::WaitForExit(int timeout_ms) const {
  // Pumps instead of blocking, so windows on this thread keep answering while it waits; answers
  // nothing when the child never started or still runs at the time-out.
  if (!process_ || !PumpUntil([&] { return !Running(); }, timeout_ms)) return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

namespace {
struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindowOf(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  // Returning TRUE lets EnumWindows go on, so every matching window is collected, hidden ones
  // included.
  if (owner == s->pid) s->found.push_back(w);
  return TRUE;
}
}  // namespace

std::vector<HWND> TopLevelWindowsOf(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FindWindowOf(DWORD pid, const std::string& caption) {
  for (HWND w : TopLevelWindowsOf(pid)) {
    char text[256];
    // A failed or empty read counts as an empty caption.
    int n = GetWindowTextA(w, text, sizeof text);
    if (std::string(text, n > 0 ? n : 0) == caption) return w;
  }
  return nullptr;
}

std::string StaticTexts(HWND dialog) {
  std::string texts;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[32];
    GetClassNameA(c, cls, sizeof cls);
    // The class name is compared without regard to case.
    if (lstrcmpiA(cls, "Static") != 0) continue;
    // WM_GETTEXT reaches controls of other processes too, where GetWindowText does not ask.
    char text[512];
    // WM_GETTEXT answers the number of characters copied, without the terminator, which is what
    // append takes.
    int n = int(SendMessageA(c, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text)));
    if (n <= 0) continue;
    if (!texts.empty()) texts += '\n';
    texts.append(text, n);
  }
  return texts;
}

}  // namespace quarnel::testing
