// The main window from the keyboard, with keys typed for real: the menu bar, context menus of the
// list and the tree, text keys in the edit boxes, and what a closed menu leaves in the status bar.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "explorer_fixture.h"
#include "testing/keyboard.h"
#include "testing/popup_menu.h"
#include "testing/pump.h"

namespace tolva::test {
namespace {

using quarnel::testing::PopupMenuReader;
using quarnel::testing::PressKey;
using quarnel::testing::PumpUntil;

// Gives captions as ASCII for failure messages: each non-ASCII character becomes '?', and every
// caption, the last included, ends with " | ".
std::string Joined(const std::vector<std::wstring>& texts) {
  std::string out;
  for (const std::wstring& t : texts) {
    for (wchar_t c : t) out += c < 128 ? char(c) : '?';
    out += " | ";
  }
  return out;
}

std::wstring WindowText(HWND h) {
  // Any text past 255 characters is cut off.
  wchar_t text[256] = L"";
  GetWindowTextW(h, text, 256);
  return text;
}

class ExplorerKeys : public ExplorerTest {
 protected:
  void SetUp() override {
    ExplorerTest::SetUp();
    // Setup fails unless the main window reaches the foreground within the wait, because the
    // tests' typed keys are meant for it.
    SetForegroundWindow(form_->hwnd());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form_->hwnd(); }, 3000));
  }
  void FocusOn(HWND control) {
    SetFocus(control);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == control; }, 3000));
  }
  // The menu bar is a toolbar inside the cool bar; TB_GETHOTITEM gives the index of its
  // highlighted button, or -1 when there is none.
  HWND MenuBar() const { return GetDlgItem(GetDlgItem(form_->hwnd(), idCoolBar), idtbMenu); }
  int HotMenu() const { return int(SendMessageW(MenuBar(), TB_GETHOTITEM, 0, 0)); }
  // Types the keys, then waits until the menu they open has been read and closed.
  void OpenMenuWith(PopupMenuReader& reader, const std::function<void()>& keys) {
    keys();
    ASSERT_TRUE(PumpUntil([&] { return reader.Done(); }, 8000));
    // Settling afterwards lets the window finish whatever the closed menu posted before the test
    // checks focus or state.
    Settle();
  }
};

TEST_F(ExplorerKeys, AltAndF10ReachTheMenuBarWhoseArrowsAndEscapeWorkAsAMenusDo) {
  const struct {
    const char* name;
    WORD key;
    std::initializer_list<WORD> mods;
  } ways[] = {{"Alt alone", VK_MENU, {}}, {"F10", VK_F10, {}}};
  // Both ways run the same checks in turn, and focus goes back to the list before each one.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    FocusOn(form_->lv2->hwnd());
    PressKey(way.key, way.mods);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == MenuBar(); }, 3000));
    EXPECT_EQ(HotMenu(), 0) << "File is the first menu";
    PressKey(VK_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return HotMenu() == 1; }, 3000)) << "Right moves to Edit";
    PressKey(VK_LEFT);
    // Two Lefts from Edit (1) pass File (0) and wrap to the last of six menus, index 5.
    PressKey(VK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return HotMenu() == 5; }, 3000)) << "Left from File wraps to Help";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == form_->lv2->hwnd(); }, 3000)) << "Escape gives the list back";
    EXPECT_EQ(HotMenu(), -1);
  }
}

TEST_F(ExplorerKeys, AnAccessKeyOpensItsMenuFromTheListAndFromTheMenuBar) {
  FocusOn(form_->lv2->hwnd());
  {
    PopupMenuReader view;
    // Alt+V is typed while the list has focus, and focus must come back to the list afterwards.
    OpenMenuWith(view, [] { PressKey('V', {VK_MENU}); });
    EXPECT_TRUE(view.Has(L"Refresh\tF5")) << "Alt+V opens View: " << Joined(view.Captions());
  }
  EXPECT_EQ(GetFocus(), form_->lv2->hwnd());
  PressKey(VK_F10);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == MenuBar(); }, 3000));
  PopupMenuReader tools;
  OpenMenuWith(tools, [] { PressKey('T'); });
  ASSERT_TRUE(tools.Opened()) << "T in the menu bar opens Tools";
  // Separators read as empty captions, so neither the first nor the last entry may be one, and no
  // two may sit side by side.
  EXPECT_NE(tools.Captions().front(), L"");
  for (std::size_t i = 1; i < tools.Captions().size(); ++i)
    EXPECT_FALSE(tools.Captions()[i].empty() && tools.Captions()[i - 1].empty()) << "no two separators side by side";
  EXPECT_NE(tools.Captions().back(), L"");
}

TEST_F(ExplorerKeys, ContextMenusOfTheListAndTheTreeOpenFromTheMouseAndTheKeyboard) {
  HWND list = form_->lv2->hwnd();
  const int file = IndexOf(L"a.txt");
  ASSERT_GE(file, 0);
  SelectOnly({file});
  // The file gets the focus mark as well as the selection before the keyboard forms of the context
  // menu are tried.
  ListView_SetItemState(list, file, LVIS_FOCUSED, LVIS_FOCUSED);
  FocusOn(list);
  // An item's menu is the shell's (its verbs); the empty list's is the list's own.
  {
    PopupMenuReader menu;
    OpenMenuWith(menu, [] { PressKey(VK_F10, {VK_SHIFT}); });
    ASSERT_TRUE(menu.Opened()) << "Shift+F10";
    EXPECT_FALSE(menu.Has(L"Refresh")) << "the file's own menu, not the list's";
  }
  {
    PopupMenuReader menu;
    OpenMenuWith(menu, [] { PressKey(VK_APPS); });
    ASSERT_TRUE(menu.Opened()) << "the Menu key";
  }
  {
    RECT r{};
    ListView_GetItemRect(list, file, &r, LVIR_ICON);
    // The centre of the icon hits the item, and ClientToScreen is needed because WM_CONTEXTMENU
    // carries screen coordinates.
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &at);
    PopupMenuReader menu;
    OpenMenuWith(menu, [&] { SendMessageW(list, WM_CONTEXTMENU, WPARAM(list), MAKELPARAM(at.x, at.y)); });
    ASSERT_TRUE(menu.Opened()) << "a right-click on the item";
    EXPECT_FALSE(menu.Has(L"Refresh"));
  }
  {
    RECT client;
    GetClientRect(list, &client);
    // A point three pixels in from the bottom-right corner of the client area is taken as empty
    // space, away from every item.
    POINT empty{client.right - 3, client.bottom - 3};
    ClientToScreen(list, &empty);
    PopupMenuReader menu;
    OpenMenuWith(menu, [&] { SendMessageW(list, WM_CONTEXTMENU, WPARAM(list), MAKELPARAM(empty.x, empty.y)); });
    ASSERT_TRUE(menu.Opened()) << "a right-click on empty space";
    EXPECT_TRUE(menu.Has(L"Refresh")) << "the list's own menu";
  }
  FocusOn(form_->tv2->hwnd());
  PopupMenuReader tree;
  OpenMenuWith(tree, [] { PressKey(VK_F10, {VK_SHIFT}); });
  EXPECT_TRUE(tree.Opened()) << "the selected folder's menu in the tree";
}

TEST_F(ExplorerKeys, TextKeysInTheEditBoxesWorkOnTheirText) {
  const int before = form_->lv2->SelectedCount();
  SetWindowTextW(form_->edFilter, L"*.txt");
  FocusOn(form_->edFilter);
  // The caret goes to the start with nothing selected, so a 0 to 5 selection can only come from
  // Ctrl+A.
  SendMessageW(form_->edFilter, EM_SETSEL, 0, 0);
  PressKey('A', {VK_CONTROL});
  DWORD from = 0, to = 0;
  EXPECT_TRUE(PumpUntil([&] {
    SendMessageW(form_->edFilter, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    // "*.txt" has five characters, so a full selection spans 0 to 5.
    return from == 0 && to == 5;
  }, 3000)) << "Ctrl+A selects the filter's text";
  Settle();
  EXPECT_EQ(form_->lv2->SelectedCount(), before) << "and not the files";
  // The clipboard is emptied first, so any text found there afterwards can only come from Ctrl+C.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  PressKey('C', {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }, 3000)) << "Ctrl+C";
  SendMessageW(form_->edFilter, EM_SETSEL, 5, 5);
  PressKey('V', {VK_CONTROL});
  // Pasting the five copied characters at the end doubles "*.txt" to ten characters.
  EXPECT_TRUE(PumpUntil([&] { return GetWindowTextLengthW(form_->edFilter) == 10; }, 3000))
      << "Ctrl+V: " << Joined({WindowText(form_->edFilter)});
}

TEST_F(ExplorerKeys, AClosedMenuGivesTheStatusBarBackItsText) {
  const std::wstring before = form_->PanelText(0);
  HWND main = form_->hwnd();
  // The messages are sent directly instead of opening a real menu, and WM_MENUSELECT with the New
  // Folder entry's id stands for hovering over that entry.
  SendMessageW(main, WM_ENTERMENULOOP, TRUE, 0);
  SendMessageW(main, WM_MENUSELECT, MAKEWPARAM(form_->menus.miFileNewFolder->id, MF_STRING), 0);
  EXPECT_NE(form_->PanelText(0), before) << "the entry's hint shows while the menu is open";
  SendMessageW(main, WM_EXITMENULOOP, TRUE, 0);
  EXPECT_EQ(form_->PanelText(0), before);
}

}  // namespace
}  // namespace tolva::test
