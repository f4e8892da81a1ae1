#pragma once
// TQuarnFTP: the plug-ins' FTP client as a window thread uses it. Every call blocks its caller
// but runs on a worker thread while the caller keeps dispatching its messages, so the bar is
// never frozen; progress reaches OnProgress on the caller's thread. The 30-second watchdog of
// the connection underneath ends a call that stops progressing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "net/ftp_client.h"
#include "win/worker.h"

namespace quarnel::net {

// Carries the progress reports of a transfer on another thread to the thread that made the
// sink, newest first: reports that pile up while that thread is busy are folded into the last.
// The reporter may outlive the sink (a transfer still running when its window closes): its
// reports then go nowhere.
class ProgressSink {
 public:
  explicit ProgressSink(std::function<void(std::uint64_t done, std::uint64_t size)> on_progress);
  ~ProgressSink();
  ProgressSink(const ProgressSink&) = delete;
  ProgressSink& operator=(const ProgressSink&) = delete;
  // For the transfer's thread.
  ProgressFn Reporter() const;
  // Hands over a report still waiting in this thread's queue.
  void Flush();

 private:
  struct Shared;
  class Target;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<Target> target_;
};

class TQuarnFTP {
 public:
  explicit TQuarnFTP(std::wstring agent = L"flingbox", unsigned watchdog_ms = FtpConnection::kDefaultWatchdogMs);

  bool Connect(const std::wstring& host, const std::wstring& user, int port, bool passive,
               const std::wstring& directory, const std::wstring& password);
  bool SetDirectory(const std::wstring& path);
  // Sends with TransferType, in 64 KB blocks, under a temporary name renamed into place.
  bool PutFile(const std::wstring& local, const std::wstring& remote);
  void Disconnect();
  bool IsConnected() const { return connection_.IsConnected(); }
  // Frees a running call; for a window closing while a call runs under it.
  void Abort() { connection_.Abort(); }

  // The last server reply (never the password line).
  std::string Status() const { return connection_.Status(); }
  PutError LastPutError() const { return connection_.LastPutError(); }

  TransferType transfer_type = TransferType::Binary;
  // Bytes done of the file's size, on the caller's thread; at most once a second and at the end.
  std::function<void(std::uint64_t done, std::uint64_t size)> OnProgress;

 private:
  bool Pumping(const std::function<bool(win::Progress&)>& call);
  FtpConnection connection_;
  unsigned watchdog_ms_;
};

}  // namespace quarnel::net
