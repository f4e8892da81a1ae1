#include "net_walk.h"

#include <algorithm>
#include <cstdint>
#include <vector>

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

  WalkEnd Run() {
    Level(nullptr, 0);
    if (stopped_) return WalkEnd::Stopped;
    return failed_ ? WalkEnd::Failed : WalkEnd::Finished;
  }

 private:
  bool StopSeen() {
    if (state_.load() == kStopRequested) stopped_ = true;
    return stopped_;
  }

  void Level(NETRESOURCEA* entry, int depth) {
    HANDLE h = nullptr;
    if (api_.open(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, entry, &h) != NO_ERROR) return;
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
          failed_ = true;
        }
        continue;
      }
      if (r == ERROR_NO_MORE_ITEMS) break;
      if (r != NO_ERROR) {
        failed_ = true;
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

  const NetLibrary& api_;
  const std::atomic<int>& state_;
  NetTree& tree_;
  bool stopped_ = false, failed_ = false;
};

}  // namespace

WalkEnd WalkNetwork(const NetLibrary& api, const std::atomic<int>& scan_state, NetTree& tree) {
  if (!api.Complete()) return WalkEnd::Finished;
  return Walker(api, scan_state, tree).Run();
}

void TNetEnumThread::Finish(ScanJob& job, WalkEnd end) {
  job.end_ = end;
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
          Finish(*job, WalkEnd::Failed);
        }
      },
      [] {});
  return job;
}

}  // namespace netsweep
