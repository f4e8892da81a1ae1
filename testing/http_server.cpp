#include "testing/http_server.h"

#include <cstdio>
#include <string_view>

#include "testing/paths.h"
#include "testing/pump.h"

namespace quarnel::testing {
namespace {

std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// The host system's path of a path of this process ("C:\x" -> "/.../drive_c/x").
std::string HostPath(const std::string& windows_path) {
  using Fn = char*(CDECL*)(const wchar_t*);
  static Fn fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn) return {};
  char* name = fn(Wide(windows_path).c_str());
  if (!name) return {};
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// The build copies the script beside the binaries (a path taken from the compiler's view of this
// source would depend on how it was called).
std::string ScriptPath() { return HostPath(BinPath("http_server.py")); }

// Starts a program of the host system; it inherits only the given standard input and writes
// its output to `log_path` when one is given.
bool RunHostProgram(const std::vector<std::string>& argv, HANDLE std_input, const std::string& log_path = "") {
  std::string command;
  for (const std::string& a : argv) command += (command.empty() ? "\"" : " \"") + a + "\"";
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE log = INVALID_HANDLE_VALUE;
  if (!log_path.empty())
    log = CreateFileA(log_path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = std_input;
  si.hStdOutput = log;
  si.hStdError = log;
  PROCESS_INFORMATION pi{};
  // Wine starts a host program through the same call; no process handle comes back for it.
  const BOOL ok = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (log != INVALID_HANDLE_VALUE) CloseHandle(log);
  return ok != FALSE;
}

bool HostProcessAlive(unsigned long pid) {
  const std::string stat = ReadFile("Z:\\proc\\" + std::to_string(pid) + "\\stat");
  if (stat.empty()) return false;
  const std::size_t paren = stat.rfind(')');
  // A zombie has ended; it only waits to be reaped.
  return paren == std::string::npos || stat.size() < paren + 3 || stat[paren + 2] != 'Z';
}

const char* ModeWord(HttpServer::Mode m) {
  switch (m) {
    case HttpServer::Mode::NotFound: return "404";
    case HttpServer::Mode::ServerError: return "500";
    case HttpServer::Mode::ResetMidBody: return "reset";
    case HttpServer::Mode::Silent: return "silent";
    case HttpServer::Mode::SlowDrip: return "drip";
    case HttpServer::Mode::Normal: break;
  }
  return "normal";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) break;  // a line still being written
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

HttpServer::HttpServer() : root_(dir_ / "root") {
  CreateDirectoryA(root_.c_str(), nullptr);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  HANDLE stdin_read = nullptr;
  if (!CreatePipe(&stdin_read, &stdin_write_, &sa, 0)) return;
  SetHandleInformation(stdin_write_, HANDLE_FLAG_INHERIT, 0);
  const std::string ready = dir_ / "ready";
  WriteFile(dir_ / "requests.log", "");
  const bool ran = RunHostProgram(
      {"/usr/bin/python3", ScriptPath(), HostPath(ready), HostPath(root_), HostPath(dir_ / "requests.log")}, stdin_read,
      dir_ / "server.log");
  CloseHandle(stdin_read);
  if (!ran) return;
  // Python takes a second or more to start on a busy machine.
  if (!PumpUntil([&] { return GetFileAttributesA(ready.c_str()) != INVALID_FILE_ATTRIBUTES; }, 30000)) return;
  int port = 0;
  unsigned long pid = 0;
  if (std::sscanf(ReadFile(ready).c_str(), "%d %lu", &port, &pid) == 2) {
    port_ = port;
    unix_pid_ = pid;
  }
}

HttpServer::~HttpServer() {
  if (unix_pid_) RunHostProgram({"/bin/kill", "-TERM", std::to_string(unix_pid_)}, nullptr);
  if (stdin_write_) CloseHandle(stdin_write_);
  if (unix_pid_) PumpUntil([&] { return !HostProcessAlive(unix_pid_); }, 10000);
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpServer::SetMode(const std::string& path, Mode mode, const std::string& arg) {
  const std::string prefix = path + " ";
  std::erase_if(modes_, [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
  if (mode != Mode::Normal) modes_.push_back(prefix + ModeWord(mode) + (arg.empty() ? "" : " " + arg));
  std::string text;
  for (const auto& line : modes_) text += line + "\n";
  // Written whole and renamed into place: the server never reads half a table.
  WriteFile(dir_ / "modes.part", text);
  MoveFileExA((dir_ / "modes.part").c_str(), (root_ + "\\.modes").c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string HttpServer::Log() const { return ReadFile(dir_ / "server.log"); }

std::vector<std::string> HttpServer::RequestLines() const { return Lines(ReadFile(dir_ / "requests.log")); }

std::vector<std::string> HttpServer::Requests() const {
  std::vector<std::string> targets;
  for (const auto& line : RequestLines()) {
    const std::size_t space = line.find(' ');
    targets.push_back(space == std::string::npos ? line : line.substr(space + 1));
  }
  return targets;
}

}  // namespace quarnel::testing
