/*
 * Runs FtpConnection calls while the caller's thread keeps handling its messages, and brings
 * upload progress back to that thread. Each call goes through Pumping, which hands it to
 * win::RunPumping with a limit of the watchdog time plus 10000 ms and aborting the connection as
 * the last resort. A ProgressSink's reporter stores the latest counts in shared atomics and posts
 * at most one message at a time to a message-only window. That window's handler passes the counts
 * to OnProgress, and PutFile flushes the window's queue before it returns.
 */
#include "net/quarn_ftp.h"

#include <atomic>

#include "win/window.h"
#include "win/worker.h"

namespace quarnel::net {
namespace {
constexpr UINT kProgressMessage = WM_APP + 1;
}  // namespace

// Shared by the window and the reporter closures, which may outlive the sink; the destructor
// clears hwnd, so a later report stores its counts but posts nothing.
struct ProgressSink::Shared {
  std::atomic<HWND> hwnd{nullptr};
  std::atomic<std::uint64_t> done{0}, size{0};
  std::atomic<bool> pending{false};
};

class ProgressSink::Target : public win::Window {
 public:
  Target(std::shared_ptr<Shared> shared, std::function<void(std::uint64_t, std::uint64_t)> on_progress)
      : shared_(std::move(shared)), on_progress_(std::move(on_progress)) {
    win::WindowSpec spec;
    spec.class_name = "QuarnelFtpProgress";
    spec.style = 0;
    spec.parent = HWND_MESSAGE;
    Create(spec);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg != kProgressMessage) return Window::HandleMessage(msg, wp, lp);
    // Cleared before the counts are read, so a report made during the callback posts a new message
    // instead of being lost.
    shared_->pending = false;
    if (on_progress_) on_progress_(shared_->done, shared_->size);
    return 0;
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::function<void(std::uint64_t, std::uint64_t)> on_progress_;
};

ProgressSink::ProgressSink(std::function<void(std::uint64_t, std::uint64_t)> on_progress)
    : shared_(std::make_shared<Shared>()), target_(std::make_unique<Target>(shared_, std::move(on_progress))) {
  shared_->hwnd = target_->hwnd();
}

ProgressSink::~ProgressSink() { shared_->hwnd = nullptr; }

ProgressFn ProgressSink::Reporter() const {
  return [shared = shared_](std::uint64_t done, std::uint64_t size) {
    shared->done = done;
    shared->size = size;
    const HWND target = shared->hwnd;
    // Only the first report since the last handled message posts one; later reports just overwrite
    // the counts, so the callback sees the latest values and may skip some in between.
    if (target && !shared->pending.exchange(true)) PostMessageA(target, kProgressMessage, 0, 0);
  };
}

// Dispatches any progress message still queued for this window, so the final counts reach the
// callback before PutFile returns.
void ProgressSink::Flush() {
  MSG msg;
  while (PeekMessageA(&msg, target_->hwnd(), kProgressMessage, kProgressMessage, PM_REMOVE)) DispatchMessageA(&msg);
}

TQuarnFTP::TQuarnFTP(std::wstring agent, unsigned watchdog_ms)
    : connection_(std::move(agent), watchdog_ms), watchdog_ms_(watchdog_ms) {}

// The connection's own watchdog frees a stalled call; the pump's is only the last resort.
bool TQuarnFTP::Pumping(const std::function<bool(win::Progress&)>& call) {
  return win::RunPumping(call, DWORD(watchdog_ms_) + 10000, [this] { connection_.Abort(); });
}

bool TQuarnFTP::Connect(const std::wstring& host, const std::wstring& user, int port, bool passive,
                        const std::wstring& directory, const std::wstring& password) {
  return Pumping([&](win::Progress&) { return connection_.Connect(host, user, port, passive, directory, password); });
}

bool TQuarnFTP::SetDirectory(const std::wstring& path) {
  return Pumping([&](win::Progress&) { return connection_.SetDirectory(path); });
}

bool TQuarnFTP::PutFile(const std::wstring& local, const std::wstring& remote) {
  ProgressSink sink(OnProgress);
  const ProgressFn report = sink.Reporter();
  // The upload uses the transfer type in effect when the call starts.
  TransferType type = transfer_type;
  bool ok = Pumping([&](win::Progress& progress) {
    return connection_.PutFile(local, remote, type, [&](std::uint64_t done, std::uint64_t size) {
      // Each report also touches the pump's progress before handing the counts to the sink.
      progress.Touch();
      report(done, size);
    });
  });
  // The final report may still wait in the queue; it belongs to this call.
  sink.Flush();
  return ok;
}

void TQuarnFTP::Disconnect() {
  Pumping([&](win::Progress&) {
    connection_.Disconnect();
    return true;
  });
}

}  // namespace quarnel::net
