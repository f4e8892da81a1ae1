#pragma once
// The network walk: depth first from the root of the neighbourhood, into a tree of the
// walker's own. The plug-in may close (and the host unload it) while a walk still runs: the
// walk then ends on its own and frees what it holds.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

#include "net_api.h"
#include "net_tree.h"
#include "win/worker.h"

namespace netsweep {

enum ScanStates : int { kIdle = 0, kScanning = 1, kStopRequested = 2 };

enum class WalkEnd {
  Finished,   // the walk from the root returned
  Stopped,    // a stop request was seen
  Failed,     // a listing error ended the walk; what was found so far is kept
  NoNetwork,  // the root itself could not be opened or listed: nothing to walk
};

struct WalkResult {
  WalkEnd end = WalkEnd::Failed;
  DWORD error = 0;  // the system's code that ended a Failed or NoNetwork walk
};

// Walks with the calls of `api`, reading `scan_state` before every listing call and every entry.
WalkResult WalkNetwork(const NetLibrary& api, const std::atomic<int>& scan_state, NetTree& tree);

// The browse window's status line after a walk: what was found, or why nothing could be.
std::string ScanStatusText(const WalkResult& walk, const NetTree& tree);

// One scan: shared between the window and its walker.
class ScanJob {
 public:
  std::atomic<int> ScanState{kScanning};
  // Raised once the walker has written its last entry and left; the tree is then the window's.
  std::atomic<bool> ScanFinished{false};
  const WalkResult& Result() const { return result_; }
  // The walker's tree: read only once ScanFinished is raised.
  NetTree& Tree() { return tree_; }

 private:
  friend class TNetEnumThread;
  NetTree tree_;
  WalkResult result_;
};

// Runs each walk on the window's worker: its thread holds this library (and the walk holds the
// network library) until the walk has ended, whether or not the window is still there.
class TNetEnumThread {
 public:
  // Starts the walker at once; throws when no thread could be started.
  static std::shared_ptr<ScanJob> Start(quarnel::win::Worker& worker);
  // The walker's last step: records how the walk ended, then raises ScanFinished.
  static void Finish(ScanJob& job, WalkResult result);
};

}  // namespace netsweep
