/*
 * Uploads files over FTP through WinINet. FtpConnection keeps its session and connection handles
 * under a mutex: Connect opens them, and PutFile sends the file as remote + ".part" through
 * Upload, then renames it, falling back to a direct upload. Each blocking WinINet call runs with
 * the Watchdog armed; when the deadline passes without a Touch, the watchdog thread calls Abort.
 * Abort sets aborted_, takes the handles and closes the session elsewhere, which makes the blocked
 * call return. An abort is final: Connect and Disconnect do nothing afterwards. ProgressClock
 * limits progress reports to about one per second.
 */
#include "net/ftp_client.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "win/worker.h"

namespace quarnel::net {
namespace {

std::uint64_t NowMs() { return GetTickCount64(); }

// rfind at position 0 matches only a prefix, so "226 Done" matches the code "226".
bool ReplyIs(const std::string& reply, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (reply.rfind(c, 0) == 0) return true;
  return false;
}

// Closes a handle that may already be gone with its session after an abort.
void CloseUnlessAborted(HINTERNET h, const std::atomic<bool>& aborted) {
  if (h && !aborted) InternetCloseHandle(h);
}

}  // namespace

// The first call measures the wide length and the second fills the string; empty input returns
// early because the measuring call would report zero.
std::wstring FromAnsi(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(std::size_t(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// Same two-step conversion back to the ANSI code page; characters that page lacks become the
// system default character.
std::string ToAnsi(const std::wstring& s) {
  if (s.empty()) return {};
  int n = WideCharToMultiByte(CP_ACP, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr);
  std::string a(std::size_t(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, s.data(), int(s.size()), a.data(), n, nullptr, nullptr);
  return a;
}

// --- ProgressClock ---------------------------------------------------------------------------

void ProgressClock::Start(std::uint64_t size, std::uint64_t now_ms) {
  size_ = size;
  done_ = 0;
  // last_ starts at now, so the first report waits a second unless the transfer ends sooner.
  start_ = last_ = now_ms;
  rate_ = 0;
  reported_ = false;
}

bool ProgressClock::Add(std::uint64_t bytes, std::uint64_t now_ms) {
  // done_ is capped at size_, so a file that grew after it was measured never counts past its
  // size.
  done_ = std::min(size_, done_ + bytes);
  // Reports only when more than 1000 ms have passed since the last report or remaining() reached
  // 0. With blocks at 0, 400 and 1200 ms, only the 1200 ms block reports, unless an earlier one
  // completes the file.
  if (!(now_ms - last_ > 1000 || remaining() == 0)) return false;
  last_ = now_ms;
  reported_ = true;
  std::uint64_t elapsed = std::max<std::uint64_t>(last_ - start_, 1);
  // Bytes per second, rounded up: 1000 bytes after 3 ms gives (1000000 + 2) / 3 = 333334. The
  // floor of 1 ms avoids dividing by zero when the end falls in the starting millisecond.
  rate_ = (done_ * 1000 + elapsed - 1) / elapsed;
  return true;
}

// --- Watchdog --------------------------------------------------------------------------------

Watchdog::Watchdog(unsigned ms, std::function<void()> on_stall)
    : ms_(ms), on_stall_(std::move(on_stall)), thread_([this] { Loop(); }) {}

// quit_ is set under the lock before notifying, so Loop cannot miss it between its check and its
// wait; join also waits for an on_stall_ call under way.
Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void Watchdog::Arm() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    armed_ = true;
    // Arm restarts the full period from now and wakes Loop so it waits for the new deadline.
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms_);
  }
  wake_.notify_all();
}

void Watchdog::Touch() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Touch does not wake Loop: Loop wakes at the old deadline, sees the later one and waits again.
  deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms_);
}

void Watchdog::Disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Loop is not woken; at the deadline it finds armed_ false and waits for the next Arm.
  armed_ = false;
}

void Watchdog::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (!armed_) {
      // A spurious wake is harmless, because the loop checks quit_ and armed_ again.
      wake_.wait(lock);
      continue;
    }
    if (std::chrono::steady_clock::now() < deadline_) {
      wake_.wait_until(lock, deadline_);
      continue;
    }
    // Firing disarms, so each Arm leads to at most one on_stall_ call; fired_ records the stall.
    armed_ = false;
    fired_ = true;
    // The lock is released around the callback, so a callback that calls Arm, Touch or Disarm does
    // not block on mutex_.
    lock.unlock();
    on_stall_();
    lock.lock();
  }
}

// --- FtpConnection ---------------------------------------------------------------------------

FtpConnection::FtpConnection(std::wstring agent, unsigned watchdog_ms)
    : agent_(std::move(agent)), watchdog_(watchdog_ms, [this] { Abort(); }) {}

// After an abort Disconnect does nothing, so the session is left to Abort's own close.
FtpConnection::~FtpConnection() { Disconnect(); }

// "song.mp3" is first uploaded as "song.mp3.part".
std::wstring FtpConnection::PartName(const std::wstring& remote) { return remote + L".part"; }

// Read under mutex_ because Abort, on the watchdog thread, clears the handles at any time.
HINTERNET FtpConnection::ConnectionHandle() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connection_;
}

void FtpConnection::NoteStatus(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = text;
}

// The reply WinINet kept for this thread; only the server's replies are kept there, never the
// commands sent, so the password line cannot appear.
void FtpConnection::NoteReply() {
  DWORD error = 0, length = 0;
  // A call with a null buffer only measures. The buffer gets one extra character, and length is
  // reset to the buffer size for the second call.
  InternetGetLastResponseInfoW(&error, nullptr, &length);
  if (length == 0) return;
  std::wstring text(length + 1, L'\0');
  length = DWORD(text.size());
  if (!InternetGetLastResponseInfoW(&error, text.data(), &length)) return;
  text.resize(length);
  // A multi-line reply ends with its final line.
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L'\0')) text.pop_back();
  // "150 Opening\r\n226 Done\r\n" loses its trailing line end, then everything up to the last line
  // break, leaving "226 Done".
  std::size_t last = text.find_last_of(L"\r\n");
  if (last != std::wstring::npos) text.erase(0, last + 1);
  if (!text.empty()) NoteStatus(ToAnsi(text));
}

std::string FtpConnection::Status() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return status_;
}

// Once aborted_ is set, the connection counts as gone even before Abort has taken its handle.
bool FtpConnection::IsConnected() const { return ConnectionHandle() != nullptr && !aborted_; }

bool FtpConnection::Connect(const std::wstring& host, const std::wstring& user, int port, bool passive,
                            const std::wstring& directory, const std::wstring& password) {
  // Closes any earlier session first; after an abort this does nothing, and the check below
  // refuses a new connection.
  Disconnect();
  if (aborted_) return false;
  // A port of 0 or 70000 becomes the default FTP port 21.
  if (port <= 0 || port > 0xFFFF) port = INTERNET_DEFAULT_FTP_PORT;
  HINTERNET session = InternetOpenW(agent_.c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (!session) {
    NoteStatus("Internet functions unavailable");
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored before the blocking connect, so an Abort from the watchdog can find and close the
    // session, which ends the wait.
    session_ = session;
  }
  watchdog_.Arm();
  HINTERNET connection = InternetConnectW(session, host.c_str(), INTERNET_PORT(port),
                                          user.empty() ? nullptr : user.c_str(),
                                          password.empty() ? nullptr : password.c_str(), INTERNET_SERVICE_FTP,
                                          passive ? INTERNET_FLAG_PASSIVE : 0, 0);
  // Read at once, because Disarm and NoteReply make further calls that may overwrite the last
  // error.
  DWORD error = GetLastError();
  watchdog_.Disarm();
  NoteReply();
  if (aborted_) {
    // Fired() tells a watchdog time-out apart from an Abort the caller made.
    NoteStatus(watchdog_.Fired() ? "No answer from the server" : "Cancelled");
    return false;
  }
  if (!connection) {
    // For other failures the status keeps whatever reply NoteReply stored.
    if (error == ERROR_INTERNET_CANNOT_CONNECT) NoteStatus("Cannot connect to the server");
    CloseSession();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    connection_ = connection;
  }
  return directory.empty() || SetDirectory(directory);
}

bool FtpConnection::SetDirectory(const std::wstring& path) {
  HINTERNET connection = ConnectionHandle();
  if (!connection || aborted_) return false;
  watchdog_.Arm();
  BOOL ok = FtpSetCurrentDirectoryW(connection, path.c_str());
  watchdog_.Disarm();
  NoteReply();
  // A call that succeeded but raced an abort still counts as failed.
  return ok && !aborted_;
}

bool FtpConnection::RemoteSizeIs(const std::wstring& remote, std::uint64_t size) {
  HINTERNET connection = ConnectionHandle();
  if (!connection || aborted_) return false;
  std::wstring command = L"SIZE " + remote;
  if (FtpCommandW(connection, FALSE, FTP_TRANSFER_TYPE_BINARY, command.c_str(), 0, nullptr)) {
    NoteReply();
    std::string reply = Status();
    // For "213 67108864", the number is parsed from the fifth character on and compared with size.
    if (ReplyIs(reply, {"213 "})) return std::strtoull(reply.c_str() + 4, nullptr, 10) == size;
  }
  if (aborted_) return false;
  // A server without SIZE still lists the file with its size.
  WIN32_FIND_DATAW found{};
  HINTERNET find = FtpFindFirstFileW(connection, remote.c_str(), &found, INTERNET_FLAG_RELOAD, 0);
  if (!find) return false;
  CloseUnlessAborted(find, aborted_);
  // Joins the two 32-bit halves of the listed size.
  return ((std::uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow) == size;
}

bool FtpConnection::Upload(const std::wstring& local, HANDLE file, const std::wstring& remote, TransferType type,
                           const ProgressFn& progress) {
  (void)local;
  HINTERNET connection = ConnectionHandle();
  if (!connection || aborted_) {
    put_error_ = PutError::Aborted;
    return false;
  }
  LARGE_INTEGER size{};
  GetFileSizeEx(file, &size);
  LARGE_INTEGER zero{};
  // Rewinds because PutFile's fallback passes the same handle again after the first upload has
  // read it to the end.
  SetFilePointerEx(file, zero, nullptr, FILE_BEGIN);

  // The watchdog covers the open, every write and the close; Touch after each block restarts the
  // period, so only a stalled block fires it.
  watchdog_.Arm();
  HINTERNET remote_file =
      FtpOpenFileW(connection, remote.c_str(), GENERIC_WRITE,
                   type == TransferType::Ascii ? FTP_TRANSFER_TYPE_ASCII : FTP_TRANSFER_TYPE_BINARY, 0);
  NoteReply();
  if (!remote_file) {
    watchdog_.Disarm();
    put_error_ = aborted_ ? PutError::Aborted : PutError::RemoteOpen;
    return false;
  }

  ProgressClock clock;
  clock.Start(std::uint64_t(size.QuadPart), NowMs());
  std::vector<char> buffer(kBlockSize);
  bool ok = true;
  for (;;) {
    if (aborted_) {
      ok = false;
      put_error_ = PutError::Aborted;
      break;
    }
    DWORD got = 0;
    if (!ReadFile(file, buffer.data(), DWORD(buffer.size()), &got, nullptr)) {
      ok = false;
      put_error_ = PutError::LocalFile;
      NoteStatus("Cannot read the local file");
      break;
    }
    // A successful read of 0 bytes marks the end of the file.
    if (got == 0) break;
    DWORD written = 0;
    // A short write counts as a failure; aborted_ separates a cancel from a transfer error.
    if (!InternetWriteFile(remote_file, buffer.data(), got, &written) || written != got) {
      ok = false;
      put_error_ = aborted_ ? PutError::Aborted : PutError::Transfer;
      break;
    }
    watchdog_.Touch();
    if (clock.Add(got, NowMs()) && progress) progress(clock.done(), std::uint64_t(size.QuadPart));
  }
  // An empty file never reports from the loop, so one call with (0, 0) marks its completion.
  if (ok && size.QuadPart == 0 && progress) progress(0, 0);
  // Closing the file waits for the server's verdict on the transfer.
  CloseUnlessAborted(remote_file, aborted_);
  NoteReply();
  watchdog_.Disarm();
  if (aborted_) {
    put_error_ = PutError::Aborted;
    NoteStatus(watchdog_.Fired() ? "No answer from the server" : "Cancelled");
    return false;
  }
  // For a local read or transfer failure, put_error_ was already set in the loop.
  if (!ok) return false;
  if (!ReplyIs(Status(), {"226", "250"})) {
    put_error_ = PutError::Verdict;
    return false;
  }
  // A server rewrites the line ends of ASCII uploads, so only binary sizes must match.
  if (type == TransferType::Binary && !RemoteSizeIs(remote, std::uint64_t(size.QuadPart))) {
    put_error_ = aborted_ ? PutError::Aborted : PutError::Verdict;
    return false;
  }
  return true;
}

bool FtpConnection::PutFile(const std::wstring& local, const std::wstring& remote, TransferType type,
                            const ProgressFn& progress) {
  // Reset so each call reports only its own failure.
  put_error_ = PutError::None;
  // The local file first: an unreadable one must not touch the server at all.
  HANDLE file = CreateFileW(local.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    put_error_ = PutError::LocalFile;
    NoteStatus("Cannot open the local file");
    return false;
  }
  HINTERNET connection = ConnectionHandle();
  if (!connection || aborted_) {
    CloseHandle(file);
    put_error_ = PutError::Aborted;
    return false;
  }
  // Uploading under the ".part" name means the final name only appears once the file is complete
  // and verified.
  std::wstring part = PartName(remote);
  bool ok = Upload(local, file, part, type, progress);
  if (ok) {
    watchdog_.Arm();
    BOOL renamed = FtpRenameFileW(connection, part.c_str(), remote.c_str());
    watchdog_.Disarm();
    NoteReply();
    if (!renamed && !aborted_) {
      // A server that will not rename gets the file again, straight under its name.
      FtpDeleteFileW(connection, part.c_str());
      // Upload rewinds the same handle, so the second attempt sends the whole file again.
      ok = Upload(local, file, remote, type, progress);
      if (!ok && !aborted_) {
        // The failure's status is saved across the delete, so the delete's reply does not replace
        // it.
        std::string status = Status();
        FtpDeleteFileW(connection, remote.c_str());
        NoteStatus(status);
      }
    } else if (!renamed) {
      // An abort during the rename fails without touching the server again.
      ok = false;
    }
  } else if (!aborted_ && put_error_ != PutError::RemoteOpen) {
    std::string status = Status();
    FtpDeleteFileW(connection, part.c_str());
    NoteStatus(status);
  }
  // The local handle is closed on every path after a successful open.
  CloseHandle(file);
  return ok;
}

HINTERNET FtpConnection::TakeSession() {
  std::lock_guard<std::mutex> lock(mutex_);
  HINTERNET session = session_;
  // Both handles are cleared together, since closing the session ends the connection with it.
  session_ = connection_ = nullptr;
  return session;
}

// Closing the session closes its connection and files with it.
void FtpConnection::CloseSession() {
  if (HINTERNET session = TakeSession()) InternetCloseHandle(session);
}

void FtpConnection::Disconnect() {
  // After an abort the session was already handed to Abort's close.
  if (aborted_) return;
  CloseSession();
}

void FtpConnection::Abort() {
  // Set first, so the upload loop and every check after a blocking call see the abort before the
  // close has finished.
  aborted_ = true;
  HINTERNET session = TakeSession();
  // Nothing to close when there was no session or it was already taken.
  if (!session) return;
  // Closing a session whose file is in the middle of its own close (waiting for the server's
  // verdict) can wait inside the platform for seconds, and the caller is often a window's
  // thread that is tearing down: the close runs on a thread of its own.
  if (!win::RunDetached([session] { InternetCloseHandle(session); })) InternetCloseHandle(session);
}

}  // namespace quarnel::net
