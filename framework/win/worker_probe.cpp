// A small library that runs work on a Worker, for the tests: the host-side view of a plug-in
// whose work may still run when it is closed and unloaded.
#include <windows.h>

#include <memory>
#include <vector>

#include "win/window.h"
#include "win/worker.h"

namespace {
std::unique_ptr<quarnel::win::Worker> g_worker;
std::vector<int> g_applied;
}  // namespace

extern "C" {

// Starts job `id`, which waits for `release` (or, when `honour_cancel`, for a cancel) and then
// answers `id`; the answer is recorded when applied. `release` must stay open until the job ends.
__declspec(dllexport) void ProbeStart(int id, HANDLE release, BOOL honour_cancel) {
  if (!g_worker) g_worker = std::make_unique<quarnel::win::Worker>();
  g_worker->Run(
      [id, release, honour_cancel](const quarnel::win::CancelToken& token) {
        while (WaitForSingleObject(release, 5) == WAIT_TIMEOUT)
          if (honour_cancel && token.Cancelled()) break;
        return id;
      },
      [](int result) { g_applied.push_back(result); });
}

// Starts a call nobody waits for, which ends once `release` is set; answers whether it started.
__declspec(dllexport) BOOL ProbeDetached(HANDLE release) {
  return quarnel::win::RunDetached([release] { WaitForSingleObject(release, INFINITE); });
}

__declspec(dllexport) void ProbeCancel() {
  if (g_worker) g_worker->Cancel();
}

__declspec(dllexport) BOOL ProbeBusy() { return g_worker && g_worker->Busy(); }

// How many results were applied, and the one at `index`.
__declspec(dllexport) int ProbeAppliedCount() { return int(g_applied.size()); }
__declspec(dllexport) int ProbeApplied(int index) { return g_applied.at(std::size_t(index)); }

// What CloseModule does: ask the work to stop, wait a bounded time, free the worker. Answers
// whether every thread had ended within the wait.
__declspec(dllexport) BOOL ProbeClose(DWORD wait_ms) {
  BOOL idle = TRUE;
  if (g_worker) {
    g_worker->Cancel();
    idle = g_worker->WaitIdle(wait_ms);
    g_worker.reset();
  }
  g_applied.clear();
  quarnel::win::Window::UnregisterClasses();
  return idle;
}
}
