// Winsock first: it must come before <windows.h>, which the header brings in.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "testing/ftp_server.h"

#include <cstdio>
#include <cstdlib>

#include "testing/pump.h"

namespace quarnel::testing {
namespace {

std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A process of the host system that ended stays a zombie until reaped; it counts as gone.
bool UnixProcessAlive(unsigned long pid) {
  std::string stat = ReadFile("Z:\\proc\\" + std::to_string(pid) + "\\stat");
  if (stat.empty()) return false;
  std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || stat.size() < paren + 3 || stat[paren + 2] != 'Z';
}

}  // namespace

std::string UnixPath(const std::string& windows_path) {
  using Fn = char*(CDECL*)(const wchar_t*);
  static Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn) return {};
  char* unix_name = fn(Wide(windows_path).c_str());
  if (!unix_name) return {};
  std::string result(unix_name);
  HeapFree(GetProcessHeap(), 0, unix_name);
  return result;
}

bool RunUnixProgram(const std::vector<std::string>& argv) {
  std::string command;
  for (const std::string& a : argv) command += (command.empty() ? "\"" : " \"") + a + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // Wine starts a host program through the same call; no process handle comes back for it, and
  // it gets none of this process's standard handles.
  BOOL ok = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  return ok != FALSE;
}

FtpServer::FtpServer(const std::vector<std::string>& modes) : home_(dir_ / "home") {
  CreateDirectoryA(home_.c_str(), nullptr);
  // This process as the host system knows it: the server ends by itself once it is gone.
  const std::string self = ReadFile("Z:\\proc\\self\\stat");
  const std::string ready = dir_ / "ready";
  std::vector<std::string> argv{"/usr/bin/python3",      UnixPath(BinPath("ftp_server.py")), UnixPath(ready),
                                UnixPath(home_),         UnixPath(dir_ / "server.log"),
                                std::to_string(std::atol(self.c_str()))};
  argv.insert(argv.end(), modes.begin(), modes.end());
  if (!RunUnixProgram(argv)) return;
  // Python with pyftpdlib takes a second or more to start on a busy machine.
  if (!PumpUntil([&] { return Exists(ready); }, 30000)) return;
  int port = 0;
  unsigned long pid = 0;
  if (std::sscanf(ReadFile(ready).c_str(), "%d %lu", &port, &pid) == 2) {
    port_ = port;
    unix_pid_ = pid;
  }
}

FtpServer::~FtpServer() {
  if (!unix_pid_) return;
  RunUnixProgram({"/bin/kill", "-TERM", std::to_string(unix_pid_)});
  PumpUntil([&] { return !UnixProcessAlive(unix_pid_); }, 10000);
}

std::string FtpServer::Log() const { return ReadFile(dir_ / "server.log"); }

std::vector<std::string> FtpServer::Users() const {
  std::vector<std::string> users;
  const std::string text = ReadFile(dir_ / "users");
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    users.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return users;
}

void FtpServer::Release() const { WriteFile(dir_ / "release", ""); }

int FtpServer::ClosedPort() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    int len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  closesocket(s);
  WSACleanup();
  return port;
}

}  // namespace quarnel::testing
