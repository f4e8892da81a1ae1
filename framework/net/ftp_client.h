#pragma once
// FTP uploads over WinINet, as the plug-ins send files to the user's server.
//
// FtpConnection makes blocking calls and may live on any one thread; Abort() may come from any
// thread. WinINet's own time-outs do nothing for FTP, so a watchdog thread closes the session
// after a stretch without progress, which frees the blocked call at once and fails it.
//
// An upload's verdict is the server's: every write must take all its bytes, the transfer must
// end with reply 226 or 250, and a binary file's remote size (SIZE) must equal the local one.
// Files travel under a temporary name and are renamed into place, so a failed upload never
// damages a remote file of the same name; the temporary file is deleted on failure.
#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quarnel::net {

enum class TransferType { Ascii = 1, Binary = 2 };

// Bytes done of a file's size; called from the thread that runs PutFile.
using ProgressFn = std::function<void(std::uint64_t done, std::uint64_t size)>;

// Why an upload failed, for callers that tell the cases apart.
enum class PutError { None, LocalFile, RemoteOpen, Transfer, Verdict, Aborted };

// The progress reports of one upload: a report when more than a second passed since the last
// one, or when nothing remains; the rate in bytes a second over the time reported so far.
class ProgressClock {
 public:
  void Start(std::uint64_t size, std::uint64_t now_ms);
  // Counts `bytes` more (never past the size); answers whether to report now.
  bool Add(std::uint64_t bytes, std::uint64_t now_ms);
  std::uint64_t done() const { return done_; }
  std::uint64_t remaining() const { return size_ - done_; }
  std::uint64_t rate() const { return rate_; }

 private:
  std::uint64_t size_ = 0, done_ = 0, start_ = 0, last_ = 0, rate_ = 0;
  bool reported_ = false;
};

// A thread that runs `on_stall` once an armed stretch passes `ms` without a Touch().
class Watchdog {
 public:
  Watchdog(unsigned ms, std::function<void()> on_stall);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  void Arm();
  void Touch();
  void Disarm();
  bool Fired() const { return fired_; }

 private:
  void Loop();
  unsigned ms_;
  std::function<void()> on_stall_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool armed_ = false, quit_ = false;
  std::atomic<bool> fired_{false};
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

class FtpConnection {
 public:
  static constexpr unsigned kDefaultWatchdogMs = 30000;
  static constexpr std::size_t kBlockSize = 64 * 1024;

  explicit FtpConnection(std::wstring agent, unsigned watchdog_ms = kDefaultWatchdogMs);
  ~FtpConnection();
  FtpConnection(const FtpConnection&) = delete;
  FtpConnection& operator=(const FtpConnection&) = delete;

  // Opens a direct session (no proxy) and logs in; with a directory, changes to it as well.
  bool Connect(const std::wstring& host, const std::wstring& user, int port, bool passive,
               const std::wstring& directory, const std::wstring& password);
  bool SetDirectory(const std::wstring& path);
  // Uploads a local file under `remote` (a name in the current directory).
  bool PutFile(const std::wstring& local, const std::wstring& remote, TransferType type,
               const ProgressFn& progress = {});
  void Disconnect();
  bool IsConnected() const;
  // Frees a blocked call at once and fails every later one. Any thread.
  void Abort();
  bool Aborted() const { return aborted_; }

  // The server's last reply (the password line is never among them), or what went wrong.
  std::string Status() const;
  PutError LastPutError() const { return put_error_; }
  // The name a file travels under before it is renamed into place.
  static std::wstring PartName(const std::wstring& remote);

 private:
  bool Upload(const std::wstring& local, HANDLE file, const std::wstring& remote, TransferType type,
              const ProgressFn& progress);
  bool RemoteSizeIs(const std::wstring& remote, std::uint64_t size);
  void NoteReply();
  void NoteStatus(const std::string& text);
  HINTERNET ConnectionHandle() const;
  HINTERNET TakeSession();
  void CloseSession();

  std::wstring agent_;
  mutable std::mutex mutex_;  // guards the handles against Abort from another thread
  HINTERNET session_ = nullptr, connection_ = nullptr;
  std::atomic<bool> aborted_{false};
  std::string status_;
  PutError put_error_ = PutError::None;
  Watchdog watchdog_;
};

// Text conversions at the edges: the host's texts are ANSI, file names are wide.
std::wstring FromAnsi(const std::string& s);
std::string ToAnsi(const std::wstring& s);

}  // namespace quarnel::net
