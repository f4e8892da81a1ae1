// Registered in the test prefix as the program that opens addresses (mailto:, http:, https:),
// text files, pictures and internet shortcuts, and as every kind of client under
// HKLM\Software\Clients: it appends its command line to the file that the opening process
// named in QUARNEL_SHELL_OPEN_LOG (or "shell-opened.txt" beside itself), so nothing a test
// opens reaches the desktop or the network.
#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH * 2] = L"";
  if (!GetEnvironmentVariableW(L"QUARNEL_SHELL_OPEN_LOG", path, MAX_PATH * 2)) {
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    p = p.substr(0, p.find_last_of(L"\\/") + 1) + L"shell-opened.txt";
    lstrcpynW(path, p.c_str(), MAX_PATH * 2);
  }
  const wchar_t* command = GetCommandLineW();
  const int n = WideCharToMultiByte(CP_UTF8, 0, command, -1, nullptr, 0, nullptr, nullptr);
  std::string line(std::size_t(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, command, -1, line.data(), n, nullptr, nullptr);
  line += "\n";
  // Several openings may end at once: each waits its turn for the file.
  for (int attempt = 0; attempt < 200; ++attempt) {
    HANDLE f = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(f, line.data(), DWORD(line.size()), &written, nullptr);
      CloseHandle(f);
      return 0;
    }
    Sleep(10);
  }
  return 1;
}
