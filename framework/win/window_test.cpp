// The one window layer: what its users lean on without looking (notifications back to the
// child's object, taking over a control, failures logged instead of lost, wide captions from
// either kind of literal, closing that only hides).
#include "win/window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/pixels.h"
#include "testing/pump.h"
#include "win/failure_log.h"
#include "win/form.h"
#include "win/gdi.h"

namespace {

using quarnel::win::Window;
using quarnel::win::WindowSpec;

constexpr UINT kThrow = WM_APP + 1;

class Host : public Window {
 public:
  explicit Host(const WindowSpec& spec) { Create(spec); }
  std::vector<UINT> seen;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_NOTIFY) seen.push_back(msg);
    if (msg == kThrow) throw std::runtime_error("boom");
    return Window::HandleMessage(msg, wp, lp);
  }
};

WindowSpec HostSpec() {
  WindowSpec spec;
  spec.class_name = "QuarnelLayerTestHost";  // a narrow literal, as the plug-ins write it
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.width = 200;
  spec.height = 100;
  return spec;
}

// An edit box taken over: it swallows one letter and answers one notification code.
class Filter : public Window {
 public:
  explicit Filter(HWND parent) {
    Attach(CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent,
                           reinterpret_cast<HMENU>(INT_PTR(7)), nullptr, nullptr));
  }
  int changes = 0;
  int notifications = 0;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_CHAR && wp == L'x') return 0;
    return Window::HandleMessage(msg, wp, lp);
  }
  bool OnCommandReflect(UINT code, LRESULT&) override {
    if (code != EN_CHANGE) return false;
    ++changes;
    return true;
  }
  bool OnNotifyReflect(NMHDR* hdr, LRESULT& result) override {
    if (hdr->code != NM_CLICK) return false;
    ++notifications;
    result = 42;
    return true;
  }
};

std::wstring Text(HWND w) {
  wchar_t buf[128] = L"";
  GetWindowTextW(w, buf, 128);
  return buf;
}

TEST(WindowLayer, ChildReportsReachTheChildsObjectFirst) {
  Host host(HostSpec());
  Filter filter(host.hwnd());
  ASSERT_NE(filter.hwnd(), nullptr);
  EXPECT_EQ(Window::FromHandle(host.hwnd()), &host);
  EXPECT_EQ(Window::FromHandle(filter.hwnd()), &filter);
  EXPECT_EQ(Window::FromHandle(GetDesktopWindow()), nullptr);

  // Typing goes through the object first, then the edit box's own procedure.
  for (wchar_t c : {L'a', L'x', L'b'}) SendMessageW(filter.hwnd(), WM_CHAR, c, 0);
  EXPECT_EQ(Text(filter.hwnd()), L"ab");
  EXPECT_EQ(filter.changes, 2) << "EN_CHANGE handed back to the edit box's object";

  NMHDR hdr{filter.hwnd(), 7, UINT(NM_CLICK)};
  EXPECT_EQ(SendMessageW(host.hwnd(), WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&hdr)), 42);
  EXPECT_EQ(filter.notifications, 1);
  EXPECT_TRUE(host.seen.empty()) << "the parent never saw what the child's object handled";

  // What the child's object leaves reaches the parent as usual.
  hdr.code = UINT(NM_DBLCLK);
  SendMessageW(host.hwnd(), WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&hdr));
  EXPECT_EQ(host.seen, std::vector<UINT>{WM_NOTIFY});
}

TEST(WindowLayer, TakenOverControlGoesWithItsObject) {
  Host host(HostSpec());
  HWND edit;
  {
    Filter filter(host.hwnd());
    edit = filter.hwnd();
    ASSERT_TRUE(IsWindow(edit));
  }
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(Window::FromHandle(edit), nullptr);
}

// The host may close a plug-in from a loop nested in one of its handlers (a box's): the windows
// freed there go at once, their objects only once that handler has returned to the system.
class Nested : public Window {
 public:
  Nested(bool& deleted, std::function<void()> inside) : deleted_(deleted), inside_(std::move(inside)) {
    Create(HostSpec());
  }
  ~Nested() override { deleted_ = true; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg != kThrow) return Window::HandleMessage(msg, wp, lp);
    inside_();
    after_ = hwnd();  // the object is still there to read
    return 1;
  }

 private:
  bool& deleted_;
  std::function<void()> inside_;
  HWND after_ = HWND(1);
};

TEST(WindowLayer, AWindowDisposedWhileAHandlerRunsKeepsItsObjectUntilTheHandlerReturns) {
  bool deleted = false, alive_inside = false, handle_gone_inside = false;
  std::unique_ptr<Window> held;
  held = std::make_unique<Nested>(deleted, [&] {
    const HWND h = held->hwnd();
    Window::Dispose(std::move(held));
    alive_inside = !deleted;
    handle_gone_inside = !IsWindow(h);
  });
  const HWND h = held->hwnd();
  EXPECT_EQ(SendMessageW(h, kThrow, 0, 0), 1);
  EXPECT_TRUE(alive_inside);
  EXPECT_TRUE(handle_gone_inside) << "the window went with the Dispose";
  EXPECT_TRUE(deleted) << "the object outlived the handler";

  // With no handler of the module running, the object goes at once.
  deleted = false;
  Window::Dispose(std::make_unique<Nested>(deleted, [] {}));
  EXPECT_TRUE(deleted);
}

TEST(WindowLayer, HandlerFailureIsLoggedAndAnsweredByDefault) {
  std::vector<std::string> lines;
  quarnel::win::SetFailureLog([&](const std::string& line) { lines.push_back(line); });
  Host host(HostSpec());
  EXPECT_EQ(SendMessageW(host.hwnd(), kThrow, 0, 0), 0);
  quarnel::win::SetFailureLog({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("boom"), std::string::npos) << lines[0];
  EXPECT_TRUE(IsWindow(host.hwnd())) << "the window lives on";
}

TEST(WindowLayer, WideCaptionsAndNarrowClassNames) {
  WindowSpec spec = HostSpec();
  spec.caption = L"Tolva \u0434\u043e\u043c \u00e9t\u00e9";
  Host wide(spec);
  EXPECT_EQ(Text(wide.hwnd()), L"Tolva \u0434\u043e\u043c \u00e9t\u00e9") << "no code page in between";
  EXPECT_EQ(FindWindowA("QuarnelLayerTestHost", nullptr), wide.hwnd());

  spec.caption = "zapproc settings";
  Host narrow(spec);
  char buf[64] = "";
  GetWindowTextA(narrow.hwnd(), buf, sizeof buf);
  EXPECT_STREQ(buf, "zapproc settings");
}

class Box : public quarnel::win::Form {
 public:
  explicit Box(bool hides) {
    Create(quarnel::win::CenteredToolWindow("QuarnelLayerTestBox", "Box", 120, 80));
    SetHideOnClose(hides);
  }
};

TEST(WindowLayer, ClosingOnlyHidesWhereTheFormSaysSo) {
  Box hides(true), closes(false);
  for (Box* b : {&hides, &closes}) {
    b->Show();
    SendMessageW(b->hwnd(), WM_CLOSE, 0, 0);
  }
  EXPECT_TRUE(IsWindow(hides.hwnd()));
  EXPECT_FALSE(IsWindowVisible(hides.hwnd()));
  EXPECT_FALSE(closes.IsCreated()) << "a form without the option closes as any window does";
}

// A windowless control that fills its bounds and counts its paints.
class Patch : public quarnel::win::GraphicControl {
 public:
  Patch(RECT r, COLORREF c) : color(c) { bounds = r; }
  COLORREF color;
  int paints = 0;
  void Paint(HDC dc) override {
    ++paints;
    quarnel::win::FillSolid(dc, bounds, color);
  }
};

class Patches : public quarnel::win::Form {
 public:
  Patches() {
    WindowSpec spec;
    spec.class_name = "QuarnelLayerTestPatches";
    spec.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    spec.x = 10;
    spec.y = 10;
    spec.width = 120;
    spec.height = 40;
    Create(spec);
    SetColor(RGB(0, 0, 0));
    for (Patch* p : {&left, &middle, &right}) AddGraphic(p);
  }
  Patch left{{0, 0, 40, 40}, RGB(255, 0, 0)}, middle{{40, 0, 80, 40}, RGB(0, 255, 0)},
      right{{80, 0, 120, 40}, RGB(0, 0, 255)};
};

// A control that changes repaints alone (a 50 Hz title strip must not redraw the whole form),
// and what the form shows stays whole: the others keep their pixels, and a print of the
// window (which asks for no area) still draws every control.
TEST(WindowLayer, FormRepaintsOnlyTheControlsInTheAreaAskedFor) {
  Patches form;
  form.Show();
  quarnel::testing::PumpFor(200);
  ASSERT_GT(form.left.paints, 0);
  const int left = form.left.paints, middle = form.middle.paints, right = form.right.paints;
  form.middle.color = RGB(255, 255, 0);
  form.middle.Invalidate();
  quarnel::testing::PumpFor(200);
  EXPECT_EQ(form.left.paints, left);
  EXPECT_EQ(form.right.paints, right);
  EXPECT_EQ(form.middle.paints, middle + 1);
  {
    quarnel::testing::WindowPixels shown(form.hwnd());
    EXPECT_EQ(shown.At(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(shown.At(60, 20), RGB(255, 255, 0));
    EXPECT_EQ(shown.At(100, 20), RGB(0, 0, 255));
  }
  quarnel::win::ScreenDC screen;
  quarnel::win::MemoryDC dc(screen);
  quarnel::win::Bitmap bitmap(CreateCompatibleBitmap(screen, 120, 40));
  quarnel::win::Selected chosen(dc, bitmap);
  SendMessageW(form.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(static_cast<HDC>(dc)), PRF_CLIENT);
  EXPECT_EQ(form.left.paints, left + 1);
  EXPECT_EQ(form.right.paints, right + 1);
  EXPECT_EQ(GetPixel(dc, 100, 20), RGB(0, 0, 255));
}

}  // namespace
