// Dialog keys in a window whose loop is not a dialog loop: the test's own pump stands for the
// bar's, which never calls IsDialogMessage. Keys are typed for real.
#include "win/dialog_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/keyboard.h"
#include "testing/pump.h"
#include "win/form.h"

namespace {

using quarnel::testing::PressKey;
using quarnel::testing::PumpUntil;

enum : int { kLabel = 100, kName = 101, kWrap = 102, kLeft = 103, kRight = 104, kApply = 105 };

// A settings-like window: a labelled edit, a check box, a radio group, Apply, OK and Cancel.
class Panel : public quarnel::win::Form {
 public:
  explicit Panel(bool with_cancel = true) {
    SetHideOnClose(true);
    Create(quarnel::win::CenteredToolWindow("QuarnelDialogKeysTest", "Panel", 300, 200));
    Add(L"STATIC", L"&Name:", 0, kLabel, 10);
    Add(L"EDIT", L"text", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kName, 30);
    Add(L"BUTTON", L"&Wrap", WS_TABSTOP | BS_AUTOCHECKBOX, kWrap, 50);
    Add(L"BUTTON", L"&Left", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, kLeft, 70);
    Add(L"BUTTON", L"&Right", BS_AUTORADIOBUTTON, kRight, 90);
    Add(L"BUTTON", L"&Apply", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, kApply, 110);
    Add(L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK, 130);
    if (with_cancel) Add(L"BUTTON", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 150);
    Show();
    SetForegroundWindow(hwnd());
    Focus(kName);
  }
  std::vector<int> clicks;
  HWND Item(int id) const { return GetDlgItem(hwnd(), id); }
  void Focus(int id) {
    SetFocus(Item(id));
    PumpUntil([&] { return GetFocus() == Item(id); }, 2000);
  }
  int FocusedId() const { return GetDlgCtrlID(GetFocus()); }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) clicks.push_back(LOWORD(wp));
    return Form::HandleMessage(msg, wp, lp);
  }

 private:
  void Add(const wchar_t* cls, const wchar_t* text, DWORD style, int id, int y) {
    CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 200, 18, hwnd(),
                    reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  }
};

// Types one key and pumps until `done`; the test's pump takes messages as a host loop would.
bool Type(WORD key, std::initializer_list<WORD> mods, const std::function<bool()>& done, int timeout_ms = 3000) {
  PressKey(key, mods);
  return PumpUntil(done, timeout_ms);
}

TEST(DialogKeys, TabAndShiftTabWalkTheControlsInOrder) {
  Panel panel;
  ASSERT_EQ(panel.FocusedId(), kName);
  // One stop per group: the radio group is entered at its first button, OK and Cancel follow
  // Apply, and the walk wraps round to the edit.
  const int forward[] = {kWrap, kLeft, kApply, IDOK, IDCANCEL, kName};
  for (int expected : forward)
    EXPECT_TRUE(Type(VK_TAB, {}, [&] { return panel.FocusedId() == expected; })) << "to " << expected;
  EXPECT_TRUE(Type(VK_TAB, {VK_SHIFT}, [&] { return panel.FocusedId() == IDCANCEL; }));
  EXPECT_TRUE(panel.clicks.empty());
}

TEST(DialogKeys, EnterPressesTheFocusedButtonOrElseTheDefaultOne) {
  struct Case {
    int focus;
    int pressed;
  } cases[] = {{kName, IDOK}, {kApply, kApply}, {IDCANCEL, IDCANCEL}, {kWrap, IDOK}};
  for (const Case& c : cases) {
    Panel panel;
    panel.Focus(c.focus);
    EXPECT_TRUE(Type(VK_RETURN, {}, [&] { return !panel.clicks.empty(); })) << "focus " << c.focus;
    EXPECT_EQ(panel.clicks, std::vector<int>{c.pressed}) << "focus " << c.focus;
  }
}

TEST(DialogKeys, EscapePressesCancelOrClosesAWindowWithout) {
  {
    Panel panel;
    EXPECT_TRUE(Type(VK_ESCAPE, {}, [&] { return !panel.clicks.empty(); }));
    EXPECT_EQ(panel.clicks, std::vector<int>{IDCANCEL});
    EXPECT_TRUE(panel.Visible());
  }
  Panel about(/*with_cancel=*/false);
  EXPECT_TRUE(Type(VK_ESCAPE, {}, [&] { return !about.Visible(); }));
  EXPECT_TRUE(about.clicks.empty());
}

TEST(DialogKeys, ArrowsMoveWithinTheRadioGroupAndMnemonicsReachTheirControl) {
  Panel panel;
  panel.Focus(kLeft);
  EXPECT_TRUE(Type(VK_DOWN, {}, [&] { return panel.FocusedId() == kRight; }));
  EXPECT_EQ(SendMessageW(panel.Item(kRight), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Alt+N names the label: the focus goes to the edit after it.
  EXPECT_TRUE(Type('N', {VK_MENU}, [&] { return panel.FocusedId() == kName; }));
  EXPECT_TRUE(Type('W', {VK_MENU}, [&] { return SendMessageW(panel.Item(kWrap), BM_GETCHECK, 0, 0) == BST_CHECKED; }));
}

TEST(DialogKeys, KeysAControlWantsAndDisabledWindowsAreLeftAlone) {
  Panel panel;
  // Arrows in the edit move its caret, not the focus.
  EXPECT_FALSE(Type(VK_DOWN, {}, [&] { return panel.FocusedId() != kName; }, 500));
  // Under a modal box the window is disabled: its keys are not ours to use.
  EnableWindow(panel.hwnd(), FALSE);
  MSG msg{panel.Item(kName), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_FALSE(quarnel::win::HandleDialogKey(panel.hwnd(), msg));
  EnableWindow(panel.hwnd(), TRUE);
  EXPECT_TRUE(panel.clicks.empty());
}

}  // namespace
