#pragma once
// The link to the media player's main window (class "Winamp v1.x"), looked up afresh for every
// request. The player is another program that may hang or sit in a modal dialog, and the bar
// must never wait on it: value queries wait at most `timeout_ms` (and not at all for a window
// the system already knows as hung); after a query times out the link leaves that window alone
// for `skip_ms`, then probes it once before asking again. Commands are posted, because several
// of them open modal dialogs in the player and a sent one would hold the bar until the user
// closes them.
#include <windows.h>

#include <optional>
#include <string>

namespace quarnel::media {

inline constexpr const char* kWinampClass = "Winamp v1.x";

// The player's command numbers (WM_COMMAND wParam).
enum WinampCommand : int {
  kPrevTrack = 40044, kPlay = 40045, kPause = 40046, kStop = 40047, kNextTrack = 40048,
  kForward5 = 40148, kRewind5 = 40144, kVolumeUp = 40058, kVolumeDown = 40059,
  kToggleRepeat = 40022, kToggleShuffle = 40023, kCloseWinamp = 40001, kOpenFile = 40029,
  kOpenUrl = 40155, kPreferences = 40012, kToggleEqualiser = 40036, kTogglePlaylistEditor = 40040,
  kToggleMainWindow = 40258, kJumpToTime = 40193, kJumpToFile = 40194,
};

// The player's WM_USER requests (lParam).
enum WinampRequest : LPARAM {
  kGetOutputTime = 105, kJumpToPosition = 106, kWritePlaylist = 120, kSetPlaylistPos = 121,
  kSetVolume = 122, kGetPlaylistPos = 125,
};

class WinampCtl {
 public:
  explicit WinampCtl(UINT timeout_ms = 200, DWORD skip_ms = 1000) : timeout_ms_(timeout_ms), skip_ms_(skip_ms) {}

  // The player's window, or null.
  static HWND Window();
  // The player is running: its window exists (a hung player still runs).
  static bool WinampRunning() { return Window() != nullptr; }
  // The whole caption of the player's window, read without messaging it.
  static std::string Caption();
  static std::string WinampSongTitle();

  // A WM_USER query; nothing when the player is absent, hung or left alone after a time-out.
  std::optional<LRESULT> Query(WPARAM wparam, LPARAM lparam);
  std::optional<long long> PositionMs() { return Query(0, kGetOutputTime); }
  std::optional<long long> LengthS() { return Query(1, kGetOutputTime); }

  // Posts WM_USER / WM_COMMAND; false when there is no player window.
  static bool Post(WPARAM wparam, LPARAM lparam);
  static bool Command(int id, bool restore_first = false);
  static bool JumpTo(long long position_ms) { return Post(WPARAM(position_ms), kJumpToPosition); }
  static bool SetVolume(int volume) { return Post(WPARAM(volume), kSetVolume); }
  static bool SetPlaylistPosition(int index) { return Post(WPARAM(index), kSetPlaylistPos); }

  // Shown restored / minimised, without waiting for the player.
  static void WinampRestore();
  static void WinampMinimise();

  // Whether the link is leaving a timed-out window alone now.
  bool Skipping() const;

 private:
  UINT timeout_ms_;
  DWORD skip_ms_;
  HWND hung_ = nullptr;       // the window that last timed out
  DWORD hung_since_ = 0;      // GetTickCount of that time-out
};

// The user's time separator (":" when the locale names none).
char LocaleTimeSeparator();

}  // namespace quarnel::media
