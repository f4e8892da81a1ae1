#pragma once
// One page over HTTP or HTTPS into memory, through WinINet. Only a complete answer with status
// 200 counts; anything else is an error with a reason the bar can show. A silent server ends in
// the receive time-out, which has to sit on the request handle (set anywhere else it changes
// nothing), a server that drips forever in the overall limit, a huge page at the size cap.
#include <windows.h>
#include <wininet.h>

#include <mutex>
#include <string>

namespace skycast {

struct FetchLimits {
  DWORD receive_timeout_ms = 20000;
  DWORD total_ms = 60000;
  std::size_t max_bytes = 2 * 1024 * 1024;
};

struct FetchResult {
  bool ok = false;
  DWORD status = 0;   // the HTTP status, 0 when none came
  std::string body;   // the page when ok
  std::string error;  // the reason when not ok
};

// Lets the window thread end a fetch that waits on the network: closing the Internet session
// frees a blocked call at once. Once cancelled, no further fetch starts through this gate.
class FetchGate {
 public:
  void Cancel();
  bool Cancelled() const;

  // Used by HttpGet: registers the session (false when already cancelled; the session is closed),
  // and closes the fetch's handles unless Cancel already closed them with the session.
  bool Open(HINTERNET session);
  void CloseAll(HINTERNET request, HINTERNET connection, HINTERNET session);

 private:
  mutable std::mutex mutex_;
  HINTERNET session_ = nullptr;
  bool cancelled_ = false;
};

FetchResult HttpGet(const std::string& url, const FetchLimits& limits, FetchGate& gate);

}  // namespace skycast
