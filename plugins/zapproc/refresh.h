#pragma once
// What a refresh collects (the process list and the task windows). The window collects it on a
// worker thread (win/worker.h), which never touches a window of the plug-in.
#include <windows.h>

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
// Whether the window is still there and its program still running.
bool WindowStillOpen(HWND hwnd);
// The window's text without ever waiting long on a window that does not answer.
std::string WindowTextOf(HWND hwnd);
std::vector<std::string> ListProcessEntries();
std::vector<TaskWindow> ListTaskWindows();
Snapshot TakeSnapshot();

}  // namespace zapproc
