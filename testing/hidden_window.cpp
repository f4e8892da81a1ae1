#include "testing/hidden_window.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/fake_winamp.h"
#include "testing/pump.h"

namespace quarnel::testing {

namespace {
thread_local TimerCount* g_current = nullptr;
}

std::vector<HideWay> HideWays(HWND slot, HWND window) {
  return {
      {"slot hidden", [=] { ShowWindow(slot, SW_HIDE); }, [=] { ShowWindow(slot, SW_SHOWNOACTIVATE); }},
      {"window hidden", [=] { ShowWindow(window, SW_HIDE); }, [=] { ShowWindow(window, SW_SHOWNOACTIVATE); }},
      {"slot minimised", [=] { ShowWindow(slot, SW_MINIMIZE); }, [=] { ShowWindow(slot, SW_RESTORE); }},
  };
}

TimerCount::TimerCount(HWND window) : window_(window), previous_(g_current) {
  g_current = this;
  hook_ = SetWindowsHookExW(WH_GETMESSAGE, &TimerCount::Hook, nullptr, GetCurrentThreadId());
}

TimerCount::~TimerCount() {
  if (hook_) UnhookWindowsHookEx(hook_);
  g_current = previous_;
}

void ExpectRestsWhileHidden(HWND slot, HWND window, FakeWinamp& player, int ticks) {
  const std::string asked = "WM_USER 0 105";  // the position, asked at every watch
  for (const HideWay& way : HideWays(slot, window)) {
    ASSERT_TRUE(player.WaitForLine(asked)) << way.name;
    way.hide();
    TimerCount timers(window);
    // A tick may still be on its way: the quiet is measured once it has passed.
    PumpUntil([&] { return timers.Count() > 0; }, 400);
    timers.Reset();
    const int before = player.Count(asked);
    PumpFor(1000);
    EXPECT_EQ(timers.Count(), 0) << way.name;
    EXPECT_EQ(player.Count(asked), before) << way.name;
    way.show();
    player.ClearLog();
    EXPECT_TRUE(player.WaitForLine(asked, 2000)) << way.name << ": asks again";
    EXPECT_TRUE(PumpUntil([&] { return timers.Count() >= ticks; }, 2000)) << way.name << ": ticks again";
  }
}

LRESULT CALLBACK TimerCount::Hook(int code, WPARAM wp, LPARAM lp) {
  const auto* msg = reinterpret_cast<const MSG*>(lp);
  // Counted when taken out of the queue; a peek that leaves it there does not count.
  for (TimerCount* c = g_current; code == HC_ACTION && wp == PM_REMOVE && c; c = c->previous_)
    if (msg->message == WM_TIMER && msg->hwnd == c->window_) ++c->count_;
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace quarnel::testing
