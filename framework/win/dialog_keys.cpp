#include "win/dialog_keys.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace quarnel::win {
namespace {

struct ThreadKeys {
  HHOOK hook = nullptr;
  std::set<HWND> windows;
};

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}
// A hook still set when the library goes (a window whose end never reached it) goes with it: the
// thread would otherwise call into code that is no longer there at its next message.
struct HookTable {
  std::map<DWORD, ThreadKeys> threads;
  ~HookTable() {
    for (auto& [thread, keys] : threads)
      if (keys.hook) UnhookWindowsHookEx(keys.hook);
  }
};

std::map<DWORD, ThreadKeys>& Threads() {
  static HookTable table;
  return table.threads;
}

bool IsRegistered(HWND top) {
  std::lock_guard<std::mutex> hold(Lock());
  auto it = Threads().find(GetCurrentThreadId());
  return it != Threads().end() && it->second.windows.count(top) != 0;
}

bool Usable(HWND w) { return w && IsWindowVisible(w) && IsWindowEnabled(w); }

bool IsClass(HWND w, const wchar_t* name) {
  wchar_t buf[32];
  return GetClassNameW(w, buf, 32) && lstrcmpiW(buf, name) == 0;
}

LONG ButtonType(HWND w) { return IsClass(w, L"Button") ? (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) : -1; }

bool IsPushButton(HWND w) {
  const LONG type = ButtonType(w);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// The control Tab moves from: the focused window, or the control it sits in (the edit inside a
// combo box is not itself on the tab list).
HWND TabControl(HWND top, HWND focus) {
  HWND control = focus;
  for (HWND parent = GetParent(control); parent && parent != top; parent = GetParent(parent)) {
    if (GetWindowLongW(parent, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) break;
    control = parent;
  }
  return control;
}

void FocusControl(HWND next) {
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
  SetFocus(next);
}

struct DefaultSearch {
  HWND found = nullptr;
};

BOOL CALLBACK FindDefaultButton(HWND w, LPARAM lp) {
  auto* search = reinterpret_cast<DefaultSearch*>(lp);
  if (ButtonType(w) == BS_DEFPUSHBUTTON && Usable(w)) {
    search->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND DefaultButton(HWND top) {
  DefaultSearch search;
  EnumChildWindows(top, FindDefaultButton, reinterpret_cast<LPARAM>(&search));
  if (search.found) return search.found;
  HWND ok = GetDlgItem(top, IDOK);
  return Usable(ok) ? ok : nullptr;
}

bool Press(HWND button) {
  if (!Usable(button)) return false;
  SendMessageW(button, BM_CLICK, 0, 0);
  return true;
}

bool KeyDown(HWND top, const MSG& msg) {
  const UINT code = UINT(SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)));
  if (code & DLGC_WANTMESSAGE) return false;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg.wParam) {
    case VK_TAB: {
      if ((code & DLGC_WANTTAB) || GetKeyState(VK_CONTROL) < 0) return false;
      HWND next = GetNextDlgTabItem(top, TabControl(top, msg.hwnd), shift);
      if (next) FocusControl(next);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      HWND control = TabControl(top, msg.hwnd);
      HWND next = GetNextDlgGroupItem(top, control, msg.wParam == VK_LEFT || msg.wParam == VK_UP);
      if (!next || next == control) return false;
      SetFocus(next);
      if (ButtonType(next) == BS_AUTORADIOBUTTON) SendMessageW(next, BM_CLICK, 0, 0);
      return true;
    }
    case VK_RETURN: {
      if (code & DLGC_WANTALLKEYS) return false;
      HWND control = TabControl(top, msg.hwnd);
      if (IsPushButton(control)) return Press(control);
      HWND button = DefaultButton(top);
      return button && Press(button);
    }
    case VK_ESCAPE: {
      if (code & DLGC_WANTALLKEYS) return false;
      if (Press(GetDlgItem(top, IDCANCEL))) return true;
      // A window with an OK but no Cancel is an about or message window: Escape closes it.
      // Others (a browse or table window) keep Escape for their own use.
      if (!DefaultButton(top)) return false;
      PostMessageW(top, WM_CLOSE, 0, 0);
      return true;
    }
  }
  return false;
}

// The letter after a single "&" in a caption, 0 if none.
wchar_t MnemonicOf(const std::wstring& caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] != L'&') return caption[i + 1];
    ++i;
  }
  return 0;
}

struct MnemonicSearch {
  wchar_t letter;
  HWND found = nullptr;
};

BOOL CALLBACK FindMnemonic(HWND w, LPARAM lp) {
  auto* search = reinterpret_cast<MnemonicSearch*>(lp);
  if (!Usable(w) || !(IsClass(w, L"Button") || IsClass(w, L"Static"))) return TRUE;
  if (IsClass(w, L"Static") && (GetWindowLongW(w, GWL_STYLE) & SS_NOPREFIX)) return TRUE;
  std::wstring caption(size_t(GetWindowTextLengthW(w)) + 1, L'\0');
  caption.resize(size_t(GetWindowTextW(w, caption.data(), int(caption.size()))));
  const wchar_t m = MnemonicOf(caption);
  if (m && CharUpperW(reinterpret_cast<LPWSTR>(UINT_PTR(WORD(m)))) ==
               CharUpperW(reinterpret_cast<LPWSTR>(UINT_PTR(WORD(search->letter))))) {
    search->found = w;
    return FALSE;
  }
  return TRUE;
}

// Alt+letter: a button with that mnemonic is pressed (a check box or radio button also takes the
// focus); a label's or a group box's moves the focus to the control after it.
bool Mnemonic(HWND top, wchar_t letter) {
  MnemonicSearch search{letter};
  EnumChildWindows(top, FindMnemonic, reinterpret_cast<LPARAM>(&search));
  HWND w = search.found;
  if (!w) return false;
  const LONG type = ButtonType(w);
  if (type == -1 || type == BS_GROUPBOX) {
    if (HWND next = GetNextDlgTabItem(top, w, FALSE)) FocusControl(next);
    return true;
  }
  if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) SetFocus(w);
  SendMessageW(w, BM_CLICK, 0, 0);
  return true;
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION && wp == PM_REMOVE) {
    auto* msg = reinterpret_cast<MSG*>(lp);
    const UINT m = msg->message;
    if ((m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSCHAR) && msg->hwnd) {
      HWND top = GetAncestor(msg->hwnd, GA_ROOT);
      if (top != msg->hwnd && IsRegistered(top) && HandleDialogKey(top, *msg)) msg->message = WM_NULL;
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace

bool HandleDialogKey(HWND top, const MSG& msg) {
  if (!IsWindowEnabled(top) || msg.hwnd == top || !IsChild(top, msg.hwnd)) return false;
  switch (msg.message) {
    case WM_KEYDOWN:
      return KeyDown(top, msg);
    case WM_SYSCHAR:
      return Mnemonic(top, wchar_t(msg.wParam));
    case WM_CHAR: {
      // A plain letter is a mnemonic only where the focused control takes no characters (a button).
      const UINT code = UINT(SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)));
      if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) return false;
      return msg.wParam > L' ' && Mnemonic(top, wchar_t(msg.wParam));
    }
  }
  return false;
}

void RegisterDialogKeys(HWND top) {
  std::lock_guard<std::mutex> hold(Lock());
  ThreadKeys& keys = Threads()[GetCurrentThreadId()];
  keys.windows.insert(top);
  if (!keys.hook) keys.hook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
}

void UnregisterDialogKeys(HWND top) {
  std::lock_guard<std::mutex> hold(Lock());
  auto it = Threads().find(GetCurrentThreadId());
  if (it == Threads().end() || !it->second.windows.erase(top)) return;
  if (it->second.windows.empty()) {
    if (it->second.hook) UnhookWindowsHookEx(it->second.hook);
    Threads().erase(it);
  }
}

}  // namespace quarnel::win
