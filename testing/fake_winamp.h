#pragma once
// Runs the fake media player (fake_winamp.exe) from a copy in a temporary folder of its own, so
// a plug-in's "winampfile" can name it and its "winamp.m3u" lands there; sets its state, reads
// what it received, and ends it by its process handle.
#include <windows.h>

#include <string>
#include <vector>

#include "testing/paths.h"

namespace quarnel::testing {

class FakeWinamp {
 public:
  struct Start {
    std::string caption = "1. Fake Artist - Fake Song - Winamp";
    long long position_ms = 0, length_s = 200;
    int index = 0;
    bool playing = false;
  };
  // Copies the program and starts it; `started()` tells whether its window came up.
  FakeWinamp() : FakeWinamp(Start{}) {}
  explicit FakeWinamp(const Start& start);
  ~FakeWinamp();  // ends the process if it still runs
  FakeWinamp(const FakeWinamp&) = delete;
  FakeWinamp& operator=(const FakeWinamp&) = delete;

  bool started() const { return hwnd_ != nullptr; }
  HWND hwnd() const { return hwnd_; }
  DWORD pid() const { return pi_.dwProcessId; }
  const std::string& ExePath() const { return exe_; }
  const std::string& Folder() const { return dir_.path(); }
  bool Running() const;

  // Starts the same copy again (after it was closed).
  bool Restart(const Start& start);

  void SetCaption(const std::string& caption);
  void SetPosition(long long ms);
  void SetLength(long long s);
  void SetIndex(int index);
  void SetPlaylist(const std::vector<std::string>& entries);
  void SetPlaying(bool on);
  // The player's dialog commands open a modal box while this is on.
  void SetModal(bool on);
  // The player stops pumping until Release(); answers false when it could not be told.
  bool Hang();
  void Release();

  // Every line the player logged so far, and waiting (pumping) for one.
  std::vector<std::string> Lines() const;
  bool WaitForLine(const std::string& line, int timeout_ms = 5000) const;
  // How many logged lines equal `line`.
  int Count(const std::string& line) const;
  void ClearLog() const;

  // Closes it as a user would (its own close command) and waits until the process has gone.
  bool Close(int timeout_ms = 5000);
  void Kill();

 private:
  bool Launch(const Start& start);
  bool Send(ULONG_PTR kind, const std::string& text);

  TempDir dir_;
  std::string exe_, log_;
  PROCESS_INFORMATION pi_{};
  HWND hwnd_ = nullptr;
  HANDLE hang_event_ = nullptr;
};

}  // namespace quarnel::testing
