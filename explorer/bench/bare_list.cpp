/*
 * A timing counterpart to the explorer's file list: a top-level frame holding one owner-data list
 * view, fed from an in-memory vector of directory entries. ReadFolder fills the vector; Show hands
 * its count to the list, which then asks for each visible item's icon and text through
 * LVN_GETDISPINFOW. Those are answered from the vector, with shell icons and type names cached per
 * extension. The frame procedure finds the object through a file-level pointer, and each step ends
 * by painting so a timer around it includes the paint.
 */
#include "bench/bare_list.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "core/handles.h"
#include "shell/ShellList.h"

namespace tolva::bench {
namespace {
constexpr wchar_t kClass[] = L"TolvaBareListFrame";
// The benchmark makes one at a time.
BareList* g_shown = nullptr;

std::wstring ExtensionOf(const std::wstring& name) {
  const auto dot = name.find_last_of(L'.');
  // Lower-cased from the last dot on: "Report.TXT" gives ".txt", a name without a dot gives an
  // empty string.
  std::wstring ext = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
  if (!ext.empty()) CharLowerBuffW(ext.data(), DWORD(ext.size()));
  return ext;
}

// Drawing held over a change of count, style or size: an icon view otherwise invalidates
// every item it places, one by one.
struct Held {
  explicit Held(HWND list) : list_(list) { SendMessageW(list_, WM_SETREDRAW, FALSE, 0); }
  ~Held() {
    // Turning redraw back on does not repaint by itself, so the whole list is invalidated.
    SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list_, nullptr, TRUE);
  }
  HWND list_;
};
}  // namespace

BareList::BareList(int width, int height) {
  // Set before the windows exist so WM_SIZE during creation finds the object; list_ is still null
  // then, which FrameProc checks.
  g_shown = this;
  WNDCLASSW wc{};
  wc.lpfnWndProc = &BareList::FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  RECT r{0, 0, width, height};
  // Grows the rectangle by the frame's borders and caption so the client area, and the list in it,
  // is width x height.
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  frame_ = CreateWindowExW(0, kClass, L"Bare list", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 40, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, wc.hInstance, nullptr);
  list_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | LVS_OWNERDATA | LVS_ICON | LVS_AUTOARRANGE | LVS_SHAREIMAGELISTS |
                              LVS_SHOWSELALWAYS,
                          0, 0, width, height, frame_, nullptr, wc.hInstance, nullptr);
  // The same image lists and columns as the explorer's file list: only what is shown differs.
  tolva::shell::SetUpFileList(list_);
  ShowWindow(frame_, SW_SHOWNORMAL);
  UpdateWindow(frame_);
}

BareList::~BareList() {
  DestroyWindow(frame_);
  g_shown = nullptr;
}

void BareList::ReadFolder(const std::wstring& folder) {
  items_.clear();
  WIN32_FIND_DATAW fd;
  const quarnel::win::FindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &fd,
                                                      FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  // A folder that cannot be opened leaves the list empty.
  if (!find) return;
  do {
    // Skips "." and ".." only; names such as ".config" are kept.
    if (fd.cFileName[0] == L'.' && (!fd.cFileName[1] || (fd.cFileName[1] == L'.' && !fd.cFileName[2]))) continue;
    // The size joins the two 32-bit halves: high 1 and low 5 give 4294967301 bytes.
    items_.push_back({fd.cFileName, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                      (ULONGLONG(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow, fd.ftLastWriteTime});
  } while (FindNextFileW(find.get(), &fd));
}

void BareList::Show() {
  {
    Held hold(list_);
    // Setting the count to 0 first makes a re-read with an unchanged count still drop what the
    // list held.
    ListView_SetItemCountEx(list_, 0, 0);
    ListView_SetItemCountEx(list_, Count(), 0);
  }
  // Painting happens after the hold ends, so the timed step includes the first screen.
  UpdateWindow(list_);
}

void BareList::SetView(DWORD lvs_style) {
  {
    Held hold(list_);
    const LONG_PTR style = GetWindowLongPtrW(list_, GWL_STYLE);
    // Only the view bits under LVS_TYPEMASK are replaced; the other styles remain.
    SetWindowLongPtrW(list_, GWL_STYLE, (style & ~LONG_PTR(LVS_TYPEMASK)) | LONG_PTR(lvs_style));
  }
  UpdateWindow(list_);
}

void BareList::Resize(int dx, int dy) {
  RECT r;
  GetWindowRect(frame_, &r);
  SetWindowPos(frame_, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy, SWP_NOMOVE | SWP_NOZORDER);
  UpdateWindow(frame_);
}

int BareList::IconOf(const Entry& e) {
  // Files of one type share their icon; the shell is asked once per type.
  const std::wstring key = e.folder ? L"<folder>" : ExtensionOf(e.name);
  if (auto it = icons_.find(key); it != icons_.end()) return it->second;
  SHFILEINFOW fi{};
  SHGetFileInfoW((L"file" + key).c_str(), e.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &fi,
                 sizeof(fi), SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  // The index into the system's small icon list is cached under the key.
  return icons_[key] = fi.iIcon;
}

std::wstring BareList::TypeOf(const Entry& e) {
  const std::wstring key = e.folder ? L"<folder>" : ExtensionOf(e.name);
  if (auto it = types_.find(key); it != types_.end()) return it->second;
  SHFILEINFOW fi{};
  SHGetFileInfoW((L"file" + key).c_str(), e.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL, &fi,
                 sizeof(fi), SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME);
  return types_[key] = fi.szTypeName;
}

void BareList::OnGetDispInfo(NMLVDISPINFOW& di) {
  const int i = di.item.iItem;
  // Indexes outside the vector get nothing filled in.
  if (i < 0 || i >= Count()) return;
  const Entry& e = items_[std::size_t(i)];
  if (di.item.mask & LVIF_IMAGE) di.item.iImage = IconOf(e);
  // Text is filled only when asked for and a buffer with room is given.
  if (!(di.item.mask & LVIF_TEXT) || !di.item.pszText || di.item.cchTextMax <= 0) return;
  switch (di.item.iSubItem) {
    case 0: text_ = e.name; break;
    case 1: {
      wchar_t size[64] = L"";
      if (!e.folder) StrFormatKBSizeW(LONGLONG(e.bytes), size, 64);
      text_ = size;
      break;
    }
    case 2: text_ = TypeOf(e); break;
    default: {
      FILETIME local;
      SYSTEMTIME st;
      wchar_t date[64] = L"", time[64] = L"";
      // If either conversion fails the column shows a single space.
      if (FileTimeToLocalFileTime(&e.written, &local) && FileTimeToSystemTime(&local, &st)) {
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64);
      }
      text_ = std::wstring(date) + L" " + time;
      break;
    }
  }
  // lstrcpynW cuts the text to cchTextMax characters, terminator included.
  lstrcpynW(di.item.pszText, text_.c_str(), di.item.cchTextMax);
}

LRESULT CALLBACK BareList::FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  BareList* self = g_shown;
  switch (msg) {
    case WM_SIZE:
      // Keeps the list filling the frame's client area.
      if (self && self->list_) MoveWindow(self->list_, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_NOTIFY:
      // Only display-info requests are answered here; other notifications get default handling.
      if (self && reinterpret_cast<NMHDR*>(lp)->code == LVN_GETDISPINFOW) {
        self->OnGetDispInfo(*reinterpret_cast<NMLVDISPINFOW*>(lp));
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace tolva::bench
