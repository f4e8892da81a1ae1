#pragma once
// A real HTTP server on 127.0.0.1 for the tests: testing/http_server.py (python's http.server)
// run by Debian's /usr/bin/python3 on a port the system picks, serving a temporary folder of
// the test's. It logs every request and has error modes per path. The server ends with the
// object, by its process id; should the test die first, it sees its parent go and ends by itself.
#include <windows.h>

#include <string>
#include <vector>

#include "testing/paths.h"

namespace quarnel::testing {

class HttpServer {
 public:
  enum class Mode {
    Normal,       // the file (or NAME.tmpl filled from the query), else 404
    NotFound,     // 404 with `arg` (or a default) as body
    ServerError,  // 500 with `arg` (or a default) as body
    ResetMidBody, // headers and half the body, then the connection is reset
    Silent,       // accepts and never answers
    SlowDrip,     // the body in 16-byte pieces, `arg` milliseconds apart (default 100)
  };

  // Waits (bounded) until the server listens; started() tells whether it did.
  HttpServer();
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool started() const { return port_ != 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path ("/weather/local/07090").
  std::string Url(const std::string& path = "/") const;
  // The served folder, as a path of this process; "/a/b" is served from root() + "\a\b".
  const std::string& root() const { return root_; }
  std::string operator/(const std::string& name) const { return root_ + "\\" + name; }

  // How requests for `path` ("/s1"; "*" for every path without a mode of its own) are answered
  // from now on.
  void SetMode(const std::string& path, Mode mode, const std::string& arg = "");
  // The request targets (path and query) in the order they arrived.
  std::vector<std::string> Requests() const;
  // The same with their methods ("GET /s1").
  std::vector<std::string> RequestLines() const;
  // What the server wrote to its standard error, for failure messages.
  std::string Log() const;

 private:
  TempDir dir_;
  std::string root_;
  std::vector<std::string> modes_;  // lines of root/.modes
  HANDLE stdin_write_ = nullptr;
  int port_ = 0;
  unsigned long unix_pid_ = 0;
};

}  // namespace quarnel::testing
