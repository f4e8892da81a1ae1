#pragma once
// A real FTP server on 127.0.0.1 for the tests: pyftpdlib run by Debian's /usr/bin/python3
// (testing/ftp_server.py, copied beside the binaries), on a port the system picks, serving a
// temporary folder of its own. The server ends with the object, by its process id; should the
// test die first, the server sees this process gone and ends by itself.
#include <windows.h>

#include <string>
#include <vector>

#include "testing/paths.h"

namespace quarnel::testing {

class FtpServer {
 public:
  static constexpr const char* kUser = "quarn";
  static constexpr const char* kPassword = "secret";
  // The read-only folder below the home: uploads there are refused with 550.
  static constexpr const char* kReadOnlyFolder = "ro";

  // Modes (see ftp_server.py): "cut=N", "cutquiet=N", "norename", "nobanner", "no226",
  // "hold226" (no answer after an upload until Release()), "throttle=BYTES_PER_SECOND", "proxy" (also accepts the user "quarn@127.0.0.1", as a proxy
  // login names the real host). Waits (bounded) until the server listens.
  explicit FtpServer(const std::vector<std::string>& modes = {});
  ~FtpServer();
  FtpServer(const FtpServer&) = delete;
  FtpServer& operator=(const FtpServer&) = delete;

  bool started() const { return port_ != 0; }
  int port() const { return port_; }
  // The server's root folder, as a path of this (Windows) process.
  const std::string& home() const { return home_; }
  std::string operator/(const std::string& name) const { return home_ + "\\" + name; }
  // What the server wrote to its standard error, for failure messages.
  std::string Log() const;
  // The user names clients sent, in order.
  std::vector<std::string> Users() const;
  // Ends the "hold226" stall: held answers go out, and later uploads are answered at once.
  void Release() const;

  // A port on 127.0.0.1 where nothing listens (bound once, then released).
  static int ClosedPort();

 private:
  TempDir dir_;
  std::string home_;
  int port_ = 0;
  unsigned long unix_pid_ = 0;
};

// Starts a program of the host system (not a Windows program) with these arguments; does not
// wait for it.
bool RunUnixProgram(const std::vector<std::string>& argv);
// The host system's path of a path of this process ("C:\x" -> "/.../drive_c/x").
std::string UnixPath(const std::string& windows_path);

}  // namespace quarnel::testing
