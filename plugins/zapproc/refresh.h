#pragma once
// What a refresh collects (the process list and the task windows) and the worker thread that
// collects it away from the user-interface thread. The worker never touches a window of the
// plug-in: it hands its result to a mailbox and posts one message to the window the mailbox
// names; the window detaches the mailbox before it is destroyed.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zapproc {

struct TaskWindow {
  HWND hwnd = nullptr;
  std::string text;
  HICON icon = nullptr;  // the window class's icon; belongs to that class, never destroyed here
};

struct Snapshot {
  std::vector<std::string> entries;  // one per process, unsorted
  std::vector<TaskWindow> tasks;     // in the system's window order
};

// Whether a top-level window belongs under "&Tasks": visible or minimised, without an owner (or
// owned by the desktop window), and not a tool window.
bool IsTaskWindow(HWND hwnd);
// The window's text without ever waiting long on a window that does not answer.
std::string WindowTextOf(HWND hwnd);
std::vector<std::string> ListProcessEntries();
std::vector<TaskWindow> ListTaskWindows();
Snapshot TakeSnapshot();

// Where workers leave their results for one window.
class RefreshMailbox {
 public:
  RefreshMailbox(HWND target, UINT message) : target_(target), message_(message) {}
  // Called by the window before it goes: no result is posted to it from then on.
  void Detach();
  // Called by a worker; false once the window has gone (the result is dropped).
  bool Deliver(unsigned sequence, Snapshot snapshot);
  // Called by the window on the message: the newest waiting result, if it is newer than
  // `applied` (older results that arrive late are dropped).
  bool TakeNewest(unsigned applied, unsigned& sequence, Snapshot& snapshot);

 private:
  std::mutex mutex_;
  HWND target_;
  UINT message_;
  std::deque<std::pair<unsigned, Snapshot>> ready_;
};

// Starts one worker that takes a snapshot and delivers it. The worker holds a reference on this
// library until it has ended, so the host may unload the plug-in while a refresh still runs.
// Throws when no thread could be started.
void StartRefreshWorker(std::shared_ptr<RefreshMailbox> mailbox, unsigned sequence);

}  // namespace zapproc
