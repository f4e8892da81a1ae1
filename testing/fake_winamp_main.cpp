// A stand-in for the media player: a real program whose main window has the player's class and
// answers the player's messages, so the remote and the song scroller are tested against a real
// window of another process. Command line:
//   fake_winamp.exe --log FILE [--caption TEXT] [--pos MS] [--len S] [--index N] [--playing]
// Each message received appends one line to the log ("WM_USER w l", "WM_COMMAND id"). The test
// changes the state with WM_COPYDATA (kinds below). On request 120 the playlist is written to
// "winamp.m3u" beside this program, as the player does.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum CopyKind : ULONG_PTR {
  kCaption = 1, kPosition, kLength, kIndex, kPlaylist, kHang, kModal, kPlaying, kExit,
};

struct State {
  std::string log_path, folder;
  long long position_ms = 0, length_s = 0;
  int index = 0, volume = 0;
  std::vector<std::string> playlist;
  bool playing = false, modal = false;
  DWORD play_started = 0;
  std::string hang_event;
} g;

void Log(const std::string& line) {
  if (g.log_path.empty()) return;
  if (FILE* f = std::fopen(g.log_path.c_str(), "ab")) {
    std::fprintf(f, "%s\r\n", line.c_str());
    std::fclose(f);
  }
}

long long Position() {
  long long p = g.position_ms;
  if (g.playing) p += GetTickCount() - g.play_started;
  if (g.length_s > 0 && p > g.length_s * 1000) p = g.length_s * 1000;
  return p;
}

void WritePlaylist() {
  std::string text = "#EXTM3U\r\n";
  for (const auto& e : g.playlist) text += "#EXTINF:100,entry\r\n" + e + "\r\n";
  const std::string path = g.folder + "winamp.m3u";
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

LRESULT OnUser(HWND, WPARAM wp, LPARAM lp) {
  Log("WM_USER " + std::to_string(static_cast<unsigned long long>(wp)) + " " + std::to_string(static_cast<long long>(lp)));
  switch (lp) {
    case 105: return wp == 1 ? LRESULT(g.length_s) : LRESULT(Position());
    case 106:
      g.position_ms = static_cast<long long>(wp);
      g.play_started = GetTickCount();
      return 0;
    case 120: WritePlaylist(); return 1;
    case 121: g.index = int(wp); return 0;
    case 122: g.volume = int(wp); return 0;
    case 125: return g.index;
  }
  return 0;
}

bool OpensModalDialog(int id) { return id == 40029 || id == 40155 || id == 40012 || id == 40193 || id == 40194; }

LRESULT OnCommand(HWND hwnd, int id) {
  Log("WM_COMMAND " + std::to_string(id));
  if (id == 40045) {
    g.playing = true;
    g.play_started = GetTickCount();
  } else if (id == 40046 || id == 40047) {
    g.position_ms = Position();
    g.playing = false;
  } else if (id == 40001) {
    DestroyWindow(hwnd);
  } else if (g.modal && OpensModalDialog(id)) {
    // As the player's own open-file and preferences dialogs: modal until the user closes them.
    MessageBoxA(hwnd, ("Dialog " + std::to_string(id)).c_str(), "Fake player dialog", MB_OK);
  }
  return 0;
}

void OnCopyData(HWND hwnd, const COPYDATASTRUCT* cd) {
  const std::string text(static_cast<const char*>(cd->lpData), cd->cbData);
  switch (cd->dwData) {
    case kCaption: SetWindowTextA(hwnd, text.c_str()); break;
    case kPosition:
      g.position_ms = std::atoll(text.c_str());
      g.play_started = GetTickCount();
      break;
    case kLength: g.length_s = std::atoll(text.c_str()); break;
    case kIndex: g.index = std::atoi(text.c_str()); break;
    case kPlaylist: {
      // The message names a file with one entry per line.
      std::string lines;
      if (FILE* f = std::fopen(text.c_str(), "rb")) {
        char buf[65536];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) lines.append(buf, n);
        std::fclose(f);
      }
      g.playlist.clear();
      std::size_t i = 0;
      while (i < lines.size()) {
        std::size_t end = lines.find('\n', i);
        if (end == std::string::npos) end = lines.size();
        g.playlist.push_back(lines.substr(i, end - i));
        i = end + 1;
      }
      break;
    }
    case kHang:
      // Answered first, then the window stops pumping until the test sets the event.
      g.hang_event = text;
      PostMessageA(hwnd, WM_APP, 0, 0);
      break;
    case kModal: g.modal = text == "1"; break;
    case kPlaying:
      g.position_ms = Position();
      g.playing = text == "1";
      g.play_started = GetTickCount();
      break;
    case kExit: PostQuitMessage(0); break;
  }
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_USER: return OnUser(hwnd, wp, lp);
    case WM_COMMAND: return OnCommand(hwnd, LOWORD(wp));
    case WM_COPYDATA:
      OnCopyData(hwnd, reinterpret_cast<const COPYDATASTRUCT*>(lp));
      return TRUE;
    case WM_APP:
      if (HANDLE ev = OpenEventA(SYNCHRONIZE, FALSE, g.hang_event.c_str())) {
        WaitForSingleObject(ev, 120000);
        CloseHandle(ev);
      }
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  std::string caption = "Winamp 2.91";
  for (int i = 1; i < __argc; ++i) {
    const std::string a = __argv[i];
    const char* next = i + 1 < __argc ? __argv[i + 1] : "";
    if (a == "--log") g.log_path = next, ++i;
    else if (a == "--caption") caption = next, ++i;
    else if (a == "--pos") g.position_ms = std::atoll(next), ++i;
    else if (a == "--len") g.length_s = std::atoll(next), ++i;
    else if (a == "--index") g.index = std::atoi(next), ++i;
    else if (a == "--playing") g.playing = true;
  }
  g.play_started = GetTickCount();
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  g.folder = self;
  g.folder.erase(g.folder.find_last_of('\\') + 1);

  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "Winamp v1.x";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, caption.c_str(), WS_OVERLAPPEDWINDOW, 520, 300, 275, 116, nullptr,
                              nullptr, instance, nullptr);
  if (!hwnd) return 1;
  // Shown without taking the foreground from the test.
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return 0;
}
