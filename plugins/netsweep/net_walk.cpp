#include "net_walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "win/text.h"

namespace netsweep {

namespace {

// Far deeper than any network neighbourhood; only a network that lists itself again goes on.
constexpr int kMaxDepth = 32;
// ERROR_MORE_DATA that asks for no more room than was given, this many times running, is an
// error: the walk would otherwise never end.
constexpr int kMaxStuckRetries = 8;

class Walker {
 public:
  Walker(const NetLibrary& api, const std::atomic<int>& state, NetTree& tree) : api_(api), state_(state), tree_(tree) {}

  WalkResult Run() {
    Level(nullptr, 0);
    if (stopped_) return {WalkEnd::Stopped, 0};
    if (root_error_) return {WalkEnd::NoNetwork, root_error_};
    return failed_ ? WalkResult{WalkEnd::Failed, error_} : WalkResult{WalkEnd::Finished, 0};
  }

 private:
  bool StopSeen() {
    if (state_.load() == kStopRequested) stopped_ = true;
    return stopped_;
  }

  void Level(NETRESOURCEA* entry, int depth) {
    HANDLE h = nullptr;
    if (const DWORD r = api_.open(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, entry, &h); r != NO_ERROR) {
      // Any other level that cannot be opened has no children; the root that cannot is no network.
      if (depth == 0) root_error_ = r;
      return;
    }
    // The buffer keeps its size for the next call of this level; 8-byte units keep the
    // records in it aligned.
    DWORD size = 1;
    std::vector<std::uint64_t> buffer(1);
    int stuck = 0;
    while (!StopSeen() && !failed_) {
      DWORD count = DWORD(-1);  // the call overwrites it: as many as fit, every time
      DWORD reported = size;
      const DWORD r = api_.enumerate(h, &count, buffer.data(), &reported);
      if (r == ERROR_MORE_DATA) {
        if (reported > size) {
          size = reported;
          buffer.assign((size + 7) / 8, 0);
          stuck = 0;
        } else if (++stuck > kMaxStuckRetries) {
          Fail(depth, r);
        }
        continue;
      }
      if (r == ERROR_NO_MORE_ITEMS) break;
      if (r != NO_ERROR) {
        Fail(depth, r);
        break;
      }
      auto* items = reinterpret_cast<NETRESOURCEA*>(buffer.data());
      const DWORD fit = DWORD(std::min<std::size_t>(count, size / sizeof(NETRESOURCEA)));
      for (DWORD i = 0; i < fit && !StopSeen() && !failed_; ++i) {
        const char* name = items[i].lpRemoteName ? items[i].lpRemoteName : "";
        if (AddEntry(tree_, int(items[i].dwDisplayType), name) == AddResult::Orphan) continue;
        if (depth < kMaxDepth) Level(&items[i], depth + 1);
      }
    }
    api_.close(h);
  }

  void Fail(int depth, DWORD error) {
    failed_ = true;
    error_ = error;
    // The root's own listing failed before anything was found under it.
    if (depth == 0 && tree_.NetworkCount() == 0) root_error_ = error;
  }

  const NetLibrary& api_;
  const std::atomic<int>& state_;
  NetTree& tree_;
  bool stopped_ = false, failed_ = false;
  DWORD error_ = 0, root_error_ = 0;
};

}  // namespace

WalkResult WalkNetwork(const NetLibrary& api, const std::atomic<int>& scan_state, NetTree& tree) {
  if (!api.Complete()) return {WalkEnd::NoNetwork, ERROR_PROC_NOT_FOUND};
  return Walker(api, scan_state, tree).Run();
}

std::string ScanStatusText(const WalkResult& walk, const NetTree& tree) {
  auto reason = [&] {
    std::string text = quarnel::win::Narrow(SystemErrorText(walk.error));
    if (text.empty()) text = "the system gives no reason";
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text + " (error " + std::to_string(walk.error) + ")";
  };
  auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  switch (walk.end) {
    case WalkEnd::Stopped: return "Scan stopped";
    case WalkEnd::NoNetwork: return "No network could be listed: " + reason();
    default: break;
  }
  std::string text = count(tree.NetworkCount(), "network", "networks") + ", " +
                     count(tree.ComputerCount(), "computer", "computers") + " found";
  if (walk.end == WalkEnd::Failed) text += "; the scan ended early: " + reason();
  return text;
}

void TNetEnumThread::Finish(ScanJob& job, WalkResult result) {
  job.result_ = result;
  job.ScanFinished = true;  // after the last write to the tree
}

std::shared_ptr<ScanJob> TNetEnumThread::Start(quarnel::win::Worker& worker) {
  auto job = std::make_shared<ScanJob>();
  // The window polls ScanFinished on its timer; nothing is applied from here.
  worker.Run(
      [job](const quarnel::win::CancelToken&) {
        try {
          const std::shared_ptr<NetLibrary> api = NetLibrary::Load();
          Finish(*job, WalkNetwork(*api, job->ScanState, job->Tree()));
        } catch (...) {
          Finish(*job, WalkResult{WalkEnd::Failed, ERROR_NOT_ENOUGH_MEMORY});
        }
      },
      [] {});
  return job;
}

}  // namespace netsweep
