// The main window from the keyboard: the menu bar reached with Alt, F10 and access keys, context
// menus with the Menu key and Shift+F10, text keys left to the edit boxes, and the status hint a
// menu leaves behind.
#include <windowsx.h>

#include <algorithm>
#include <cwctype>

#include "fmMain.h"
#include "shell/ShellItems.h"

namespace tolva {
namespace {

constexpr int kTopMenus = 6;

bool IsEditBox(HWND control) {
  wchar_t cls[16] = L"";
  GetClassNameW(control, cls, 16);
  return lstrcmpiW(cls, L"Edit") == 0;
}

}  // namespace

TMenuItem* TfmMain::TopMenu(int index) const {
  TMenuItem* tops[kTopMenus] = {menus.miFile, menus.miEdit, menus.miView, menus.miFavorites, menus.miTools, menus.miHelp};
  return index >= 0 && index < kTopMenus ? tops[index] : nullptr;
}

int TfmMain::TopMenuByAccessKey(wchar_t key) const {
  key = wchar_t(std::towupper(key));
  for (int i = 0; i < kTopMenus; ++i) {
    const std::wstring& caption = TopMenu(i)->caption;
    const auto amp = caption.find(L'&');
    if (amp != std::wstring::npos && amp + 1 < caption.size() && wchar_t(std::towupper(caption[amp + 1])) == key)
      return i;
  }
  return -1;
}

KeyAction TfmMain::PreviewKey(HWND control, UINT msg, WPARAM wp) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Alt counts as pressed alone until another key comes down before it is let go.
      alt_alone_ = wp == VK_MENU && !shift && !ctrl;
      if (wp == VK_MENU) return KeyAction::Continue;
      // The context-menu keys of the list and the tree; an edit box keeps its own menu.
      if ((wp == VK_APPS || (wp == VK_F10 && shift)) && !IsEditBox(control)) {
        SendMessageW(hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(control), -1);
        return KeyAction::Handled;
      }
      if (wp == VK_F10 && !ctrl) {
        EnterMenuBar(control);
        return KeyAction::Handled;
      }
      // Select All in an edit box selects its text, not the files of the list (the other text
      // keys are left to the box by IsShortCut).
      if (wp == 'A' && ctrl && !shift && msg == WM_KEYDOWN && IsEditBox(control)) {
        SendMessageW(control, EM_SETSEL, 0, -1);
        return KeyAction::Handled;
      }
      return KeyAction::Continue;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      if ((wp == VK_APPS || wp == VK_F10) && !IsEditBox(control)) return KeyAction::Handled;  // opened on key-down
      if (wp == VK_MENU && alt_alone_) {
        alt_alone_ = false;
        EnterMenuBar(control);
        return KeyAction::Handled;
      }
      return KeyAction::Continue;
    case WM_SYSCHAR: {
      const int top = TopMenuByAccessKey(wchar_t(wp));
      if (top < 0) return KeyAction::Continue;
      OpenTopMenu(top);
      return KeyAction::Handled;
    }
    default:
      return KeyAction::Continue;
  }
}

void TfmMain::EnterMenuBar(HWND return_to) {
  menu_bar_return_ = return_to;
  SetFocus(tbMenu);
  SendMessageW(tbMenu, TB_SETHOTITEM, 0, 0);
}

void TfmMain::LeaveMenuBar() {
  SendMessageW(tbMenu, TB_SETHOTITEM, WPARAM(-1), 0);
  HWND back = IsWindow(menu_bar_return_) ? menu_bar_return_ : (lv2 ? lv2->hwnd() : hwnd());
  menu_bar_return_ = nullptr;
  if (GetFocus() == tbMenu) SetFocus(back);
}

void TfmMain::OpenTopMenu(int index) {
  if (!TopMenu(index)) return;
  if (GetFocus() == tbMenu) LeaveMenuBar();
  RunCommand(UINT(kMenuButtonBase + index));
}

LRESULT CALLBACK TfmMain::MenuBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  auto* self = reinterpret_cast<TfmMain*>(ref);
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const int hot = int(SendMessageW(h, TB_GETHOTITEM, 0, 0));
      switch (wp) {
        case VK_LEFT:
        case VK_RIGHT:
          SendMessageW(h, TB_SETHOTITEM, WPARAM(((hot < 0 ? 0 : hot) + (wp == VK_LEFT ? kTopMenus - 1 : 1)) % kTopMenus), 0);
          return 0;
        case VK_RETURN:
        case VK_DOWN:
        case VK_UP:
        case VK_SPACE:
          self->OpenTopMenu(hot < 0 ? 0 : hot);
          return 0;
        case VK_ESCAPE:
        case VK_F10:
        case VK_MENU:
          self->LeaveMenuBar();
          return 0;
        default:
          return 0;
      }
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (const int top = self->TopMenuByAccessKey(wchar_t(wp)); top >= 0) self->OpenTopMenu(top);
      return 0;
    case WM_KILLFOCUS:
      SendMessageW(h, TB_SETHOTITEM, WPARAM(-1), 0);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(h, &TfmMain::MenuBarProc, 8);
      break;
    default:
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

void TfmMain::InstallMenuBarKeys() { SetWindowSubclass(tbMenu, &TfmMain::MenuBarProc, 8, reinterpret_cast<DWORD_PTR>(this)); }

bool TfmMain::OnContextMenu(HWND from, LPARAM at_lp) {
  const bool by_keyboard = at_lp == -1;
  POINT at{GET_X_LPARAM(at_lp), GET_Y_LPARAM(at_lp)};
  // A click's menu request climbs from the control through its panes, each passing itself on as
  // the sender: the control is the one under the point.
  if (!by_keyboard) {
    const HWND under = WindowFromPoint(at);
    for (HWND control : {lv2 ? lv2->hwnd() : nullptr, tv2 ? tv2->hwnd() : nullptr})
      if (control && (under == control || IsChild(control, under))) from = control;
  }
  if (lv2 && from == lv2->hwnd()) {
    HWND list = lv2->hwnd();
    int item = -1;
    if (by_keyboard) {
      // From the keyboard: the focused item when it is selected, shown below its label.
      const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
      if (focused >= 0 && ListView_GetItemState(list, focused, LVIS_SELECTED)) item = focused;
      RECT r{};
      if (item >= 0 && ListView_GetItemRect(list, item, &r, LVIR_LABEL)) {
        at = {r.left, r.bottom};
      } else {
        at = {4, 4};
      }
      ClientToScreen(list, &at);
    } else {
      LVHITTESTINFO hit{};
      hit.pt = at;
      ScreenToClient(list, &hit.pt);
      item = ListView_HitTest(list, &hit);
    }
    std::vector<shell::Pidl> children;
    if (item >= 0)
      for (int i : lv2->Selected()) children.push_back(lv2->ItemPidl(i).Last());
    // On an item: the shell's own menu for the selection; on empty space: the list's menu.
    if (children.empty() || !shell::ShowContextMenu(hwnd(), lv2->Folder(), children, at))
      RunMenu(menus.popListView.Root(), at);
    return true;
  }
  if (tv2 && from == tv2->hwnd()) {
    HWND tree = tv2->hwnd();
    HTREEITEM node = nullptr;
    if (by_keyboard) {
      node = TreeView_GetSelection(tree);
      RECT r{};
      if (node && TreeView_GetItemRect(tree, node, &r, TRUE)) {
        at = {r.left, r.bottom};
      } else {
        at = {4, 4};
      }
      ClientToScreen(tree, &at);
    } else {
      TVHITTESTINFO hit{};
      hit.pt = at;
      ScreenToClient(tree, &hit.pt);
      node = TreeView_HitTest(tree, &hit);
    }
    const shell::Pidl folder = tv2->FolderOf(node);
    if (!folder || folder.IsDesktop()) return true;
    shell::ShowContextMenu(hwnd(), folder.Parent(), {folder.Last()}, at);
    return true;
  }
  return false;
}

void TfmMain::OnMenuLoop(bool entering) {
  // A menu's hints take the first panel while it is open; closing it gives back what was there.
  if (entering) {
    text_before_menu_ = panel_text_[0];
  } else if (text_before_menu_) {
    panel_text_[0] = *text_before_menu_;
    text_before_menu_.reset();
    SendMessageW(StatusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(panel_text_[0].c_str()));
  }
}

void TfmMain::StepAsideFromTwin() {
  // A second window placed exactly over another of ours moves down and right by a caption, as
  // the shell cascades new windows, and starts again at the work area's corner when it would
  // leave it.
  RECT mine;
  GetWindowRect(hwnd(), &mine);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYSIZEFRAME);
  MONITORINFO mi{};
  mi.cbSize = sizeof(mi);
  GetMonitorInfoW(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST), &mi);
  wchar_t cls[64] = L"";
  GetClassNameW(hwnd(), cls, 64);
  POINT at{mine.left, mine.top};
  bool moved = false;
  for (int tries = 0; tries < 32; ++tries) {
    bool covered = false;
    for (HWND other = FindWindowExW(nullptr, nullptr, cls, nullptr); other;
         other = FindWindowExW(nullptr, other, cls, nullptr)) {
      RECT r;
      if (other != hwnd() && IsWindowVisible(other) && GetWindowRect(other, &r) && r.left == at.x && r.top == at.y)
        covered = true;
    }
    if (!covered) break;
    at.x += step;
    at.y += step;
    if (at.x + (mine.right - mine.left) > mi.rcWork.right || at.y + (mine.bottom - mine.top) > mi.rcWork.bottom)
      at = {mi.rcWork.left, mi.rcWork.top};
    moved = true;
  }
  if (moved) SetWindowPos(hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace tolva
