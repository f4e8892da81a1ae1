/*
 * Fetches one web page over WinINet while letting another thread stop the fetch. FetchGate holds
 * the open session under a mutex: HttpGet registers its session with Open, Cancel closes that
 * session from outside, and CloseAll closes the handles afterwards only if Cancel has not already
 * done so. HttpGet splits the URL, connects, sends a GET and reads the body in chunks against a
 * byte limit and an overall time limit, turning each failure into a readable message. Every path
 * after Open leaves through finish, which closes the handles through the gate and reports a
 * cancelled fetch as cancelled.
 */
#include "http_fetch.h"

#include <algorithm>
#include <vector>

namespace skycast {

// Closing the session handle also closes the connection and request opened under it and makes a
// blocked WinINet call on them fail, which is how a running fetch is stopped.
void FetchGate::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  if (session_) InternetCloseHandle(session_);
  session_ = nullptr;
}

bool FetchGate::Cancelled() const {
  std::lock_guard lock(mutex_);
  return cancelled_;
}

// If Cancel came first, the new session is closed at once and the fetch is not started.
bool FetchGate::Open(HINTERNET session) {
  std::lock_guard lock(mutex_);
  if (cancelled_) {
    InternetCloseHandle(session);
    return false;
  }
  session_ = session;
  return true;
}

void FetchGate::CloseAll(HINTERNET request, HINTERNET connection, HINTERNET session) {
  std::lock_guard lock(mutex_);
  // After Cancel the handles went with the session; their values may already name someone
  // else's handles.
  if (cancelled_ || session_ != session) return;
  if (request) InternetCloseHandle(request);
  if (connection) InternetCloseHandle(connection);
  InternetCloseHandle(session);
  session_ = nullptr;
}

namespace {

std::string ErrorText(const char* what, DWORD code) {
  switch (code) {
    case ERROR_INTERNET_TIMEOUT: return std::string(what) + ": the server did not answer in time";
    case ERROR_INTERNET_CANNOT_CONNECT: return std::string(what) + ": cannot connect to the server";
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return std::string(what) + ": server name not found";
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_INTERNET_CONNECTION_ABORTED: return std::string(what) + ": the connection was broken";
    default: return std::string(what) + " failed (error " + std::to_string(code) + ")";
  }
}

struct Request {
  HINTERNET session = nullptr, connection = nullptr, request = nullptr;
};

}  // namespace

FetchResult HttpGet(const std::string& url, const FetchLimits& limits, FetchGate& gate) {
  FetchResult r;
  // Each buffer is as long as the whole URL plus a terminator, so any component fits.
  std::vector<char> host(url.size() + 1), path(url.size() + 1), extra(url.size() + 1);
  URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = DWORD(host.size());
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = DWORD(path.size());
  parts.lpszExtraInfo = extra.data();
  parts.dwExtraInfoLength = DWORD(extra.size());
  // A URL with an empty host, which cracking alone does not reject, is refused as well.
  if (url.empty() || !InternetCrackUrlA(url.c_str(), DWORD(url.size()), 0, &parts) || !host[0]) {
    r.error = "The weather address is not valid";
    return r;
  }
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    r.error = "Only http and https weather addresses are fetched";
    return r;
  }
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  std::string object(path.data());
  object.append(extra.data());
  if (object.empty()) object.assign(1, '/');

  Request q;
  q.session = InternetOpenA("skycast", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!q.session) {
    r.error = ErrorText("Opening the Internet", GetLastError());
    return r;
  }
  if (!gate.Open(q.session)) {
    r.error = "The update was cancelled";
    return r;
  }
  // Cancellation is read before the handles are closed; a fetch that already succeeded stays
  // successful even if cancelled just after.
  auto finish = [&](FetchResult& result) {
    const bool cancelled = gate.Cancelled();
    gate.CloseAll(q.request, q.connection, q.session);
    if (cancelled && !result.ok) result.error = "The update was cancelled";
    return result;
  };

  q.connection = InternetConnectA(q.session, host.data(), parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (!q.connection) {
    r.error = ErrorText("Connecting", GetLastError());
    return finish(r);
  }
  // The page is always taken fresh from the network, with no cookies, dialogs or authentication
  // prompts.
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE |
                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_AUTH;
  if (secure) flags |= INTERNET_FLAG_SECURE;
  static const char* const kAccept[] = {"text/*", "*/*", nullptr};
  q.request = HttpOpenRequestA(q.connection, "GET", object.c_str(), nullptr, nullptr,
                               const_cast<LPCSTR*>(kAccept), flags, 0);
  if (!q.request) {
    r.error = ErrorText("Requesting the page", GetLastError());
    return finish(r);
  }
  // The same value bounds connecting, sending and each receive; the overall limit is checked
  // separately in the read loop.
  DWORD timeout = limits.receive_timeout_ms;
  InternetSetOptionA(q.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout);
  InternetSetOptionA(q.request, INTERNET_OPTION_SEND_TIMEOUT, &timeout, sizeof timeout);
  InternetSetOptionA(q.request, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);

  const ULONGLONG start = GetTickCount64();
  // One page per connection: a kept-alive connection would be drained to its end when the
  // request is closed, which a refused 20 MB page turns into a long wait.
  static const char kHeaders[] = "Connection: close\r\n";
  if (!HttpSendRequestA(q.request, kHeaders, DWORD(sizeof kHeaders - 1), nullptr, 0)) {
    r.error = ErrorText("Fetching the weather page", GetLastError());
    return finish(r);
  }
  DWORD status = 0, size = sizeof status;
  if (!HttpQueryInfoA(q.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    r.error = ErrorText("Reading the answer", GetLastError());
    return finish(r);
  }
  r.status = status;
  if (status != 200) {
    r.error = "The weather server answered HTTP " + std::to_string(status);
    return finish(r);
  }
  DWORD length = 0;
  size = sizeof length;
  // The length is only known when the server sends Content-Length; without it length stays 0, and
  // this check and the cut-off check below are skipped.
  if (HttpQueryInfoA(q.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr) &&
      length > limits.max_bytes) {
    r.error = "The weather page is too large";
    return finish(r);
  }
  std::string body;
  char chunk[16384];
  for (;;) {
    // Asking what has arrived first keeps each read from waiting for a full buffer, so a server
    // that drips a byte at a time still meets the overall limit.
    DWORD ready = 0, got = 0;
    if (!InternetQueryDataAvailable(q.request, &ready, 0, 0)) {
      r.error = ErrorText("Reading the weather page", GetLastError());
      return finish(r);
    }
    // No data ready after the call returns means the body has ended.
    if (ready == 0) break;
    if (!InternetReadFile(q.request, chunk, std::min<DWORD>(ready, sizeof chunk), &got)) {
      r.error = ErrorText("Reading the weather page", GetLastError());
      return finish(r);
    }
    if (got == 0) break;
    // Checked before appending, so the body never grows past max_bytes.
    if (body.size() + got > limits.max_bytes) {
      r.error = "The weather page is too large";
      return finish(r);
    }
    body.append(chunk, got);
    // Time is measured from before the send and checked after each chunk, so one blocked read can
    // still run to the receive time-out.
    if (GetTickCount64() - start > limits.total_ms) {
      r.error = "Fetching the weather page: the server is too slow";
      return finish(r);
    }
  }
  // A page whose announced length did not arrive was cut off on the way.
  if (length && body.size() < length) {
    r.error = "Reading the weather page: the connection was broken";
    return finish(r);
  }
  r.ok = true;
  r.body = std::move(body);
  return finish(r);
}

}  // namespace skycast
