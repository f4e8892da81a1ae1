/*
 * Drives a separate copy of the fake player: the constructor copies the executable into a
 * temporary folder and launches it, then pumps until the player's main window appears in that
 * process. The test changes the player's state with WM_COPYDATA messages whose kind selects the
 * field, and reads what the player received from the CRLF-terminated lines it appends to a log
 * file. A named event holds the player hung until Release. Kill and the destructor end the process
 * by its handle and clear pi_ and hwnd_.
 */
#include "testing/fake_winamp.h"

#include <algorithm>

#include "testing/pump.h"

namespace quarnel::testing {

namespace {
struct Find {
  DWORD pid;
  HWND found;
};
// Stops enumerating at the first top-level window of the launched process that has the player's
// class.
BOOL CALLBACK FindPlayerWindow(HWND w, LPARAM lp) {
  auto* f = reinterpret_cast<Find*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  char cls[64] = "";
  GetClassNameA(w, cls, sizeof cls);
  if (pid == f->pid && std::string(cls) == "Winamp v1.x") {
    f->found = w;
    return FALSE;
  }
  return TRUE;
}
}  // namespace

FakeWinamp::FakeWinamp(const Start& start) {
  exe_ = dir_ / "winamp.exe";
  log_ = dir_ / "received.log";
  CopyFileA(BinPath("fake_winamp.exe").c_str(), exe_.c_str(), FALSE);
  Launch(start);
}

FakeWinamp::~FakeWinamp() {
  Release();
  Kill();
  if (hang_event_) CloseHandle(hang_event_);
}

bool FakeWinamp::Launch(const Start& start) {
  std::string cmd = "\"" + exe_ + "\" --log \"" + log_ + "\" --caption \"" + start.caption + "\" --pos " +
                    std::to_string(start.position_ms) + " --len " + std::to_string(start.length_s) + " --index " +
                    std::to_string(start.index) + (start.playing ? " --playing" : "");
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNOACTIVATE;
  // Cleared first, so started() is false if this launch fails.
  hwnd_ = nullptr;
  // The player runs in the temporary folder; CreateProcessA may write into its command line, so it
  // is given cmd.data().
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, dir_.path().c_str(), &si, &pi_))
    return false;
  Find f{pi_.dwProcessId, nullptr};
  // Polls for up to 15 s while pumping this thread; a player that never shows its window leaves
  // hwnd_ null.
  PumpUntil(
      [&] {
        EnumWindows(FindPlayerWindow, reinterpret_cast<LPARAM>(&f));
        return f.found != nullptr;
      },
      15000);
  hwnd_ = f.found;
  return hwnd_ != nullptr;
}

bool FakeWinamp::Restart(const Start& start) {
  Kill();
  return Launch(start);
}

bool FakeWinamp::Running() const {
  // A zero-timeout wait returning WAIT_TIMEOUT means the process has not exited; with no handle it
  // is not running.
  return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

bool FakeWinamp::Send(ULONG_PTR kind, const std::string& text) {
  if (!hwnd_) return false;
  // The kind goes in dwData and the bytes go without a terminator, since the player builds its
  // string from cbData; the 5 s cap makes Send answer false on a hung player.
  COPYDATASTRUCT cd{kind, DWORD(text.size()), const_cast<char*>(text.data())};
  DWORD_PTR r = 0;
  return SendMessageTimeoutA(hwnd_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cd), SMTO_NORMAL, 5000, &r) != 0;
}

void FakeWinamp::SetCaption(const std::string& caption) { Send(1, caption); }
void FakeWinamp::SetPosition(long long ms) { Send(2, std::to_string(ms)); }
void FakeWinamp::SetLength(long long s) { Send(3, std::to_string(s)); }
void FakeWinamp::SetIndex(int index) { Send(4, std::to_string(index)); }
// A long list goes by file: the message carries only its name.
void FakeWinamp::SetPlaylist(const std::vector<std::string>& entries) {
  std::string text;
  for (const auto& e : entries) text += e + "\n";
  const std::string path = dir_ / "entries.txt";
  WriteFile(path, text);
  Send(5, path);
}
void FakeWinamp::SetModal(bool on) { Send(7, on ? "1" : "0"); }
void FakeWinamp::SetPlaying(bool on) { Send(8, on ? "1" : "0"); }

bool FakeWinamp::Hang() {
  // The process id in the name keeps players apart; the event is manual-reset and is reset on each
  // call, so an earlier Release does not free a new hang.
  const std::string name = "QuarnelFakeWinampHang" + std::to_string(pi_.dwProcessId);
  if (!hang_event_) hang_event_ = CreateEventA(nullptr, TRUE, FALSE, name.c_str());
  ResetEvent(hang_event_);
  return Send(6, name);
}

void FakeWinamp::Release() {
  // Does nothing if Hang was never called.
  if (hang_event_) SetEvent(hang_event_);
}

std::vector<std::string> FakeWinamp::Lines() const {
  std::vector<std::string> lines;
  const std::string text = ReadFile(log_);
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = text.find("\r\n", i);
    if (end == std::string::npos) break;  // a line still being written
    lines.push_back(text.substr(i, end - i));
    // Skips the CRLF after each line.
    i = end + 2;
  }
  return lines;
}

int FakeWinamp::Count(const std::string& line) const {
  const auto lines = Lines();
  return int(std::count(lines.begin(), lines.end(), line));
}

bool FakeWinamp::WaitForLine(const std::string& line, int timeout_ms) const {
  return PumpUntil([&] { return Count(line) > 0; }, timeout_ms);
}

void FakeWinamp::ClearLog() const { DeleteFileA(log_.c_str()); }

bool FakeWinamp::Close(int timeout_ms) {
  // Posts the player's close command; the player then destroys its window and its message loop
  // ends.
  if (hwnd_) PostMessageA(hwnd_, WM_COMMAND, 40001, 0);
  const bool gone = PumpUntil([&] { return !Running(); }, timeout_ms);
  if (gone) hwnd_ = nullptr;
  return gone;
}

void FakeWinamp::Kill() {
  if (!pi_.hProcess) return;
  if (Running()) TerminateProcess(pi_.hProcess, 1);
  // Waits up to 5 s for the exit before closing the handles, then clears pi_ and hwnd_ so Running
  // and started report false.
  WaitForSingleObject(pi_.hProcess, 5000);
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
  pi_ = {};
  hwnd_ = nullptr;
}

}  // namespace quarnel::testing
