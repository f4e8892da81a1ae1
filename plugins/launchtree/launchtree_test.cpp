// The start button: its label as a table, and the real DLL in a slot that records what the bar
// hears, with a menu window of the test's own recording the start menu request.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "label_text.h"
#include "plugin/quarnapi.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "win/input_box.h"

namespace {

using namespace quarnel::testing;
using namespace launchtree;

TEST(StartLabel, JoinsTheShownPartsEachBetweenBlanksAndSizesTheButton) {
  const LabelClock clock{9, 5, 7, 3, 12};
  // c300 checks the cut to kCaptionLimit: it comes out as 255 characters, the same as c255.
  const std::string c255(255, 'c'), c300(300, 'c');
  const struct {
    LabelParts parts;
    std::string caption;
    const char *time_sep, *date_sep;
    std::string label;
  } cases[] = {
      {{true, true, true}, "Start", ":", "/", " Start  09:05:07  3/12 "},
      {{true, true, true}, "Start", ".", "-", " Start  09.05.07  3-12 "},
      {{false, true, false}, "Start", ":", "/", " 09:05:07 "},
      {{false, false, true}, "Start", ":", "/", " 3/12 "},
      {{true, false, false}, "", ":", "/", "  "},
      {{false, false, false}, "Start", ":", "/", ""},
      {{true, false, false}, c255, ":", "/", " " + c255 + " "},
      {{true, false, false}, c300, ":", "/", " " + c255 + " "},
  };
  for (const auto& c : cases) EXPECT_EQ(LabelText(c.parts, c.caption, clock, c.time_sep, c.date_sep), c.label);
  EXPECT_EQ(ButtonWidth(""), 10);
  EXPECT_EQ(ButtonWidth(" Start  09:05:07  3/12 "), 23 * 6 + 10);
  EXPECT_EQ(WindowWidth(10), 14);
  EXPECT_EQ(WindowWidth(148), 152);
  // 196 + 4 is exactly 200; with 197 the sum would be 201 and is capped.
  EXPECT_EQ(WindowWidth(196), 200);
  EXPECT_EQ(WindowWidth(197), 200);
  EXPECT_EQ(WindowWidth(1540), 200);
}

TEST(StartLabel, OnlyMinusOneShowsAPartWhileTheMenuTicksAnyNonZeroNumber) {
  const struct {
    const char* stored;
    bool shows, ticked;
  } cases[] = {{"-1", true, true}, {"1", false, true},  {"0", false, false},
               {"yes", false, true}, {"", false, true}, {"2", false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(ShowsInLabel(c.stored), c.shows) << c.stored;
    EXPECT_EQ(TickedInMenu(c.stored), c.ticked) << c.stored;
  }
}

// A bar slot that records each width the plug-in announces.
class RecordingSlot : public FakeSlot {
 public:
  RecordingSlot() {
    // Proc is static, so it reaches the single live instance through self_ after subclassing the
    // slot window.
    self_ = this;
    old_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  ~RecordingSlot() { SetWindowLongPtrA(hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old_)); }
  std::vector<int> widths;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // wParam is the plug-in window, and its client width at that moment is what gets recorded.
    static const UINT update = RegisterWindowMessageA(quarnel::kBarUpdateMessageName);
    if (msg == update) {
      RECT r;
      GetClientRect(reinterpret_cast<HWND>(wp), &r);
      self_->widths.push_back(r.right);
      return 0;
    }
    return CallWindowProcA(self_->old_, h, msg, wp, lp);
  }
  static inline RecordingSlot* self_ = nullptr;
  WNDPROC old_;
};

// The shell's menu window as the test plays it: records every request for the start menu.
class MenuWindow {
 public:
  MenuWindow() {
    static ATOM cls = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      // The class name and window name match kMenuWindowName, so the plug-in's send by name finds
      // this window.
      wc.lpszClassName = "QuarnMenuWMForm";
      return RegisterClassA(&wc);
    }();
    self_ = this;
    hwnd_ = CreateWindowExA(0, MAKEINTATOM(cls), "QuarnMenuWMForm", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  }
  ~MenuWindow() {
    DestroyWindow(hwnd_);
    self_ = nullptr;
  }
  std::vector<POINT> requests;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // 0x8211 matches kOpenStartMenu; the self_ check lets messages that arrive after destruction
    // fall through.
    if (msg == 0x8211 && self_) {
      self_->requests.push_back(POINT{LONG(wp), LONG(lp)});
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
  static inline MenuWindow* self_ = nullptr;
  HWND hwnd_;
};

std::vector<WORD> g_menu_keys;
// The popup menu runs its own modal loop, so keys are posted from a thread timer that fires inside
// it; the timer retries every 30 ms until the popup is visible, then kills itself.
void CALLBACK PressMenuKeys(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowA("#32768", nullptr);
  if (!popup || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, id);
  for (WORD k : g_menu_keys) PostMessageA(popup, WM_KEYDOWN, k, 0);
}

HMENU g_grabbed = nullptr;
void CALLBACK GrabMenu(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowA("#32768", nullptr);
  if (!popup || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, id);
  g_grabbed = reinterpret_cast<HMENU>(SendMessageA(popup, 0x01E1 /* MN_GETHMENU */, 0, 0));
  PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}

class Launchtree : public ::testing::Test {
 protected:
  // Settings are cleared before and after each test so no test sees another's stored values.
  void SetUp() override { ClearSettingsModule(kModule); }
  void TearDown() override {
    lib.CloseModule();
    ClearSettingsModule(kModule);
  }
  HWND Start() {
    main = lib.StartModuleEx(slot.hwnd());
    EXPECT_NE(main, nullptr);
    // The button is the main window's first child.
    button = GetWindow(main, GW_CHILD);
    return main;
  }
  // This reads the button's window text, which UpdateLabel sets alongside the caption.
  std::string Label() const {
    char text[512] = "";
    GetWindowTextA(button, text, sizeof text);
    return text;
  }
  int Width(HWND w) const {
    RECT r;
    GetClientRect(w, &r);
    return r.right;
  }
  void Menu(std::vector<WORD> keys) {
    g_menu_keys = std::move(keys);
    SetTimer(nullptr, 0, 30, PressMenuKeys);
    SetForegroundWindow(slot.hwnd());
    // SendMessage blocks until the menu closes, which is why the key timer is set first; the items
    // are Set Button Text, separator, Show Time, Show Date, Show Caption, and the separator is
    // skipped by arrow keys.
    SendMessageA(main, WM_CONTEXTMENU, WPARAM(main), MAKELPARAM(20, 20));
  }
  // Whether the menu's "Show ..." item at this position is ticked.
  bool Ticked(int position) {
    g_grabbed = nullptr;
    SetTimer(nullptr, 0, 30, GrabMenu);
    SendMessageA(main, WM_CONTEXTMENU, WPARAM(main), MAKELPARAM(20, 20));
    return g_grabbed && (GetMenuState(g_grabbed, UINT(position), MF_BYPOSITION) & MF_CHECKED);
  }
  void Click() {
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }

  static constexpr const char* kModule = "launchtree";
  PluginLibrary lib{"launchtree.dll"};
  RecordingSlot slot;
  HWND main = nullptr, button = nullptr;
};

TEST_F(Launchtree, ModuleContract) {
  EXPECT_EQ(lib.Call("StartModule"), 0);
  EXPECT_EQ(lib.Call("StartSettings"), 0);
  EXPECT_EQ(lib.Call("StartSettingsEx"), 0);
  FakeSlot second_slot(0, 100);
  ContractChecks checks;
  // 29 is the window's kHeight.
  checks.client = {0, 29};
  checks.log_module = "Plugin";
  ExpectModuleContract(lib, slot.hwnd(), second_slot.hwnd(), checks);
}

TEST_F(Launchtree, TheDefaultLabelCarriesCaptionTimeAndDateAndSizesTheWindow) {
  Start();
  const std::string label = Label();
  SYSTEMTIME t;
  GetLocalTime(&t);
  char sep[8] = ":", date_sep[8] = "/";
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, sep, sizeof sep);
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, date_sep, sizeof date_sep);
  std::string date = " ";  // one piece at a time keeps GCC 12's -Wrestrict quiet
  date += std::to_string(t.wDay);
  date += date_sep;
  date += std::to_string(t.wMonth);
  date += ' ';
  // The 7 is " Start " and the 10 is " hh:mm:ss "; this assumes a one-character time separator.
  ASSERT_EQ(label.size(), 7 + 10 + date.size()) << label;
  EXPECT_EQ(label.substr(0, 8), " Start  ");
  // Index 10 comes after " Start " (0 to 6), a blank (7) and the hour (8 to 9).
  EXPECT_EQ(label.substr(10, 1), sep);
  EXPECT_EQ(label.substr(17), date);
  EXPECT_EQ(Width(button), int(label.size()) * 6 + 10);
  EXPECT_EQ(Width(main), Width(button) + 4);
  ASSERT_FALSE(slot.widths.empty()) << "the bar hears the width";
  EXPECT_EQ(slot.widths.back(), Width(main));
  // The time moves on by itself.
  EXPECT_TRUE(PumpUntil([&] { return Label() != label; }, 3000));
}

TEST_F(Launchtree, AStoredOneTicksTheItemButOnlyMinusOneShowsThePart) {
  SetRawSetting(kModule, "ShowTime", "1");
  SetRawSetting(kModule, "ShowDate", "0");
  SetRawSetting(kModule, "ShowCaption", "-1");
  Start();
  EXPECT_EQ(Label(), " Start ");
  // " Start " gives 7 * 6 + 10 = 52 for the button, plus 4 for the window.
  EXPECT_EQ(Width(main), 7 * 6 + 10 + 4);
  EXPECT_TRUE(Ticked(2)) << "Show Time";
  EXPECT_FALSE(Ticked(3)) << "Show Date";

  // Toggling twice stores "-1" and shows the time; the bar hears each new width.
  slot.widths.clear();
  // Two downs reach Show Time; its "1" was ticked, so this unticks it and stores "0".
  Menu({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(RawSetting(kModule, "ShowTime"), "0");
  EXPECT_EQ(RawSetting(kModule, "ShowCaption"), "-1");
  EXPECT_EQ(Label(), " Start ");
  Menu({VK_DOWN, VK_DOWN, VK_RETURN});
  EXPECT_EQ(RawSetting(kModule, "ShowTime"), "-1");
  // The label is " Start " plus " hh:mm:ss ", 17 characters, which makes the window 17 * 6 + 14 =
  // 116 wide.
  EXPECT_EQ(Label().size(), 17u);
  ASSERT_FALSE(slot.widths.empty());
  EXPECT_EQ(slot.widths.back(), 17 * 6 + 14);
}

TEST_F(Launchtree, WithEveryPartOffTheButtonIsTenPixelsWide) {
  for (const char* key : {"ShowTime", "ShowDate", "ShowCaption"}) SetRawSetting(kModule, key, "0");
  Start();
  EXPECT_EQ(Label(), "");
  EXPECT_EQ(Width(button), 10);
  EXPECT_EQ(Width(main), 14);
}

TEST_F(Launchtree, SetButtonTextStoresTheCaptionAndTheBarHearsTheNewWidthAtOnce) {
  SetRawSetting(kModule, "ShowTime", "0");
  SetRawSetting(kModule, "ShowDate", "0");
  Start();
  const std::string long_caption(300, 'x');
  const struct {
    std::string typed;
    int button;  // the answer's press
    std::string stored, label;
    int window;
  } cases[] = {
      {"Go", IDOK, "Go", " Go ", 4 * 6 + 14},
      {"ignored", IDCANCEL, "Go", " Go ", 4 * 6 + 14},  // Cancel answers the initial text
      {"", IDOK, "Go", " Go ", 4 * 6 + 14},             // an empty text is not stored
      {long_caption, IDOK, long_caption, std::string(1, ' ').append(255, 'x').append(1, ' '), 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.substr(0, 10));
    slot.widths.clear();
    const int before = Width(main);
    DialogAnswerer answerer({Expect("launchtree Caption Label", kInputBoxClass)
                                 .Edit(quarnel::win::kInputBoxEditId, c.typed)
                                 .Press(c.button)});
    Menu({VK_DOWN, VK_RETURN});
    ASSERT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(0).Text(), "Enter the Caption label");
    EXPECT_EQ(RawSetting(kModule, "Caption"), c.stored);
    EXPECT_EQ(Label(), c.label);
    EXPECT_EQ(Width(main), c.window);
    // The bar is only told when the width changes, so unchanged cases expect no message.
    if (c.window != before) {
      ASSERT_FALSE(slot.widths.empty());
      EXPECT_EQ(slot.widths.back(), c.window);
    }
  }
}

TEST_F(Launchtree, AClickAsksTheMenuWindowForTheStartMenuAtTheButtonsLeftAndBottomLessTwo) {
  Start();
  // The menu window does not exist yet, so no request can be recorded.
  Click();  // no menu window: nothing happens
  MenuWindow menu_window;
  Click();
  ASSERT_EQ(menu_window.requests.size(), 1u);
  RECT r;
  GetWindowRect(button, &r);
  EXPECT_EQ(menu_window.requests[0].x, r.left);
  EXPECT_EQ(menu_window.requests[0].y, r.bottom - 2);
  // 21 is the button height set at creation.
  EXPECT_EQ(r.bottom - r.top, 21);
}

}  // namespace
