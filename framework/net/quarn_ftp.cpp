#include "net/quarn_ftp.h"

#include <atomic>

#include "win/window.h"
#include "win/worker.h"

namespace quarnel::net {
namespace {

constexpr UINT kProgressMessage = WM_APP + 1;

// Hands the worker's progress reports to the caller's thread.
class ProgressSink : public win::Window {
 public:
  explicit ProgressSink(std::function<void(std::uint64_t, std::uint64_t)> on_progress)
      : on_progress_(std::move(on_progress)) {
    win::WindowSpec spec;
    spec.class_name = "QuarnelFtpProgress";
    spec.style = 0;
    spec.parent = HWND_MESSAGE;
    Create(spec);
  }
  void Post(std::uint64_t done, std::uint64_t size) {
    done_ = done;
    size_ = size;
    if (!pending_.exchange(true)) PostMessageA(hwnd(), kProgressMessage, 0, 0);
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg != kProgressMessage) return Window::HandleMessage(msg, wp, lp);
    pending_ = false;
    if (on_progress_) on_progress_(done_, size_);
    return 0;
  }

 private:
  std::function<void(std::uint64_t, std::uint64_t)> on_progress_;
  std::atomic<std::uint64_t> done_{0}, size_{0};
  std::atomic<bool> pending_{false};
};

}  // namespace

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
  TransferType type = transfer_type;
  bool ok = Pumping([&](win::Progress& progress) {
    return connection_.PutFile(local, remote, type, [&](std::uint64_t done, std::uint64_t size) {
      progress.Touch();
      sink.Post(done, size);
    });
  });
  // The final report may still wait in the queue; it belongs to this call.
  MSG msg;
  while (PeekMessageA(&msg, sink.hwnd(), kProgressMessage, kProgressMessage, PM_REMOVE)) DispatchMessageA(&msg);
  return ok;
}

void TQuarnFTP::Disconnect() {
  Pumping([&](win::Progress&) {
    connection_.Disconnect();
    return true;
  });
}

}  // namespace quarnel::net
