// The colour reference through its real DLL in a real slot.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/color_text.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/paths.h"
#include "testing/service_host_process.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::testing;

// Index i of these keys, of every Six and of kSwatchCentres refers to the same scheme colour.
const char* const kKeys[] = {"ThrobberBack", "ThrobberDark", "ThrobberLight",
                             "WorkareaBack", "WorkareaDark", "WorkareaLight"};
using Six = std::vector<COLORREF>;

void StoreScheme(const Six& colours) {
  // The list must hold at least six colours; each one is written as a colour literal under
  // ColorScheme.
  for (int i = 0; i < 6; ++i) SaveSettingA("ColorScheme", kKeys[i], quarnel::ColorToLiteral(colours[i]).c_str());
}

// Where each swatch's fill shows, in ColorScheme order.
const POINT kSwatchCentres[] = {{76, 4}, {76, 14}, {76, 24}, {172, 4}, {172, 14}, {172, 24}};

// A slot that records the bar-update requests it gets, with the plug-in window's width at the time.
class RecordingSlot : public FakeSlot {
 public:
  RecordingSlot() {
    // Proc is static and reaches the slot only through self_, so just one RecordingSlot can record
    // at a time.
    self_ = this;
    old_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingSlot::Proc)));
  }
  // The original window procedure goes back before the slot window is destroyed.
  ~RecordingSlot() { SetWindowLongPtrA(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_)); }
  std::vector<std::pair<HWND, int>> updates;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // The message is registered by name, so it gets the same number the plug-in gets when it sends
    // its update request.
    static const UINT update = RegisterWindowMessageA(quarnel::kBarUpdateMessageName);
    if (msg == update) {
      // The plug-in window comes in wParam, and its width is read while the request is handled, so
      // the record shows the width after the resize.
      HWND w = reinterpret_cast<HWND>(wp);
      RECT r;
      GetClientRect(w, &r);
      self_->updates.push_back({w, r.right});
      return 0;
    }
    // Every other message goes on to the slot's own procedure.
    return CallWindowProcA(self_->old_, h, msg, wp, lp);
  }
  static inline RecordingSlot* self_ = nullptr;
  WNDPROC old_;
};

class Tintchart : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsModule("ColorScheme");
    // The first scheme is stored before every test, so the DLL reads it when the window starts.
    StoreScheme(first);
  }
  void TearDown() override {
    chart.CloseModule();
    ClearSettingsModule("ColorScheme");
  }
  // Besides the swatch centres, this checks the background at (195, 14), right of the swatch
  // column that ends at x 185. It also checks the raised bevel of the first 25 by 8 swatch:
  // highlight at its top-left (64, 0) and shadow at its bottom-right (88, 7).
  void ExpectShows(HWND w, const Six& colours) {
    WindowPixels px(w);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(px.At(kSwatchCentres[i].x, kSwatchCentres[i].y), colours[i]) << kKeys[i] << " swatch";
    EXPECT_EQ(px.At(195, 14), colours[3]) << "window background is WorkareaBack";
    EXPECT_EQ(px.At(64, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "swatches are plain raised panels";
    EXPECT_EQ(px.At(88, 7), GetSysColor(COLOR_BTNSHADOW));
  }

  // Each colour in both schemes is distinct, so a wrong swatch shows up under its own key.
  const Six first{RGB(200, 40, 40), RGB(100, 20, 20), RGB(250, 150, 150),
                  RGB(40, 160, 40), RGB(20, 80, 20),  RGB(150, 250, 150)};
  const Six second{RGB(40, 40, 200), RGB(20, 20, 100), RGB(150, 150, 250),
                   RGB(160, 160, 40), RGB(80, 80, 20), RGB(250, 250, 150)};
  PluginLibrary chart{"tintchart.dll"};
};

TEST_F(Tintchart, ModuleContractAndWidthReportedToTheBar) {
  EXPECT_EQ(chart.Call("StartModule"), 0);
  EXPECT_FALSE(chart.Exports("StartSettings"));
  EXPECT_FALSE(chart.Exports("StartSettingsEx"));

  RecordingSlot first_slot;
  FakeSlot second_slot(0, 100);
  ContractChecks checks;
  checks.client = {200, 29};  // made 200 wide whatever the design
  checks.log_module = "tintchart";
  checks.after_first_start = [&](HWND w) {
    // The first start must send exactly one update request, naming the plug-in window at 200
    // pixels wide.
    ASSERT_EQ(first_slot.updates.size(), 1u);
    EXPECT_EQ(first_slot.updates[0].first, w);
    EXPECT_EQ(first_slot.updates[0].second, 200);
  };
  ExpectModuleContract(chart, first_slot.hwnd(), second_slot.hwnd(), checks);
}

TEST_F(Tintchart, SwatchesShowTheSchemeAndFollowRecycle) {
  FakeSlot slot;
  HWND w = chart.StartModuleEx(slot.hwnd());
  ASSERT_NE(w, nullptr);
  PumpFor(80);
  ExpectShows(w, first);
  // The names stand left of their swatches.
  WindowPixels px(w);
  // This counts the pixels in the 52 by 29 area of the Throbber names that differ from the
  // background.
  int ink = 0;
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 52; ++x) ink += px.At(x, y) != first[3];
  EXPECT_GT(ink, 60) << "Throbber names drawn";

  StoreScheme(second);
  PumpFor(50);
  // A stored scheme alone changes nothing on screen; the swatch keeps the old colour until
  // Recycle.
  EXPECT_EQ(WindowPixels(w).At(kSwatchCentres[0].x, kSwatchCentres[0].y), first[0]) << "only Recycle re-reads";
  chart.Recycle();
  PumpFor(80);
  ExpectShows(w, second);
}

TEST_F(Tintchart, HeightIsLimitedTo63) {
  FakeSlot slot(0, 0, 400, 100);
  HWND w = chart.StartModuleEx(slot.hwnd());
  // A height of 90 is clamped to 63, while 40 below it passes through as asked.
  MoveWindow(w, 0, 0, 200, 90, TRUE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.bottom - r.top, 63);
  MoveWindow(w, 0, 0, 200, 40, TRUE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.bottom - r.top, 40);
}

// Opens the window's pop-up menu and picks its first item from a second thread, as a user would.
std::string PickFirstMenuItem(HWND owner) {
  // This flag stops the picker's polling once the main thread has stopped waiting.
  std::atomic<bool> done{false};
  std::string caption;
  std::thread picker([&] {
    // The picker polls up to 500 times, 10 ms apart, for the standard menu window class "#32768".
    for (int i = 0; i < 500 && !done; ++i) {
      HWND menu = FindWindowA("#32768", nullptr);
      if (menu && IsWindowVisible(menu)) {
        // MN_GETHMENU gives the menu handle behind the menu window, so the first item's caption
        // can be read.
        HMENU h = reinterpret_cast<HMENU>(SendMessageA(menu, MN_GETHMENU, 0, 0));
        char buf[64] = "";
        if (h) GetMenuStringA(h, 0, buf, sizeof buf, MF_BYPOSITION);
        caption = buf;
        // Down highlights the first item and Return chooses it.
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
        return;
      }
      Sleep(10);  // polling another thread's window, not waiting for an outcome
    }
  });
  RECT r;
  GetWindowRect(owner, &r);
  // The menu's modal loop runs on this thread inside the pumping below, which is why the key
  // presses come from the picker thread.
  PostMessageA(owner, WM_CONTEXTMENU, WPARAM(owner), MAKELPARAM(r.left + 10, r.top + 10));
  PumpFor(1);
  PumpUntil([&] { return !caption.empty(); }, 5000);
  // The flag is set even after a timeout, so join never waits for the full polling run.
  done = true;
  picker.join();
  return caption;
}

BOOL CALLBACK MatchAbout(HWND h, LPARAM lp) {
  char buf[64] = "";
  GetWindowTextA(h, buf, sizeof buf);
  // EnumThreadWindows visits every window, and the last match is kept; returning TRUE keeps the
  // enumeration going.
  if (std::string(buf) == "About tintchart") *reinterpret_cast<HWND*>(lp) = h;
  return TRUE;
}

HWND FindAbout() {
  HWND found = nullptr;
  // Only this thread's windows are searched, because the DLL creates its windows on the thread
  // that started it.
  EnumThreadWindows(GetCurrentThreadId(), MatchAbout, reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST_F(Tintchart, AboutOpensOnceFromTheMenuAndClosesWithTheModule) {
  FakeSlot slot;
  HWND w = chart.StartModuleEx(slot.hwnd());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(FindAbout(), nullptr) << "created on first demand only";
  EXPECT_EQ(PickFirstMenuItem(w), "About..");
  ASSERT_TRUE(PumpUntil([] { return FindAbout() && IsWindowVisible(FindAbout()); }, 3000));
  HWND about = FindAbout();
  EXPECT_TRUE(GetWindowLongPtrA(about, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  SendMessageA(about, WM_CLOSE, 0, 0);
  // The close only hides the box, so its handle stays valid and can be checked again.
  EXPECT_FALSE(IsWindowVisible(about));
  EXPECT_EQ(PickFirstMenuItem(w), "About..");
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(about); }, 3000));
  EXPECT_EQ(FindAbout(), about) << "the same window again";
  chart.CloseModule();
  // After CloseModule the handle no longer names a window.
  EXPECT_FALSE(IsWindow(about));
}

// The bar host, when this build has it: the chart in a real bar, beside the clock.
class InTheBar : public Tintchart {
 protected:
  static HWND FindChild(HWND parent, const char* cls) {
    HWND found = nullptr;
    // The search is depth-first, stopping at the first child whose class name matches at any
    // depth.
    for (HWND c = GetWindow(parent, GW_CHILD); c && !found; c = GetWindow(c, GW_HWNDNEXT)) {
      char name[64] = "";
      GetClassNameA(c, name, sizeof name);
      found = std::string(name) == cls ? c : FindChild(c, cls);
    }
    return found;
  }
};

TEST_F(InTheBar, RunsBesideTheClockShowingTheScheme) {
  for (const char* needed : {"quarnbar.exe", "tickface.dll"})
    if (GetFileAttributesA(BinPath(needed).c_str()) == INVALID_FILE_ATTRIBUTES)
      GTEST_SKIP() << needed << " is not part of this build";
  TempDir tmp;
  // The list names the clock first and the chart second, one path per CRLF-ended line.
  WriteFile(tmp / "bar.lst", BinPath("tickface.dll") + "\r\n" + BinPath("tintchart.dll") + "\r\n");
  std::string command = "\"" + BinPath("quarnbar.exe");
  command += "\" /list \"" + (tmp / "bar.lst") + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // Only the process handle is needed, to wait for the bar to exit.
  CloseHandle(pi.hThread);

  HWND clock = nullptr, chart_window = nullptr, bar = nullptr;
  const bool up = PumpUntil([&] {
    for (HWND top : TopLevelWindowsOf(pi.dwProcessId)) {
      HWND c = FindChild(top, "TTickfaceMainWnd"), t = FindChild(top, "TTintchartMainWnd");
      // The bar is the top-level window that holds both plug-ins, and it is kept so that it can be
      // closed later.
      if (c && t) clock = c, chart_window = t, bar = top;
    }
    return chart_window && IsWindowVisible(chart_window);
  }, 15000);
  if (up) {
    PumpFor(300);  // the bar lays its slots out and paints
    RECT cr, tr;
    GetWindowRect(clock, &cr);
    GetWindowRect(chart_window, &tr);
    EXPECT_EQ(tr.right - tr.left, 200);
    EXPECT_GE(tr.left, cr.right) << "after the clock in the bar";
    EXPECT_EQ(tr.top, cr.top);
    // Screen pixels are read here, so the chart's screen position is added to each swatch centre.
    WindowPixels screen(GetDesktopWindow());
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(screen.At(tr.left + kSwatchCentres[i].x, tr.top + kSwatchCentres[i].y), first[i]) << kKeys[i];
    PostMessageA(bar, WM_CLOSE, 0, 0);
  }
  EXPECT_TRUE(up) << "both plug-ins in the bar";
  // The bar gets up to 10 s to exit after WM_CLOSE before it is ended with code 99.
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hProcess);
}

}  // namespace
