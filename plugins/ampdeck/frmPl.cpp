#include "frmPl.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>

#include "MainWnd.h"
#include "exports.h"
#include "fx/drag.h"
#include "media/m3u_list.h"
#include "win/gdi.h"

namespace ampdeck {

using quarnel::media::WinampCtl;

namespace {
constexpr int kWidth = 250, kHeight = 201, kGrip = 8;
constexpr RECT kGripRect{1, 1, 1 + kGrip, kHeight - 1};
constexpr UINT kCheckActive = WM_APP + 1;

std::string ReadWholeFile(const std::string& path) {
  std::string text;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (f == INVALID_HANDLE_VALUE) return text;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(f, &size) && size.QuadPart > 0 && size.QuadPart < (1LL << 31)) {
    text.resize(std::size_t(size.QuadPart));
    DWORD got = 0;
    if (!::ReadFile(f, text.data(), DWORD(text.size()), &got, nullptr)) got = 0;
    text.resize(got);
  }
  CloseHandle(f);
  return text;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

TfrmPl::TfrmPl() {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TfrmPl";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  spec.width = kWidth;
  spec.height = kHeight;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("playlist window not created");
  pl = CreateWindowExA(0, "LISTBOX", "",
                       WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_NODATA |
                           LBS_NOINTEGRALHEIGHT | LBS_WANTKEYBOARDINPUT,
                       1 + kGrip, 1, kWidth - 2 - kGrip, kHeight - 2, hwnd(),
                       reinterpret_cast<HMENU>(INT_PTR(kListId)), nullptr, nullptr);
  SendMessageA(pl, LB_SETITEMHEIGHT, 0, 12);
  SetWindowSubclass(pl, &TfrmPl::ListProc, 1, reinterpret_cast<DWORD_PTR>(this));
  PopupMenu1.Add("Refresh Playlist", [this] { RefreshPlaylist(); });
  SetPopupMenu(&PopupMenu1);
}

TfrmPl::~TfrmPl() {
  if (IsWindow(pl)) RemoveWindowSubclass(pl, &TfrmPl::ListProc, 1);
}

namespace {
// The player's current entry, or -1; the player writes its list file first.
int AskPlayer(quarnel::media::WinampCtl& link) {
  if (!link.Query(0, quarnel::media::kWritePlaylist)) return -1;
  const auto index = link.Query(0, quarnel::media::kGetPlaylistPos);
  return index ? int(*index) : -1;
}

struct PlayerList {
  int index = -1;
  bool read = false;
  std::vector<std::string> names;
};
}  // namespace

void TfrmPl::Open(bool read) {
  read = read || !loaded_;
  const std::string file = MainWnd.get() ? MainWnd.get()->Winampfile() : std::string();
  const std::string list_file = FolderOf(file) + "winamp.m3u";
  opening_ = true;
  watch_.Ask(
      [list_file, read](quarnel::media::WinampCtl& link) {
        PlayerList answer;
        answer.index = AskPlayer(link);
        answer.read = read;
        if (read) answer.names = quarnel::media::PlaylistNames(ReadWholeFile(list_file));
        return answer;
      },
      [this](PlayerList answer) {
        opening_ = false;
        if (answer.read) {
          names_ = std::move(answer.names);
          // The list holds no strings of its own: it draws the names from here, so a long
          // playlist shows at once.
          SendMessageA(pl, LB_SETCOUNT, names_.size(), 0);
          loaded_ = true;
        }
        Select(answer.index);
        ShowNearBar();
      });
}

void TfrmPl::Select(int index) {
  const bool valid = index >= 0 && std::size_t(index) < names_.size();
  SendMessageA(pl, LB_SETCURSEL, valid ? WPARAM(index) : WPARAM(-1), 0);
}

void TfrmPl::ShowNearBar() {
  shown_at_ = GetTickCount();
  RECT bar{};
  if (MainWnd.get()) GetWindowRect(MainWnd.get()->hwnd(), &bar);
  HMONITOR monitor = MonitorFromRect(&bar, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  GetMonitorInfoA(monitor, &mi);
  int x = int(bar.left), y = int(bar.bottom);
  if (y + kHeight > mi.rcWork.bottom) y = int(bar.top) - kHeight;
  x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - kWidth));
  y = std::max<int>(mi.rcWork.top, std::min<int>(y, mi.rcWork.bottom - kHeight));
  SetWindowPos(hwnd(), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  // Whatever is pending runs first, as the list is shown.
  MSG m;
  while (PeekMessageA(&m, hwnd(), 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  SetForegroundWindow(hwnd());
  SetFocus(pl);
}

void TfrmPl::Toggle() {
  if (Visible()) {
    Hide();
    if (previous_foreground_ && IsWindow(previous_foreground_)) SetForegroundWindow(previous_foreground_);
    return;
  }
  // Pressed again before the list could show: the user no longer wants it.
  if (opening_) {
    opening_ = false;
    watch_.Cancel();
    return;
  }
  previous_foreground_ = GetForegroundWindow();
  Open(false);
}

void TfrmPl::RefreshPlaylist() {
  Hide();
  // The player writes its list before it is read, so the refresh shows the list as it is now.
  Open(true);
}

void TfrmPl::PlaySelected() {
  const LRESULT index = SendMessageA(pl, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return;
  WinampCtl::SetPlaylistPosition(int(index));
  WinampCtl::Command(quarnel::media::kPlay);
}

void TfrmPl::DrawItem(const DRAWITEMSTRUCT& d) {
  if (d.itemID == UINT(-1)) return;
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  quarnel::win::FillSolid(d.hDC, d.rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  if (d.itemID < names_.size()) {
    SetBkMode(d.hDC, TRANSPARENT);
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT r = d.rcItem;
    r.left += 2;
    const std::string& name = names_[d.itemID];
    DrawTextA(d.hDC, name.c_str(), int(name.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_END_ELLIPSIS);
  }
  if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &d.rcItem);
}

void TfrmPl::PaintContent(HDC dc, const RECT& client) {
  // The skinned panel and its grip take the shell's colours on every paint.
  ColorScheme s{};
  LoadColorScheme(&s);
  quarnel::win::FillSolid(dc, client, s.WorkareaBack);
  quarnel::win::Brush border(CreateSolidBrush(s.WorkareaDark));
  FrameRect(dc, &client, border);
  quarnel::win::FillSolid(dc, kGripRect, s.ThrobberBack);
  quarnel::win::FillSolid(dc, RECT{kGripRect.left, kGripRect.top, kGripRect.right, kGripRect.top + 1}, s.ThrobberLight);
  quarnel::win::FillSolid(dc, RECT{kGripRect.right - 1, kGripRect.top, kGripRect.right, kGripRect.bottom},
                          s.ThrobberDark);
}

LRESULT CALLBACK TfrmPl::ListProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  auto* form = reinterpret_cast<TfrmPl*>(self);
  switch (msg) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DefSubclassProc(hwnd, msg, wp, lp);
    case WM_KEYDOWN: {
      // Keys typed before the list showed (the toggling hot key and its modifiers) reach the
      // list once it has the focus; they are not meant for it.
      if (LONG(DWORD(GetMessageTime()) - form->shown_at_) < 0) return 0;
      const bool selected = SendMessageA(hwnd, LB_GETCURSEL, 0, 0) != LB_ERR;
      if (wp == VK_RETURN && selected) {
        form->PlaySelected();
        return 0;
      }
      // A held Ctrl repeats: only its first press counts (the toggling hot key may hold it).
      if (wp == VK_CONTROL && selected && !(lp & (1 << 30))) {
        form->PlaySelected();
        form->Toggle();
        return 0;
      }
      if (wp == VK_F3 && selected) {
        form->RefreshPlaylist();
        return 0;
      }
      break;
    }
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT TfrmPl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DRAWITEM:
      if (wp == kListId) {
        DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
      }
      break;
    case WM_COMMAND:
      if (LOWORD(wp) == kListId && HIWORD(wp) == LBN_DBLCLK) {
        PlaySelected();
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // Decided once the activation has settled: while the list is being shown the system may
      // pass through an inactive state on the way to the foreground.
      if (LOWORD(wp) == WA_INACTIVE) PostMessageA(hwnd(), kCheckActive, 0, 0);
      break;
    case kCheckActive:
      if (Visible() && GetForegroundWindow() != hwnd()) Hide();
      return 0;
    case WM_LBUTTONDOWN:
      if (quarnel::fx::DragOnTitle(hwnd(), kGripRect, msg, lp)) return 0;
      break;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (PtInRect(&kGripRect, p)) {
        Hide();
        return 0;
      }
      break;
    }
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace ampdeck
