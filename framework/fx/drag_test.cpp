// Dragging a borderless window by its title, with real mouse input through the system's own
// move loop.
#include "fx/drag.h"

#include <gtest/gtest.h>

#include <thread>

#include "testing/pump.h"

namespace {

using namespace quarnel::fx;
using quarnel::testing::PumpUntil;

const RECT kTitle{0, 0, 200, 20};

// A borderless top-level window at (100, 100). Its windowless title is the top 20 pixels when
// `windowless` is set; otherwise a child window covers them.
class DragWindowFixture : public ::testing::Test {
 protected:
  void Open(bool windowless, DragButtons buttons, DragBy how) {
    current = this;
    buttons_ = buttons;
    how_ = how;
    windowless_ = windowless;
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    wc.lpszClassName = "FxDragTestWindow";
    RegisterClassA(&wc);
    entered = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr,
                             nullptr, wc.hInstance, nullptr);
    if (!windowless) {
      title = CreateWindowExA(0, "STATIC", "Title", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0, 200, 20, window, nullptr,
                              wc.hInstance, nullptr);
      drag = std::make_unique<TitleDrag>(title, nullptr, buttons, how);
    }
    UpdateWindow(window);
  }
  void TearDown() override {
    if (mouse.joinable()) mouse.join();
    drag.reset();
    if (window) DestroyWindow(window);
    if (entered) CloseHandle(entered);
    current = nullptr;
  }

  static void Input(DWORD flags, int x = 0, int y = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
      in.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
      in.mi.dx = LONG(x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
      in.mi.dy = LONG(y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    }
    SendInput(1, &in, sizeof in);
  }

  // From a second thread, as a user's hand would: press over the title, wait until the system
  // runs its move loop, move by (dx, dy) and let go.
  void DragFrom(POINT start, int dx, int dy) {
    mouse = std::thread([=, this] {
      Input(MOUSEEVENTF_MOVE, start.x, start.y);
      Input(MOUSEEVENTF_LEFTDOWN);
      if (WaitForSingleObject(entered, 5000) == WAIT_OBJECT_0) {
        for (int i = 1; i <= 4; ++i) Input(MOUSEEVENTF_MOVE, start.x + dx * i / 4, start.y + dy * i / 4);
        // A hand rests before letting go: the loop has taken the last move before the release.
        const POINT target{100 + dx, 100 + dy};
        // Under load the move loop can miss a motion event. A hand at the end point trembles a
        // pixel and comes back: a move to where the pointer already is makes no motion at all.
        for (int i = 0; i < 500 && (Position().x != target.x || Position().y != target.y); ++i) {
          if (i % 10 == 9) {
            Input(MOUSEEVENTF_MOVE, start.x + dx + 1, start.y + dy);
            Input(MOUSEEVENTF_MOVE, start.x + dx, start.y + dy);
          }
          Sleep(10);
        }
      }
      Input(MOUSEEVENTF_LEFTUP);
    });
  }

  POINT Position() const {
    RECT r;
    GetWindowRect(window, &r);
    return {r.left, r.top};
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DragWindowFixture* self = current;
    if (self) {
      if (msg == WM_ENTERSIZEMOVE) SetEvent(self->entered);
      if (msg == WM_EXITSIZEMOVE) ++self->moves_ended;
      if (self->windowless_ && DragOnTitle(hwnd, kTitle, msg, lp, self->buttons_, self->how_)) return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }

  static inline DragWindowFixture* current = nullptr;
  HWND window = nullptr, title = nullptr;
  HANDLE entered = nullptr;
  std::unique_ptr<TitleDrag> drag;
  std::thread mouse;
  int moves_ended = 0;
  DragButtons buttons_ = DragButtons::LeftOnly;
  DragBy how_ = DragBy::SystemMove;
  bool windowless_ = false;
};

TEST_F(DragWindowFixture, TitleControlMovesItsWindowWithTheSystemMoveCommand) {
  Open(false, DragButtons::LeftOnly, DragBy::SystemMove);
  DragFrom({150, 110}, 40, 30);
  ASSERT_TRUE(PumpUntil([&] { return moves_ended > 0; }, 8000)) << "the system's move loop ran";
  EXPECT_EQ(Position().x, 140);
  EXPECT_EQ(Position().y, 130);
}

TEST_F(DragWindowFixture, WindowlessTitleMovesItsWindowWithACaptionHit) {
  Open(true, DragButtons::LeftOnly, DragBy::CaptionHit);
  DragFrom({120, 105}, -30, 50);
  ASSERT_TRUE(PumpUntil([&] { return moves_ended > 0; }, 8000));
  EXPECT_EQ(Position().x, 70);
  EXPECT_EQ(Position().y, 150);
}

TEST_F(DragWindowFixture, OnlyPressesOnTheTitleWithAnAllowedButtonStartAMove) {
  Open(true, DragButtons::LeftOnly, DragBy::SystemMove);
  EXPECT_FALSE(DragOnTitle(window, kTitle, WM_RBUTTONDOWN, MAKELPARAM(10, 10), DragButtons::LeftOnly));
  EXPECT_FALSE(DragOnTitle(window, kTitle, WM_LBUTTONDOWN, MAKELPARAM(10, 50), DragButtons::LeftOnly));
  EXPECT_FALSE(DragOnTitle(window, kTitle, WM_MOUSEMOVE, MAKELPARAM(10, 10), DragButtons::Any));
  EXPECT_EQ(moves_ended, 0);

  // Where any button may drag, a right press starts the move loop too; Escape ends it.
  buttons_ = DragButtons::Any;
  mouse = std::thread([this] {
    Input(MOUSEEVENTF_MOVE, 150, 105);
    Input(MOUSEEVENTF_RIGHTDOWN);
    WaitForSingleObject(entered, 5000);
    INPUT key[2]{};
    key[0].type = key[1].type = INPUT_KEYBOARD;
    key[0].ki.wVk = key[1].ki.wVk = VK_ESCAPE;
    key[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, key, sizeof key[0]);
    Input(MOUSEEVENTF_RIGHTUP);
  });
  ASSERT_TRUE(PumpUntil([&] { return moves_ended > 0; }, 8000));
}

}  // namespace
