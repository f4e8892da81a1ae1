#include "media/winamp_ctl.h"

#include "media/winamp_text.h"

namespace quarnel::media {

HWND WinampCtl::Window() { return FindWindowA(kWinampClass, nullptr); }

std::string WinampCtl::Caption() {
  HWND w = Window();
  if (!w) return {};
  // GetWindowText reads another process's caption from the system, without a message that a
  // hung player would never answer.
  const int n = GetWindowTextLengthA(w);
  if (n <= 0) return {};
  std::string text(std::size_t(n) + 1, '\0');
  const int got = GetWindowTextA(w, text.data(), n + 1);
  text.resize(got > 0 ? std::size_t(got) : 0);
  return text;
}

std::string WinampCtl::WinampSongTitle() { return SongTitleFromCaption(Caption()); }

bool WinampCtl::Skipping() const { return hung_ && GetTickCount() - hung_since_ < skip_ms_; }

std::optional<LRESULT> WinampCtl::Query(WPARAM wparam, LPARAM lparam) {
  HWND w = Window();
  if (!w) return std::nullopt;
  if (w == hung_) {
    if (Skipping()) return std::nullopt;
    // Once the pause is over, one cheap probe decides whether the player answers again.
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, timeout_ms_, &ignored)) {
      hung_since_ = GetTickCount();
      return std::nullopt;
    }
    hung_ = nullptr;
  }
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(w, WM_USER, wparam, lparam, SMTO_ABORTIFHUNG | SMTO_NORMAL, timeout_ms_, &result)) {
    // A window that vanished meanwhile is simply gone; only a live one is left alone.
    if (IsWindow(w)) {
      hung_ = w;
      hung_since_ = GetTickCount();
    }
    return std::nullopt;
  }
  return LRESULT(result);
}

bool WinampCtl::Post(WPARAM wparam, LPARAM lparam) {
  HWND w = Window();
  return w && PostMessageA(w, WM_USER, wparam, lparam);
}

bool WinampCtl::Command(int id, bool restore_first) {
  HWND w = Window();
  if (!w) return false;
  if (restore_first) WinampRestore();
  return PostMessageA(w, WM_COMMAND, WPARAM(id), 0) != FALSE;
}

void WinampCtl::WinampRestore() {
  if (HWND w = Window()) ShowWindowAsync(w, SW_RESTORE);
}

void WinampCtl::WinampMinimise() {
  if (HWND w = Window()) ShowWindowAsync(w, SW_SHOWMINIMIZED);
}

char LocaleTimeSeparator() {
  char sep[8] = "";
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, sep, sizeof sep) > 1 && sep[0]) return sep[0];
  return ':';
}

}  // namespace quarnel::media
