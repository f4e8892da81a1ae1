// The one window layer: what its users lean on without looking (notifications back to the
// child's object, taking over a control, failures logged instead of lost, wide captions from
// either kind of literal, closing that only hides).
#include "win/window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "win/failure_log.h"
#include "win/form.h"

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

}  // namespace
