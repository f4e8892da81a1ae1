#pragma once
// Work off the user-interface thread, for code that lives in a library the host may unload.
//
// Every thread started here holds a reference on the module that contains this code and ends
// with FreeLibraryAndExitThread, so the host's FreeLibrary after CloseModule never pulls the
// code out from under a running thread: the library really goes once the last thread ends.
// Results come back to the UI thread through a private message-only window, so the owning
// window needs no message plumbing of its own.
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarnel::win {

// What a piece of work sees of its cancellation; it polls Cancelled() between steps.
class CancelToken {
 public:
  explicit CancelToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  bool Cancelled() const { return flag_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> flag_;
};

class Window;

namespace detail {
struct WorkerState;
// Runs on the worker thread; answers what the UI thread should run with the result.
using Job = std::function<std::function<void()>(const CancelToken&)>;
}  // namespace detail

// Owned by a window object (a member). One Run at a time is "current": a result is applied only
// if no newer Run started, Cancel() was not called and the Worker still exists. Older threads
// may still be running; they end on their own and their results are dropped.
class Worker {
 public:
  Worker();
  // Cancels and drops every pending result; does not wait (call WaitIdle from CloseModule).
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Starts `work(token)` on a new thread; `apply(result)` later runs on this thread. When
  // `work` throws, `fail(message)` runs instead (if given). Throws std::runtime_error when no
  // thread can be started.
  template <class Work, class Apply>
  void Run(Work work, Apply apply, std::function<void(const std::string&)> fail = nullptr) {
    using R = std::invoke_result_t<Work&, const CancelToken&>;
    Start(
        [work = std::move(work), apply = std::move(apply)](const CancelToken& token) mutable -> std::function<void()> {
          if constexpr (std::is_void_v<R>) {
            work(token);
            return [apply]() mutable { apply(); };
          } else {
            auto result = std::make_shared<R>(work(token));
            return [apply, result]() mutable { apply(std::move(*result)); };
          }
        },
        std::move(fail));
  }

  // Whether any thread started here is still running (the current one or an older one).
  bool Busy() const;
  // Asks the current work to stop and drops its result.
  void Cancel();
  // Waits until every thread started here has ended, at most `ms`; answers whether they did.
  // Messages sent to this thread's windows are still answered meanwhile, so a worker that
  // sends to a window cannot deadlock the wait.
  bool WaitIdle(DWORD ms);
  // The generation number of the current Run (0 before the first).
  unsigned Generation() const;

 private:
  void Start(detail::Job job, std::function<void(const std::string&)> fail);
  std::shared_ptr<detail::WorkerState> state_;
  std::unique_ptr<Window> sink_;  // message-only window on the owner's thread
  std::vector<HANDLE> threads_;
};

namespace detail {
struct JobThreadState;
}

// One long-lived thread that runs jobs in turn, for work a window asks for again and again (a
// look at another program four times a second): a thread per job would cost every library in
// the process a thread attach each time. A job not yet started is replaced by a newer one, so a
// stuck job never piles work up behind it; a result is applied on this thread only if no newer
// Run started, Cancel() was not called and the JobThread still exists. The thread holds a
// reference on its library and ends by itself once the JobThread is gone and the job it runs
// has returned: the host may free the library at once, and it really goes when the thread ends.
class JobThread {
 public:
  JobThread();
  ~JobThread();  // never waits for the running job
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  // Queues `work()`; `apply(result)` later runs on this thread. Throws std::runtime_error when
  // the thread cannot be started.
  template <class Work, class Apply>
  void Run(Work work, Apply apply) {
    using R = std::invoke_result_t<Work&>;
    Start([work = std::move(work), apply = std::move(apply)]() mutable -> std::function<void()> {
      if constexpr (std::is_void_v<R>) {
        work();
        return [apply]() mutable { apply(); };
      } else {
        auto result = std::make_shared<R>(work());
        return [apply, result]() mutable { apply(std::move(*result)); };
      }
    });
  }

  // A job runs or waits, or its result has not been applied yet.
  bool Busy() const;
  // Drops the waiting job and every result not yet applied.
  void Cancel();

 private:
  void Start(std::function<std::function<void()>()> job);
  std::shared_ptr<detail::JobThreadState> state_;
  std::unique_ptr<Window> sink_;
};

// Runs `work()` on a thread of its own and returns at once, for a call that may block on the
// outside world but whose end nobody waits for (closing a connection). The thread holds a
// reference on this library like a Worker's. Answers false when no thread could be started,
// in which case `work` has not run.
bool RunDetached(std::function<void()> work);

// Handed to a call run by RunPumping; Touch() tells the watchdog that the call is progressing.
class Progress {
 public:
  void Touch() { last_ = GetTickCount64(); }
  ULONGLONG Last() const { return last_.load(); }
  // True once the watchdog has given up on the call (on_stall has run).
  bool Stalled() const { return stalled_.load(); }

 private:
  friend bool RunPumping(const std::function<bool(Progress&)>&, DWORD, const std::function<void()>&);
  std::atomic<ULONGLONG> last_{GetTickCount64()};
  std::atomic<bool> stalled_{false};
};

// Runs a blocking `call` on a worker thread while this (UI) thread keeps dispatching its
// messages, and answers what the call answered. When `watchdog_ms` pass without the call
// touching its Progress, `on_stall()` runs on this thread (it should free the blocked call,
// e.g. by closing the session handle it waits on) and the answer is false. RunPumping returns
// only once the call has returned, so the call may use the caller's locals.
bool RunPumping(const std::function<bool(Progress&)>& call, DWORD watchdog_ms, const std::function<void()>& on_stall);

}  // namespace quarnel::win
