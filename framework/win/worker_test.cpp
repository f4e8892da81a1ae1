#include "win/worker.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "testing/paths.h"
#include "testing/pump.h"
#include "win/module.h"

using quarnel::testing::BinPath;
using quarnel::testing::PumpFor;
using quarnel::testing::PumpUntil;
namespace win = quarnel::win;

namespace {

// An event handle closed with the object.
struct Event {
  Event() : h(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() { CloseHandle(h); }
  void Set() const { SetEvent(h); }
  HANDLE h;
};

// The probe library loaded the way a host loads a plug-in.
class WorkerProbe : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA(BinPath("worker_probe.dll").c_str());
    ASSERT_NE(module_, nullptr);
    Start = win::GetProc<void (*)(int, HANDLE, BOOL)>(module_, "ProbeStart");
    Cancel = win::GetProc<void (*)()>(module_, "ProbeCancel");
    Busy = win::GetProc<BOOL (*)()>(module_, "ProbeBusy");
    Count = win::GetProc<int (*)()>(module_, "ProbeAppliedCount");
    Applied = win::GetProc<int (*)(int)>(module_, "ProbeApplied");
    Close = win::GetProc<BOOL (*)(DWORD)>(module_, "ProbeClose");
  }
  void TearDown() override {
    if (module_) {
      Close(5000);
      FreeLibrary(module_);
    }
  }
  // Unloads as the host does after CloseModule; answers whether the library is really gone
  // once its threads have ended.
  bool Unload() {
    FreeLibrary(module_);
    module_ = nullptr;
    return PumpUntil([] { return GetModuleHandleA("worker_probe.dll") == nullptr; }, 5000);
  }
  // Unloads as the host does while a thread of the library still runs: the library stays until
  // `release` lets the thread end, and goes once it has.
  void ExpectUnloadWaitsFor(const Event& release, const char* thread) {
    FreeLibrary(module_);
    module_ = nullptr;
    PumpFor(50);
    EXPECT_NE(GetModuleHandleA("worker_probe.dll"), nullptr) << "unloaded under " << thread;
    release.Set();
    EXPECT_TRUE(PumpUntil([] { return GetModuleHandleA("worker_probe.dll") == nullptr; }, 5000));
  }
  HMODULE module_ = nullptr;
  void (*Start)(int, HANDLE, BOOL) = nullptr;
  void (*Cancel)() = nullptr;
  BOOL (*Busy)() = nullptr;
  int (*Count)() = nullptr;
  int (*Applied)(int) = nullptr;
  BOOL (*Close)(DWORD) = nullptr;
};

TEST_F(WorkerProbe, OnlyTheNewestRunIsAppliedAndAStaleResultArrivingLateIsDropped) {
  Event first, second;
  Start(1, first.h, FALSE);
  Start(2, second.h, FALSE);
  second.Set();
  ASSERT_TRUE(PumpUntil([&] { return Count() == 1; }));
  EXPECT_EQ(Applied(0), 2);
  first.Set();
  ASSERT_TRUE(PumpUntil([&] { return !Busy(); }));
  PumpFor(50);  // a late post would arrive now
  EXPECT_EQ(Count(), 1) << "the older run's result came back after the newer one";
}

TEST_F(WorkerProbe, ACancelledRunAppliesNothing) {
  Event release;
  Start(7, release.h, FALSE);
  Cancel();
  release.Set();
  ASSERT_TRUE(PumpUntil([&] { return !Busy(); }));
  PumpFor(50);
  EXPECT_EQ(Count(), 0);
}

TEST_F(WorkerProbe, ClosedAndUnloadedInTheMiddleOfWorkTheLibraryStaysUntilTheThreadEnds) {
  Event release;
  Start(3, release.h, FALSE);  // ignores the cancel: the close cannot wait it out
  EXPECT_FALSE(Close(50)) << "the bounded wait must give up on work that does not stop";
  // The thread ends in the library's code, drops the result for the window that is gone and
  // lets the library go.
  ExpectUnloadWaitsFor(release, "a running thread");
}

TEST_F(WorkerProbe, CloseWaitsForWorkThatHonoursTheCancelThenTheLibraryUnloadsAtOnce) {
  Event never;
  Start(4, never.h, TRUE);
  Start(5, never.h, TRUE);
  ASSERT_TRUE(Busy());
  EXPECT_TRUE(Close(5000));
  EXPECT_TRUE(Unload());
}

TEST_F(WorkerProbe, ADetachedCallReturnsAtOnceAndKeepsItsLibraryUntilItEnds) {
  Event release;
  const auto detached = win::GetProc<BOOL (*)(HANDLE)>(module_, "ProbeDetached");
  const ULONGLONG start = GetTickCount64();
  ASSERT_TRUE(detached(release.h));
  EXPECT_LT(GetTickCount64() - start, 1000u);
  Close(0);
  ExpectUnloadWaitsFor(release, "a detached call");
}

// A window of this thread that counts what reaches it while RunPumping waits.
struct Counter {
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_APP) ++count;
    return DefWindowProcW(h, m, w, l);
  }
  Counter() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WorkerTestCounter";
    RegisterClassW(&wc);
    hwnd = CreateWindowW(L"WorkerTestCounter", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }
  ~Counter() { DestroyWindow(hwnd); }
  HWND hwnd;
  static inline std::atomic<int> count{0};
};

TEST(RunPumping, TheUiThreadKeepsDispatchingAndAStalledCallIsFreedByTheWatchdog) {
  Counter counter;
  Counter::count = 0;
  Event unblock;
  bool stalled = false;
  const ULONGLONG start = GetTickCount64();
  const bool ok = win::RunPumping(
      [&](win::Progress&) {
        PostMessageW(counter.hwnd, WM_APP, 0, 0);
        WaitForSingleObject(unblock.h, 30000);  // a call blocked on the network
        return true;
      },
      300,
      [&] {
        stalled = true;
        unblock.Set();  // what closing the session handle does to a blocked call
      });
  EXPECT_FALSE(ok) << "a call the watchdog gave up on answers failure";
  EXPECT_TRUE(stalled);
  EXPECT_EQ(Counter::count.load(), 1) << "the posted message was not dispatched while waiting";
  EXPECT_LT(GetTickCount64() - start, 10000u);
}

TEST(RunPumping, ACallThatKeepsReportingProgressOutlastsTheWatchdog) {
  bool stalled = false;
  int steps = 0;
  const bool ok = win::RunPumping(
      [&](win::Progress& progress) {
        for (; steps < 12; ++steps) {
          Sleep(50);  // one chunk of a slow transfer
          progress.Touch();
        }
        return true;
      },
      200, [&] { stalled = true; });
  EXPECT_TRUE(ok);
  EXPECT_FALSE(stalled);
  EXPECT_EQ(steps, 12);
}

TEST(RunPumping, AFailingOrThrowingCallAnswersFalse) {
  EXPECT_FALSE(win::RunPumping([](win::Progress&) { return false; }, 1000, nullptr));
  EXPECT_FALSE(win::RunPumping([](win::Progress&) -> bool { throw std::runtime_error("lost"); }, 1000, nullptr));
}

}  // namespace
