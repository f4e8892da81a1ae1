/*
 * Runs zapproc's bar window. Depending on the settings it shows either a sorted drop-down list of
 * processes with a painted kill button beside it, or a single picture. A context menu offers
 * refresh, settings, about, run and a Tasks submenu, plus a Processes submenu in the picture look.
 * Each refresh takes a snapshot of task windows and process entries, on a worker when one can be
 * started, and Apply rebuilds Tasks, refills the list and, in the picture look, rebuilds Processes
 * from that list. Killing a process or closing a task asks first, then drops the item by id or by
 * text, because the lists may have been refilled in the meantime. Presses on the painted button
 * and the picture use mouse capture, which WM_CAPTURECHANGED resets.
 */
#include "MainWnd.h"

#include <algorithm>

#include <windowsx.h>

#include "AboutWnd.h"
#include "SettingsWnd.h"
#include "exports.h"
#include "process_entry.h"
#include "process_kill.h"
#include "win/module.h"
#include "win/modal.h"

namespace zapproc {

using quarnel::plugin::LogRoutine;
using quarnel::plugin::ReportError;
using quarnel::win::Selected;

namespace {

// Both looks keep this height; SetWindowWidth changes only the width.
constexpr int kHeight = 29;
// OnCommand recognises the combo by its handle, not by this id.
constexpr int kComboId = 100;
// Side length in pixels of the pictures placed on Tasks submenu items.
constexpr int kTaskPicture = 16;

// The built-in picture: a red disc with a white cross, drawn once.
HICON MakeDefaultPicture() {
  quarnel::win::ScreenDC screen;
  quarnel::win::MemoryDC dc(screen);
  quarnel::win::Bitmap color(CreateCompatibleBitmap(screen, 32, 32));
  // A one-bit mask: white outside the disc keeps the screen, black inside clears it so the colour
  // bitmap shows there.
  quarnel::win::Bitmap mask(CreateBitmap(32, 32, 1, 1, nullptr));
  const RECT all{0, 0, 32, 32};
  {
    Selected bmp(dc, color);
    // Black outside the disc, so combining it with the white mask area leaves the background
    // unchanged.
    quarnel::win::FillSolid(dc, all, RGB(0, 0, 0));
    quarnel::win::Brush red(CreateSolidBrush(RGB(200, 0, 0)));
    quarnel::win::Pen edge(CreatePen(PS_SOLID, 1, RGB(120, 0, 0)));
    Selected b(dc, red), p(dc, edge);
    Ellipse(dc, 1, 1, 31, 31);
    quarnel::win::Pen cross(CreatePen(PS_SOLID, 4, RGB(255, 255, 255)));
    Selected c(dc, cross);
    MoveToEx(dc, 10, 10, nullptr);
    LineTo(dc, 22, 22);
    MoveToEx(dc, 22, 10, nullptr);
    LineTo(dc, 10, 22);
  }
  {
    Selected bmp(dc, mask);
    quarnel::win::FillSolid(dc, all, RGB(255, 255, 255));
    Selected b(dc, GetStockObject(BLACK_BRUSH)), p(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, 1, 1, 31, 31);
  }
  // CreateIconIndirect copies the bitmaps, so the Bitmap wrappers can free these originals on
  // return.
  ICONINFO info{TRUE, 0, 0, mask, color};
  return CreateIconIndirect(&info);
}

// A window's class icon on a 24-bit bitmap in the menu's colour, which the menu shows as if the
// picture were transparent.
HBITMAP TaskPicture(HICON icon) {
  // A window with no icon gets no bitmap, and RebuildTasks then leaves that item without a
  // picture.
  if (!icon) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kTaskPicture;
  bi.bmiHeader.biHeight = kTaskPicture;
  bi.bmiHeader.biPlanes = 1;
  // With 24 bits there is no alpha, so the menu colour filled in below is what passes for
  // transparency.
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  // The caller owns the returned bitmap; RebuildTasks keeps it in task_pictures_ while the menu
  // refers to it.
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return nullptr;
  quarnel::win::MemoryDC dc;
  Selected s(dc, bmp);
  quarnel::win::FillSolid(dc, RECT{0, 0, kTaskPicture, kTaskPicture}, GetSysColor(COLOR_MENU));
  DrawIconEx(dc, 0, 0, icon, kTaskPicture, kTaskPicture, 0, nullptr, DI_NORMAL);
  return bmp;
}

}  // namespace

void TImage::SetPicture(HICON picture) {
  icon_ = picture;
  ICONINFO info{};
  // On a null or unreadable picture, the size of the previous picture stays in use.
  if (picture && GetIconInfo(picture, &info)) {
    // The answer holds copies of the icon's bitmaps, ours to free.
    const quarnel::win::Bitmap mask(info.hbmMask), color(info.hbmColor);
    BITMAP bm{};
    GetObject(mask, sizeof bm, &bm);
    width_ = bm.bmWidth;
    // Without a colour bitmap the mask holds the AND and XOR halves stacked, so a 32 by 64 mask
    // means a 32 by 32 icon.
    height_ = color ? bm.bmHeight : bm.bmHeight / 2;
  }
  // The old and the new area are both invalidated, so shrinking the picture leaves nothing of it
  // behind.
  Invalidate();
  bounds.right = bounds.left + width_;
  bounds.bottom = bounds.top + height_;
  Invalidate();
}

void TImage::Paint(HDC dc) {
  if (!icon_) return;
  // Centred in bounds; right after SetPicture the bounds match the picture's size, so the offset
  // is 0.
  const int x = bounds.left + (bounds.right - bounds.left - width_) / 2;
  const int y = bounds.top + (bounds.bottom - bounds.top - height_) / 2;
  DrawIconEx(dc, x, y, icon_, width_, height_, 0, nullptr, DI_NORMAL);
}

void TShape::SetFill(COLORREF c) {
  // Setting the same colour again causes no repaint.
  if (c == fill_) return;
  fill_ = c;
  Invalidate();
}

void TShape::Paint(HDC dc) {
  quarnel::win::Brush fill(CreateSolidBrush(fill_));
  Selected b(dc, fill), p(dc, GetStockObject(BLACK_PEN));
  const int side = bounds.right - bounds.left;
  // The corner radius is a quarter of the width; for the 19 px button that is 4.
  RoundRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, side / 4, side / 4);
}

TMainWnd::TMainWnd() {
  // 174 is only the starting width; LoadSettings resizes the window and moves the controls.
  CreateBorderless("TZapprocMainWnd", 174, kHeight);
  default_picture_.reset(MakeDefaultPicture());
  icon.bounds = RECT{0, 1, 32, 33};
  // The built-in picture stays owned by default_picture_ while icon points to it, so it outlives
  // any switch back from a custom icon.
  icon.SetPicture(default_picture_.get());
  shpBtn1.bounds = RECT{152, 4, 171, 23};
  AddGraphic(&icon);
  AddGraphic(&shpBtn1);

  cbProcesses = CreateWindowExA(0, "COMBOBOX", "",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 3, 4,
                                145, 300, hwnd(), reinterpret_cast<HMENU>(INT_PTR(kComboId)), nullptr, nullptr);
  SendMessageA(cbProcesses, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  // WPARAM(-1) sets the height of the selection field rather than of the list items.
  SendMessageA(cbProcesses, CB_SETITEMHEIGHT, WPARAM(-1), 13);

  const UINT refresh = PopupMenu.AddItem(PopupMenu.handle(), "&Refresh", [this] { miRefreshClick(); });
  // The item id returned by AddItem makes Refresh the menu's default, bold item.
  SetMenuDefaultItem(PopupMenu.handle(), refresh, FALSE);
  PopupMenu.AddItem(PopupMenu.handle(), "&Settings", [this] { miSettingsClick(); });
  PopupMenu.AddItem(PopupMenu.handle(), "&About", [this] { miAboutClick(); });
  PopupMenu.AddSeparator(PopupMenu.handle());
  PopupMenu.AddItem(PopupMenu.handle(), "New Task (&Run)...", [this] { miRunClick(); });
  // Both submenus start detached; Tasks is attached on every rebuild, Processes only in the
  // picture look.
  miProcesses = PopupMenu.CreateDetached();
  miTasks = PopupMenu.CreateDetached();
}

TMainWnd::~TMainWnd() {
  // A refresh still running drops its result; it is given a moment to end, so the host's
  // FreeLibrary usually unloads at once (a running one holds the library until it ends).
  refresher_.Cancel();
  refresher_.WaitIdle(1000);
  PopupMenu.Clear(miTasks);
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    list_brush_.reset(CreateSolidBrush(scheme.WorkareaLight));
    InvalidateRect(cbProcesses, nullptr, TRUE);
    shpBtn1.SetFill(scheme.WorkareaLight);

    // With the default 180, the button spans 156 to 175 and the combo 3 to 153; the button always
    // sits 24 px in from the right edge.
    width_ = LoadSettingB(kModule, "width", 180);
    shpBtn1.bounds = RECT{width_ - 24, 4, width_ - 24 + 19, 23};
    MoveWindow(cbProcesses, 3, 4, width_ - 30, 300, TRUE);

    // The default -1 has a low byte of 0xFF, so the drop-down look is used unless that byte is 0.
    dropdown_ = (LoadSettingC(kModule, "usedropdown", -1) & 0xFF) != 0;
    if (dropdown_)
      ApplyDropDownLook();
    else
      ApplyIconLook();

    if (LoadSettingC(kModule, "usecustomicon", 0) & 0xFF) {
      std::string path = LoadSettingA(kModule, "customicon", "");
      // A file that will not load throws into the catch below, after the colours and the look have
      // already been applied.
      LoadCustomIcon(path);
    }
    LogRoutine(kOwnNames, "Colors loaded succesful");
  } catch (...) {
    ReportError(kOwnNames, "Problem Loading Colors.");
  }
}

void TMainWnd::UpdateWidth() {
  try {
    SendUpdateMessageToQuarnBar(hwnd());
    Refresh();
    LogRoutine(kOwnNames, "Width updated succesfully.");
  } catch (...) {
    ReportError(kOwnNames, "Problem updating width.");
  }
}

void TMainWnd::SetWindowWidth(int width) {
  SetWindowPos(hwnd(), nullptr, 0, 0, width, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainWnd::ApplyDropDownLook() {
  SetWindowWidth(width_);
  shpBtn1.SetVisible(true);
  ShowWindow(cbProcesses, SW_SHOW);
  icon.SetVisible(false);
  // Called after the resize, so UpdateWidth runs once the new width is set.
  UpdateWidth();
  // In the drop-down look the list already shows the processes, so the menu drops its Processes
  // submenu; the picture look attaches it.
  PopupMenu.Detach(miProcesses);
  RefreshNow();
}

void TMainWnd::ApplyIconLook() {
  shpBtn1.SetVisible(false);
  ShowWindow(cbProcesses, SW_HIDE);
  icon.SetVisible(true);
  // The window is the picture's width plus 2 px.
  SetWindowWidth(icon.PictureWidth() + 2);
  UpdateWidth();
  PopupMenu.Attach(miProcesses, "&Processes");
  RefreshNow();
}

void TMainWnd::LoadCustomIcon(const std::string& path) {
  quarnel::win::IconHandle picture(
      static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
  // On failure the current picture is kept, and LoadSettings reports the error.
  if (!picture) throw std::runtime_error("icon not loaded: " + path);
  icon.SetPicture(picture.get());
  // The new picture is shown before it replaces the old custom one, so icon never points at an
  // icon that has already been freed.
  custom_picture_ = std::move(picture);
  // In the drop-down look the picture is hidden, so the width is left alone.
  if (!dropdown_) SetWindowWidth(icon.PictureWidth() + 2);
}

void TMainWnd::FormShow() {
  LoadSettings();
  UpdateWidth();
  // The settings window's show logic applies the custom icon; it runs once without showing.
  SettingsWnd.GetOrCreate().ApplyShowLogic();
  // Called last, so the first threaded refresh starts with the settings and the look already
  // applied.
  StartThreadedRefresh();
}

void TMainWnd::StartThreadedRefresh() {
  try {
    refresher_.Run([](const quarnel::win::CancelToken&) { return TakeSnapshot(); },
                   [this](Snapshot snapshot) { Apply(snapshot); });
  } catch (...) {
    // Without a thread the refresh runs here; the lists must not stay stale.
    RefreshNow();
  }
}

void TMainWnd::RefreshNow() {
  refresher_.Cancel();  // an older result arriving later would undo this one
  Apply(TakeSnapshot());
}

void TMainWnd::Apply(const Snapshot& snapshot) {
  // FillProcessList must come before RebuildProcessesMenu, which reads its entries back from the
  // combo.
  RebuildTasks(snapshot.tasks);
  FillProcessList(snapshot.entries);
  if (!dropdown_) RebuildProcessesMenu();
}

void TMainWnd::RebuildTasks(const std::vector<TaskWindow>& listed) {
  // A snapshot taken on the worker may name a window whose program ended since.
  std::vector<TaskWindow> tasks;
  for (const TaskWindow& t : listed)
    if (WindowStillOpen(t.hwnd)) tasks.push_back(t);
  // Kept so that DropGoneTasks can check the same windows again before the menu opens.
  tasks_ = tasks;
  PopupMenu.Attach(miTasks, "&Tasks");
  PopupMenu.Clear(miTasks);
  // Emptied only after Clear has removed the items that used these bitmaps.
  task_pictures_.clear();
  for (const TaskWindow& t : tasks) {
    // Ampersands are escaped so a title containing "&" shows literally instead of making an access
    // key.
    HMENU sub = PopupMenu.AddSubmenu(miTasks, EscapeAmpersands(t.text));
    if (HBITMAP picture = TaskPicture(t.icon)) {
      task_pictures_.emplace_back(picture);
      MENUITEMINFOA mii{};
      mii.cbSize = sizeof mii;
      mii.fMask = MIIM_BITMAP;
      mii.hbmpItem = picture;
      // The submenu just added is the last item of Tasks, so its position is the count minus 1.
      SetMenuItemInfoA(miTasks, UINT(GetMenuItemCount(miTasks) - 1), TRUE, &mii);
    }
    const HWND w = t.hwnd;
    const std::string text = t.text;
    // The handler is set after AddItem because it needs the item's own id to remove it later.
    const UINT close = PopupMenu.AddItem(sub, "&Close", nullptr);
    PopupMenu.SetHandler(close, [this, close, w, text] { TaskClose(close, w, text); });
    PopupMenu.AddSeparator(sub);
    PopupMenu.AddItem(sub, "Ma&ximize", [w] {
      PostMessageA(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      BringWindowToTop(w);
    });
    PopupMenu.AddItem(sub, "Mi&nimize", [w] { PostMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0); });
    PopupMenu.AddItem(sub, "&Restore", [w] {
      PostMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
      BringWindowToTop(w);
    });
  }
}

void TMainWnd::FillProcessList(const std::vector<std::string>& entries) {
  // A selection made while the refresh ran survives it when its process is still listed.
  std::string selected;
  // For example, "calc.exe" selected before the refill is found again by its exact text and
  // reselected; if it is gone, nothing is selected.
  const LRESULT sel = SendMessageA(cbProcesses, CB_GETCURSEL, 0, 0);
  if (sel != CB_ERR) {
    // The length has room for the terminator; c_str() cuts the string back at it.
    std::string buf(size_t(SendMessageA(cbProcesses, CB_GETLBTEXTLEN, WPARAM(sel), 0)) + 1, '\0');
    SendMessageA(cbProcesses, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(buf.data()));
    selected = buf.c_str();
  }
  // Redrawing stays off while the list is emptied and refilled, so it does not flicker item by
  // item.
  SendMessageA(cbProcesses, WM_SETREDRAW, FALSE, 0);
  SendMessageA(cbProcesses, CB_RESETCONTENT, 0, 0);
  for (const std::string& e : entries) SendMessageA(cbProcesses, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  if (!selected.empty()) {
    const LRESULT at = SendMessageA(cbProcesses, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(selected.c_str()));
    if (at != CB_ERR) SendMessageA(cbProcesses, CB_SETCURSEL, WPARAM(at), 0);
  }
  SendMessageA(cbProcesses, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(cbProcesses, nullptr, TRUE);
  FitDroppedWidth(entries);
}

void TMainWnd::FitDroppedWidth(const std::vector<std::string>& entries) {
  int widest = 0;
  {
    quarnel::win::ScreenDC dc(cbProcesses);
    // Without a DC the dropped width stays as it was.
    if (!dc) return;
    Selected font(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(cbProcesses, WM_GETFONT, 0, 0)));
    for (const std::string& e : entries) {
      SIZE size{};
      if (GetTextExtentPoint32A(dc, e.c_str(), int(e.size()), &size)) widest = std::max(widest, int(size.cx));
    }
  }
  RECT r{};
  GetWindowRect(cbProcesses, &r);
  // Room for the list's frame, the item margins and a scroll bar beside the text.
  const int needed = widest + 4 * GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXVSCROLL) + 6;
  // The dropped list is never narrower than the combo itself.
  SendMessageA(cbProcesses, CB_SETDROPPEDWIDTH, WPARAM(std::max(needed, int(r.right - r.left))), 0);
}

void TMainWnd::DropGoneTasks() {
  const bool any_gone =
      std::any_of(tasks_.begin(), tasks_.end(), [](const TaskWindow& t) { return !WindowStillOpen(t.hwnd); });
  // Rebuilt only when something has gone; RebuildTasks filters the closed windows out itself.
  if (any_gone) RebuildTasks(tasks_);
}

std::vector<std::string> TMainWnd::ListEntries() const {
  std::vector<std::string> entries;
  const LRESULT n = SendMessageA(cbProcesses, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    std::string buf(size_t(SendMessageA(cbProcesses, CB_GETLBTEXTLEN, WPARAM(i), 0)) + 1, '\0');
    SendMessageA(cbProcesses, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf.data()));
    entries.emplace_back(buf.c_str());
  }
  return entries;
}

void TMainWnd::RebuildProcessesMenu() {
  PopupMenu.Clear(miProcesses);
  const std::vector<std::string> entries = ListEntries();
  const std::string header = ProcessesHeader(int(entries.size()));
  // The header showing the count is a clickable item too and goes through ProcessItemClick like
  // every entry.
  const UINT header_id = PopupMenu.AddItem(miProcesses, header, nullptr);
  PopupMenu.SetHandler(header_id, [this, header_id, header] { ProcessItemClick(header_id, header); });
  for (const std::string& e : entries) {
    // The caption shows the entry as it is; the handler keeps the entry itself, so a name with
    // an "&" is neither shown as an access key nor read back without it.
    const UINT id = PopupMenu.AddItem(miProcesses, EscapeAmpersands(e), nullptr);
    PopupMenu.SetHandler(id, [this, id, e] { ProcessItemClick(id, e); });
  }
}

int TMainWnd::Ask(const std::string& text, UINT buttons) {
  return quarnel::win::ShowMessageBox(hwnd(), text, "zapproc", buttons | MB_SETFOREGROUND);
}

bool TMainWnd::KillEntry(const std::string& entry) {
  const auto parsed = ParseEntry(entry);
  // An entry that does not parse gives false without asking anything.
  if (!parsed) return false;
  if (Ask(ConfirmTerminateText(parsed->name), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  // Whether the graceful route is taken depends on the current system's id.
  if (EndListedProcess(parsed->pid, parsed->name, UsesGracefulRoute(CurrentSystemId()))) return true;
  Ask(CannotTerminateText(parsed->name), MB_OK | MB_ICONINFORMATION);
  return false;
}

void TMainWnd::iconClick() { StartThreadedRefresh(); }
void TMainWnd::cbProcessesEnter() { StartThreadedRefresh(); }
void TMainWnd::miRefreshClick() { StartThreadedRefresh(); }

void TMainWnd::shpBtn1MouseDown() { shpBtn1.SetFill(scheme.WorkareaBack); }

void TMainWnd::shpBtn1MouseUp(int x, int y, bool left_button) {
  shpBtn1.SetFill(scheme.WorkareaLight);
  // The fill comes back on every release; the kill only follows a left-button release within the
  // 19 px square, 0 to 18 inclusive.
  if (x < 0 || x > 18 || y < 0 || y > 18 || !left_button) return;
  const LRESULT sel = SendMessageA(cbProcesses, CB_GETCURSEL, 0, 0);
  if (sel == CB_ERR) return;
  std::string buf(size_t(SendMessageA(cbProcesses, CB_GETLBTEXTLEN, WPARAM(sel), 0)) + 1, '\0');
  SendMessageA(cbProcesses, CB_GETLBTEXT, WPARAM(sel), reinterpret_cast<LPARAM>(buf.data()));
  const std::string entry = buf.c_str();
  // Nothing is removed when the user declines or the process could not be ended.
  if (!KillEntry(entry)) return;
  // The list may have been refilled while the question was open: remove the entry by its text.
  const LRESULT at = SendMessageA(cbProcesses, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(entry.c_str()));
  if (at != CB_ERR) SendMessageA(cbProcesses, CB_DELETESTRING, WPARAM(at), 0);
}

void TMainWnd::ProcessItemClick(UINT id, const std::string& entry) {
  // A refresh follows even when nothing was killed, so the menu matches the system again.
  if (KillEntry(entry)) PopupMenu.Remove(id);
  miRefreshClick();
}

void TMainWnd::TaskClose(UINT id, HWND window, const std::string& text) {
  if (Ask(ConfirmCloseText(text), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // Success here only means WM_CLOSE was queued, and that is when the item is removed.
  if (PostMessageA(window, WM_CLOSE, 0, 0))
    PopupMenu.Remove(id);
  else
    Ask(CannotCloseText(text), MB_OK | MB_ICONINFORMATION);
}

void TMainWnd::miSettingsClick() { quarnel::plugin::StartExtra(SettingsWnd); }

void TMainWnd::miAboutClick() { quarnel::plugin::StartExtra(AboutWnd); }

void TMainWnd::miRunClick() {
  // The shell's Run dialog is exported by number only; its text arguments are all left empty.
  using RunFileDlg = void(WINAPI*)(HWND owner, HICON icon, LPCVOID folder, LPCVOID title, LPCVOID text, UINT flags);
  const quarnel::win::ModuleHandle shell(LoadLibraryA("shell32.dll"));
  if (!shell) return;
  // Silently does nothing if the library or the export is missing.
  if (auto run = quarnel::win::GetProc<RunFileDlg>(shell.get(), MAKEINTRESOURCEA(61)))
    run(FindWindowA("Shell_TrayWnd", nullptr), nullptr, nullptr, nullptr, nullptr, 0);
}

bool TMainWnd::OnCommand(WPARAM wp, LPARAM lp) {
  // Every notification from the combo is consumed, but only gaining the focus starts a refresh.
  if (lp == reinterpret_cast<LPARAM>(cbProcesses)) {
    if (HIWORD(wp) == CBN_SETFOCUS) cbProcessesEnter();
    return true;
  }
  // Menu clicks arrive with no control handle and a notification code of 0; anything else goes to
  // the base class.
  if (lp == 0 && HIWORD(wp) == 0) {
    PopupMenu.Click(LOWORD(wp));
    return true;
  }
  return false;
}

void TMainWnd::OnContextMenu(LPARAM lp) {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  // (-1, -1) means the menu was opened from the keyboard, so it opens at the cursor instead.
  if (pt.x == -1 && pt.y == -1) GetCursorPos(&pt);
  // A program may have ended since the last refresh; the menu must not offer its window.
  DropGoneTasks();
  PopupMenu.Popup(hwnd(), pt.x, pt.y);
}

void TMainWnd::OnLButtonDown(POINT pt) {
  // The button is tested first; the two looks never show it and the picture together.
  if (shpBtn1.IsVisible() && PtInRect(&shpBtn1.bounds, pt)) {
    pressing_kill_ = true;
    SetCapture(hwnd());
    shpBtn1MouseDown();
  } else if (icon.IsVisible() && PtInRect(&icon.bounds, pt)) {
    pressing_icon_ = true;
    SetCapture(hwnd());
  }
}

void TMainWnd::OnLButtonUp(POINT pt) {
  // Both flags are cleared before any handler runs, so a message box opened below cannot make the
  // same release count twice.
  const bool kill = std::exchange(pressing_kill_, false), click = std::exchange(pressing_icon_, false);
  if (GetCapture() == hwnd()) ReleaseCapture();
  // Made relative to the button: a release at (160, 10) with the button's corner at (152, 4)
  // becomes (8, 6).
  if (kill) shpBtn1MouseUp(pt.x - shpBtn1.bounds.left, pt.y - shpBtn1.bounds.top, true);
  // The picture counts as clicked only if the release is still over it.
  if (click && PtInRect(&icon.bounds, pt)) iconClick();
}

void TMainWnd::OnCaptureChanged() {
  // Capture taken away mid-press (another window, a menu): the button comes back up unused.
  if (std::exchange(pressing_kill_, false)) shpBtn1.SetFill(scheme.WorkareaLight);
  pressing_icon_ = false;
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (OnCommand(wp, lp)) return 0;
      break;
    case WM_CONTEXTMENU:
      OnContextMenu(lp);
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged();
      break;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // The brush exists only after LoadSettings has run; until then the controls keep their
      // default colours.
      if (list_brush_.get()) {
        SetBkColor(reinterpret_cast<HDC>(wp), scheme.WorkareaLight);
        return reinterpret_cast<LRESULT>(list_brush_.get());
      }
      break;
  }
  // Everything else, including commands that were not consumed, goes to the base window.
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace zapproc
