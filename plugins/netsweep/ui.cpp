/*
 * Builds the pieces the netsweep windows share. System controls are created as visible children
 * with one cached form font, and skinned TColorPanel buttons and titles also carry their caption
 * as window text. It also applies layered-window alpha held to 128..255, caches a brush per
 * colour, and opens a checked network name through the shell. In test builds with the record
 * variable set, opening appends a line to a file instead of calling the shell.
 */
#include "ui.h"

#include <shellapi.h>

#include <algorithm>

#include "net_names.h"
#include "win/text.h"
#include "win/modal.h"

namespace netsweep {

using quarnel::win::Narrow;
using quarnel::win::Widen;

namespace {
HFONT FormFont() {
  // A function-local static, created on the first call, so every control gets the same font handle
  // and it lives until the program exits.
  static quarnel::win::Font font("Tahoma", -11);
  return font.handle();
}

#ifdef QUARNEL_TEST_SEAMS
std::string EnvValue(const char* name, bool& present) {
  char buf[MAX_PATH * 2] = "";
  SetLastError(ERROR_SUCCESS);
  const DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  // A length of 0 alone does not mean the variable is absent, because it may exist with an empty
  // value; only ERROR_ENVVAR_NOT_FOUND marks it missing, and the SetLastError above clears any
  // stale code first.
  present = !(n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND);
  // When the value does not fit, the call returns the size it needs (n >= sizeof buf), and an
  // empty string comes back rather than a cut one.
  return n && n < sizeof buf ? std::string(buf, n) : std::string();
}
#endif
}  // namespace

HWND MakeControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style, int x, int y, int w, int h,
                 int id, DWORD ex_style) {
  HWND c = CreateWindowExW(ex_style, cls, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  // FALSE asks for no redraw now, since the control has only just been created.
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont()), FALSE);
  return c;
}

std::string ControlText(HWND control) {
  const int n = GetWindowTextLengthW(control);
  // One extra character for the terminator GetWindowTextW writes; the resize below leaves just the
  // n characters.
  std::wstring w(std::size_t(n) + 1, L'\0');
  GetWindowTextW(control, w.data(), n + 1);
  w.resize(std::size_t(n));
  return Narrow(w);
}

void SetControlText(HWND control, const std::string& text) { SetWindowTextW(control, Widen(text).c_str()); }

void MakeButton(TColorPanel& b, HWND parent, int x, int y, int w, int h, const std::string& caption) {
  b.CreateIn(parent, x, y, w, h);
  b.SetQuarnColors(true);
  b.SetIsThrobber(true);
  b.SetBevelOuter(quarnel::skin::Bevel::Raised);
  b.SetAlignment(quarnel::win::Align::Center);
  SetButtonCaption(b, caption);
}

void SetButtonCaption(TColorPanel& b, const std::string& caption) {
  b.SetCaption(caption);
  // The window text is set as well, so the button can be found by its caption.
  SetWindowTextW(b.hwnd(), Widen(caption).c_str());
}

void SetLowered(TColorPanel& b, bool lowered) {
  b.SetBevelOuter(lowered ? quarnel::skin::Bevel::Lowered : quarnel::skin::Bevel::Raised);
}

void MakeTitle(TColorPanel& t, HWND parent, int width, const std::string& caption) {
  t.CreateIn(parent, 0, 0, width, 18);
  t.SetQuarnColors(true);
  t.SetIsThrobber(true);
  t.SetFont(quarnel::win::Font("Tahoma", -11, true));
  SetButtonCaption(t, caption);
}

// Holds any stored or passed value to 128..255, e.g. 40 becomes 128 and 300 becomes 255.
int ClampAlpha(long long value) { return int(std::clamp<long long>(value, 128, 255)); }

int StoredAlpha() { return ClampAlpha(LoadSettingB(kModule, "AlphaValue", 255)); }

void ApplyAlpha(HWND window, int value) {
  if (!window) return;
  LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE);
  // At 255 the layered style is taken off rather than blending at full opacity.
  if (value >= 255) {
    if (ex & WS_EX_LAYERED) SetWindowLongPtrW(window, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    return;
  }
  if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window, 0, BYTE(ClampAlpha(value)), LWA_ALPHA);
}

HBRUSH ColorBrush::Get(COLORREF c) {
  // A new solid brush replaces the held one only when there is none or the colour differs; color_
  // starts at CLR_INVALID, and repeated calls with one colour return the same handle.
  if (!brush_ || c != color_) {
    brush_.reset(CreateSolidBrush(c));
    color_ = c;
  }
  return brush_;
}

bool OpenNetworkName(HWND owner, const std::string& name) {
  // Text that IsOpenableNetworkName rejects answers false before anything else runs.
  if (!IsOpenableNetworkName(name)) return false;
#ifdef QUARNEL_TEST_SEAMS
  bool record = false;
  const std::string file = EnvValue(kRecordVariable, record);
  if (record) {
    // Variable present but empty, or too long to read: counted as opened without writing anything.
    if (file.empty()) return true;
    HANDLE f = CreateFileA(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return true;
    // One tab-separated line per open, appended so a test can read the opens in order.
    const std::string line = "open\t" + name + "\n";
    DWORD written = 0;
    WriteFile(f, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(f);
    return true;
  }
#endif
  // The shell opens the checked name itself: no command line is put together from it.
  const std::wstring target = Widen(name);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // SEE_MASK_FLAG_NO_UI keeps the shell from showing an error dialog of its own.
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = L"open";
  info.lpFile = target.c_str();
  info.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&info);  // the result is not looked at
  // true means the name passed the check, not that the shell managed to open it.
  return true;
}

void ShowBox(HWND owner, const std::wstring& text) {
  quarnel::win::ShowMessageBox(owner, text, L"Net Sweep", MB_OK | MB_TOPMOST);
}

}  // namespace netsweep
