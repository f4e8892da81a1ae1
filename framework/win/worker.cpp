#include "win/worker.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "core/handles.h"
#include "win/window.h"

namespace quarnel::win {
namespace detail {

// Shared between the Worker and its threads; outlives the Worker while a thread still runs.
struct WorkerState {
  std::mutex mutex;
  HWND sink = nullptr;  // null once the Worker is gone: nothing is posted any more
  unsigned generation = 0;
  std::shared_ptr<std::atomic<bool>> cancel;  // the current Run's flag
  std::deque<std::pair<unsigned, std::function<void()>>> ready;
  std::atomic<int> running{0};
};

}  // namespace detail

namespace {

constexpr UINT kResultReady = WM_APP + 1;

// The message-only window that receives "a result is waiting" on the owner's thread.
class ResultSink : public Window {
 public:
  explicit ResultSink(std::function<void()> on_ready) : on_ready_(std::move(on_ready)) {
    WindowSpec spec;
    spec.class_name = "QuarnelWorkerSink";
    spec.style = 0;
    spec.parent = HWND_MESSAGE;
    Create(spec);
    if (!hwnd()) throw std::runtime_error("worker window not created");
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg != kResultReady) return Window::HandleMessage(msg, wp, lp);
    on_ready_();
    return 0;
  }

 private:
  std::function<void()> on_ready_;
};

void ApplyReady(const std::weak_ptr<detail::WorkerState>& weak) {
  auto state = weak.lock();
  if (!state) return;
  std::vector<std::function<void()>> current;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    for (auto& [generation, apply] : state->ready)
      if (generation == state->generation && !state->cancel->load()) current.push_back(std::move(apply));
    state->ready.clear();
  }
  // Applied outside the lock: an apply may well start the next Run.
  for (auto& apply : current) apply();
}

struct ThreadJob {
  std::shared_ptr<detail::WorkerState> state;
  unsigned generation;
  std::shared_ptr<std::atomic<bool>> cancel;
  detail::Job job;
  std::function<void(const std::string&)> fail;
  HMODULE module;
};

void Deliver(ThreadJob& t, std::function<void()> apply) {
  std::lock_guard<std::mutex> lock(t.state->mutex);
  if (!t.state->sink || t.generation != t.state->generation || t.cancel->load()) return;
  t.state->ready.emplace_back(t.generation, std::move(apply));
  // Posted under the lock: the Worker cannot go (and its window with it) between check and post.
  PostMessageW(t.state->sink, kResultReady, 0, 0);
}

DWORD WINAPI WorkerThread(LPVOID param) {
  HMODULE module;
  {
    std::unique_ptr<ThreadJob> t(static_cast<ThreadJob*>(param));
    module = t->module;
    CancelToken token(t->cancel);
    try {
      Deliver(*t, t->job(token));
    } catch (const std::exception& e) {
      if (t->fail) Deliver(*t, [fail = t->fail, what = std::string(e.what())] { fail(what); });
    } catch (...) {
      if (t->fail) Deliver(*t, [fail = t->fail] { fail("unknown failure"); });
    }
    --t->state->running;
    // Everything the job held (its closures live in this module) is destroyed here, before
    // the module reference goes.
  }
  FreeLibraryAndExitThread(module, 0);
}

HMODULE ReferenceThisModule() {
  HMODULE self = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&WorkerThread), &self))
    throw std::runtime_error("no module reference for the worker");
  return self;
}

struct DetachedStart {
  std::function<void()> work;
  HMODULE module;
};

DWORD WINAPI DetachedThread(LPVOID param) {
  HMODULE module;
  {
    std::unique_ptr<DetachedStart> start(static_cast<DetachedStart*>(param));
    module = start->module;
    try {
      start->work();
    } catch (...) {
      // Nobody waits for this call, so nobody can be told it failed.
    }
  }
  FreeLibraryAndExitThread(module, 0);
}

}  // namespace

Worker::Worker() : state_(std::make_shared<detail::WorkerState>()) {
  state_->cancel = std::make_shared<std::atomic<bool>>(false);
  sink_ = std::make_unique<ResultSink>([weak = std::weak_ptr<detail::WorkerState>(state_)] { ApplyReady(weak); });
  state_->sink = sink_->hwnd();
}

Worker::~Worker() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->cancel->store(true);
    state_->sink = nullptr;
    state_->ready.clear();
  }
  sink_.reset();
  for (HANDLE h : threads_) CloseHandle(h);
}

void Worker::Start(detail::Job job, std::function<void(const std::string&)> fail) {
  // Ended threads' handles are let go here, so a long-lived Worker keeps only live ones.
  threads_.erase(std::remove_if(threads_.begin(), threads_.end(),
                                [](HANDLE h) {
                                  if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) return false;
                                  CloseHandle(h);
                                  return true;
                                }),
                 threads_.end());
  auto t = std::make_unique<ThreadJob>();
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->cancel->store(true);  // the previous Run is no longer wanted
    state_->cancel = std::make_shared<std::atomic<bool>>(false);
    t->generation = ++state_->generation;
    t->cancel = state_->cancel;
  }
  t->state = state_;
  t->job = std::move(job);
  t->fail = std::move(fail);
  t->module = ReferenceThisModule();
  ++state_->running;
  HANDLE thread = CreateThread(nullptr, 0, &WorkerThread, t.get(), 0, nullptr);
  if (!thread) {
    --state_->running;
    FreeLibrary(t->module);
    throw std::runtime_error("worker thread not started");
  }
  t.release();
  threads_.push_back(thread);
}

bool Worker::Busy() const { return state_->running.load() > 0; }

void Worker::Cancel() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->cancel->store(true);
  state_->ready.clear();
}

unsigned Worker::Generation() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->generation;
}

bool Worker::WaitIdle(DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    if (!Busy()) break;
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    // Waits for the next ended thread (64 at most per wait; a few are the rule) or a message
    // sent to this thread, which is answered without dispatching anything posted.
    const DWORD count = DWORD(std::min<std::size_t>(threads_.size(), MAXIMUM_WAIT_OBJECTS - 1));
    std::vector<HANDLE> live(threads_.begin(), threads_.begin() + count);
    const DWORD r =
        MsgWaitForMultipleObjects(count, live.data(), TRUE, DWORD(std::min<ULONGLONG>(end - now, 50)), QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0 + count) {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  }
  return true;
}

namespace {

struct PumpedCall {
  const std::function<bool(Progress&)>* call;
  Progress* progress;
  bool answer;
  HMODULE module;
};

DWORD WINAPI PumpedThread(LPVOID param) {
  auto* s = static_cast<PumpedCall*>(param);
  HMODULE module = s->module;
  try {
    s->answer = (*s->call)(*s->progress);
  } catch (...) {
    s->answer = false;
  }
  // `s` lives on the waiting thread's stack, which returns only after this thread has ended.
  FreeLibraryAndExitThread(module, 0);
}

}  // namespace

bool RunPumping(const std::function<bool(Progress&)>& call, DWORD watchdog_ms, const std::function<void()>& on_stall) {
  Progress progress;
  PumpedCall shared{&call, &progress, false, ReferenceThisModule()};
  HANDLE thread = CreateThread(nullptr, 0, &PumpedThread, &shared, 0, nullptr);
  if (!thread) {
    FreeLibrary(shared.module);
    throw std::runtime_error("worker thread not started");
  }
  bool quit = false;
  int quit_code = 0;
  for (;;) {
    const DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, 20, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quit_code = int(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (!progress.Stalled() && GetTickCount64() - progress.Last() >= watchdog_ms) {
      progress.stalled_ = true;
      if (on_stall) on_stall();
    }
  }
  CloseHandle(thread);
  // A quit that arrived meanwhile belongs to the outer loop.
  if (quit) PostQuitMessage(quit_code);
  return shared.answer && !progress.Stalled();
}

// ---- JobThread ----------------------------------------------------------------------------

namespace detail {

struct JobThreadState {
  std::mutex mutex;
  KernelHandle wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};  // a job waits, or the owner went
  HWND sink = nullptr;  // null once the JobThread is gone: the thread then ends
  unsigned generation = 0;  // of the newest Run (a Cancel counts as one)
  std::function<std::function<void()>()> waiting;
  bool running = false;
  bool started = false;
  std::vector<std::pair<unsigned, std::function<void()>>> ready;
};

}  // namespace detail

namespace {

struct JobLoopStart {
  std::shared_ptr<detail::JobThreadState> state;
  HMODULE module;
};

DWORD WINAPI JobLoop(LPVOID param) {
  HMODULE module;
  {
    std::unique_ptr<JobLoopStart> start(static_cast<JobLoopStart*>(param));
    module = start->module;
    detail::JobThreadState& s = *start->state;
    for (;;) {
      std::function<std::function<void()>()> job;
      unsigned generation = 0;
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.sink) break;
        if (s.waiting) {
          job = std::move(s.waiting);
          s.waiting = nullptr;
          generation = s.generation;
          s.running = true;
        }
      }
      if (!job) {
        WaitForSingleObject(s.wake.get(), INFINITE);
        continue;
      }
      std::function<void()> apply;
      try {
        apply = job();
      } catch (...) {
        // A job that fails has nothing to show; the next one is asked for as usual.
      }
      job = nullptr;
      std::lock_guard<std::mutex> lock(s.mutex);
      s.running = false;
      if (apply && s.sink && generation == s.generation) {
        s.ready.emplace_back(generation, std::move(apply));
        PostMessageW(s.sink, kResultReady, 0, 0);
      }
    }
    // What the state still holds (closures of this module) goes here if this thread is its last
    // holder, before the module reference does.
  }
  FreeLibraryAndExitThread(module, 0);
}

void ApplyJobResults(const std::weak_ptr<detail::JobThreadState>& weak) {
  auto state = weak.lock();
  if (!state) return;
  std::vector<std::function<void()>> current;
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    for (auto& [generation, apply] : state->ready)
      if (generation == state->generation) current.push_back(std::move(apply));
    state->ready.clear();
  }
  for (auto& apply : current) apply();
}

}  // namespace

JobThread::JobThread() : state_(std::make_shared<detail::JobThreadState>()) {
  if (!state_->wake) throw std::runtime_error("job thread event not created");
  sink_ = std::make_unique<ResultSink>(
      [weak = std::weak_ptr<detail::JobThreadState>(state_)] { ApplyJobResults(weak); });
  state_->sink = sink_->hwnd();
}

JobThread::~JobThread() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->sink = nullptr;
    state_->waiting = nullptr;
    state_->ready.clear();
  }
  SetEvent(state_->wake.get());
  sink_.reset();
}

void JobThread::Start(std::function<std::function<void()>()> job) {
  bool start_thread = false;
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    ++state_->generation;
    state_->waiting = std::move(job);
    start_thread = !state_->started;
    state_->started = true;
  }
  if (start_thread) {
    auto start = std::make_unique<JobLoopStart>(JobLoopStart{state_, ReferenceThisModule()});
    KernelHandle thread(CreateThread(nullptr, 0, &JobLoop, start.get(), 0, nullptr));
    if (!thread) {
      FreeLibrary(start->module);
      std::lock_guard<std::mutex> lock(state_->mutex);
      state_->started = false;
      state_->waiting = nullptr;
      throw std::runtime_error("job thread not started");
    }
    start.release();
  }
  SetEvent(state_->wake.get());
}

bool RunDetached(std::function<void()> work) {
  auto start = std::make_unique<DetachedStart>(DetachedStart{std::move(work), nullptr});
  try {
    start->module = ReferenceThisModule();
  } catch (const std::runtime_error&) {
    return false;
  }
  KernelHandle thread(CreateThread(nullptr, 0, &DetachedThread, start.get(), 0, nullptr));
  if (!thread) {
    FreeLibrary(start->module);
    return false;
  }
  start.release();
  return true;
}

bool JobThread::Busy() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->running || state_->waiting || !state_->ready.empty();
}

void JobThread::Cancel() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  ++state_->generation;
  state_->waiting = nullptr;
  state_->ready.clear();
}

}  // namespace quarnel::win
