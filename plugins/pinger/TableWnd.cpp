/*
 * Runs the host list window. It shows IPList's entries in an owner-drawn list box, pings them one
 * after another and keeps the list in files. A run starts in btnPingClick and walks the entries
 * through NextHost. An entry with a host name is first looked up on a worker through lookup_; an
 * entry with an address gets an echo from StartEcho, whose event the AwaitEchoes thread waits on
 * before posting kEchoDone back to the window. Every answer carries generation_, and HostResolved
 * and EchoDone drop any that does not belong to the current run and host. List box rows store
 * entry indexes, so rows stay matched to entries even when names repeat or online mode hides some.
 */
#include "TableWnd.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>

#include "AddWnd.h"
#include "MainWnd.h"
#include "control_ids.h"
#include "data_folder.h"
#include "entry_texts.h"
#include "exports.h"
#include "list_file.h"
#include "win/modal.h"

namespace pinger {

using quarnel::win::FillSolid;
using quarnel::win::Selected;

namespace {

// Horizontal places; the heights and tops come from LayoutFor.
constexpr int kListLeft = 4, kListTop = 15, kListWidth = 98;
// The progress strip sits just right of the list, which ends at 4 + 98 = 102. The strip starts two
// pixels later at 104, is 5 wide and ends at 109; the mode button starts at 111.
constexpr int kProgressLeft = 104, kProgressWidth = 5;
constexpr int kModeLeft = 111, kModeSize = 14;
constexpr int kButtonWidth = 60, kButtonHeight = 19;
constexpr int kStripHeight = 8;
constexpr int kPanelLeft = 4, kPanelWidth = 121;

// How long past a host's own timeout the run waits for the echo's event before giving up on it.
constexpr DWORD kGraceMs = 2000;

// The four state pictures: not pinged, replied, no reply, unresolved.
constexpr COLORREF kStateColors[4] = {RGB(160, 160, 160), RGB(0, 176, 0), RGB(208, 0, 0), RGB(232, 184, 0)};

// The common dialogs take the filter as pairs of display text and pattern ending in a double NUL.
// The literal's own terminator supplies the second NUL.
const char kFilter[] = "Echo Watch - IP List\0*.ipl\0";

// The waiting thread: one echo at a time, handed over through `arm`.
DWORD WINAPI AwaitEchoes(LPVOID context) {
  // The thread only reads the context. The window holds wait_context_, and the destructor waits
  // for this thread to end before the window goes.
  const auto* c = static_cast<const EchoWaitContext*>(context);
  for (;;) {
    const HANDLE next[2] = {c->arm, c->quit};
    // Waits for StartEcho to arm a round. arm is auto-reset, so one SetEvent releases one round. A
    // signalled quit, or a failed wait, ends the thread.
    if (WaitForMultipleObjects(2, next, FALSE, INFINITE) != WAIT_OBJECT_0) return 0;
    const HANDLE echo[2] = {c->echo, c->quit};
    // Waits for the echo's event or for quit, for at most the host's timeout plus the grace. quit
    // is manual-reset, so once set it stays signalled through both waits.
    const DWORD r = WaitForMultipleObjects(2, echo, FALSE, c->timeout_ms);
    if (r != WAIT_OBJECT_0 && r != WAIT_TIMEOUT) return 0;
    // The report goes through the message queue so that the list and run state are changed only on
    // the window's thread. wp carries the generation of the round, and lp is 1 when the wait timed
    // out.
    PostMessageA(c->window, TtableWnd::kEchoDone, c->generation, r == WAIT_TIMEOUT ? 1 : 0);
  }
}

// The invariant locale and NORM_IGNORECASE make "CLEAR.DAT" match "clear.dat" whatever the user's
// language settings.
bool SameNoCase(const std::string& a, const char* b) {
  return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b, -1) == CSTR_EQUAL;
}

void DrawStatePicture(HDC dc, int x, int y, int image) {
  // Masking with 3 keeps any state value inside the four colours. Only image 3 also gets the
  // question mark.
  quarnel::win::Brush fill(CreateSolidBrush(kStateColors[image & 3]));
  Selected b(dc, fill), p(dc, GetStockObject(BLACK_PEN));
  Ellipse(dc, x, y, x + 14, y + 14);
  if (image == 3) {  // a question mark for a name that did not resolve
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT r{x, y, x + 14, y + 14};
    DrawTextA(dc, "?", 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

}  // namespace

// Every message box from this module carries the module's name as its caption.
void ShowMessage(HWND owner, const std::string& text, UINT icon) {
  quarnel::win::ShowMessageBox(owner, text, kModule, MB_OK | icon);
}

// ---- the progress bar -----------------------------------------------------------------------------

void TProgress::SetFill(int pixels) {
  // ApplyReply sets the fill after each host, so an unchanged value skips the repaint.
  if (pixels == fill_) return;
  fill_ = pixels;
  Invalidate();
}

void TProgress::Paint(HDC dc) {
  FillSolid(dc, bounds, back);
  RECT f = bounds;
  // The fill grows from the bottom. With bounds 15 to 115 and a fill of 40, the coloured part
  // spans 75 to 115. max keeps a fill larger than the strip at the strip's top.
  f.top = std::max(bounds.top, bounds.bottom - fill_);
  if (fill_ > 0) FillSolid(dc, f, fore);
}

// ---- creation ------------------------------------------------------------------------------------

TtableWnd::TtableWnd() : echo_(EchoForThisRun()), resolver_(ResolverForThisRun()) {
  // ICC_BAR_CLASSES registers the trackbar class that tbAlpha is created from below.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);

  // This layout, for no rows and a hidden panel, only gives the window a height to be created
  // with; DoLayout at the end of the constructor replaces it.
  layout_ = LayoutFor(0, false);
  quarnel::win::WindowSpec spec;
  spec.class_name = "TEchoWatchTableWnd";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.width = kTableWidth;
  spec.height = layout_.window_height;
  spec.caption = "Echo Watch";
  Create(spec);
  if (!hwnd()) throw std::runtime_error("list window not created");
  // The handle exists only after Create, so the thread's context is filled in here.
  wait_context_.window = hwnd();
  // arm is auto-reset and quit is manual-reset; AwaitEchoes depends on both kinds, as noted there.
  arm_.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
  quit_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  wait_context_.arm = arm_.get();
  wait_context_.quit = quit_.get();

  btnMode = MakeControl("BUTTON", "Online Mode", BS_OWNERDRAW | WS_TABSTOP, ids::kMode);
  lbHosts = MakeControl("LISTBOX", "",
                        LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_BORDER | WS_TABSTOP,
                        ids::kList);
  btnAdd = MakeControl("BUTTON", "Add", BS_PUSHBUTTON | WS_TABSTOP, ids::kAdd);
  btnPing = MakeControl("BUTTON", "Ping", BS_PUSHBUTTON | WS_TABSTOP, ids::kPing);
  btnStrip = MakeControl("BUTTON", "List panel", BS_OWNERDRAW | WS_TABSTOP, ids::kStrip);
  btnSave = MakeControl("BUTTON", "save list as ...", BS_PUSHBUTTON | WS_TABSTOP, ids::kSave);
  btnOpen = MakeControl("BUTTON", "open list ...", BS_PUSHBUTTON | WS_TABSTOP, ids::kOpen);
  btnClear = MakeControl("BUTTON", "clear list", BS_PUSHBUTTON | WS_TABSTOP, ids::kClear);
  tbAlpha = MakeControl(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, ids::kAlpha);
  cbAnimate = MakeControl("BUTTON", "Animate Window", BS_AUTOCHECKBOX | WS_TABSTOP, ids::kAnimate);
  // A fixed owner-drawn list box uses one row height. It is set both here and in the
  // WM_MEASUREITEM answer.
  SendMessageA(lbHosts, LB_SETITEMHEIGHT, 0, kRowHeight);
  // The range keeps the window at least half opaque. FormShow clamps the stored value to the same
  // 128 to 255.
  SendMessageA(tbAlpha, TBM_SETRANGE, TRUE, MAKELPARAM(128, 255));

  const quarnel::win::Font label_font("Tahoma", -11);
  lblCurrent = quarnel::win::Label(RECT{}, "current List :", label_font, RGB(0, 0, 0));
  lblListName = quarnel::win::Label(RECT{}, list_name_, label_font, RGB(0, 0, 0));
  // The list name is drawn on its own background, which FormShow sets to the scheme's light
  // colour.
  lblListName.transparent = false;
  lblListName.show_accel_char = false;
  lblAlpha = quarnel::win::Label(RECT{}, "Alpha Blend :", label_font, RGB(0, 0, 0));
  lblAlphaValue = quarnel::win::Label(RECT{}, "255", label_font, RGB(0, 0, 0));
  for (quarnel::win::GraphicControl* g :
       std::initializer_list<quarnel::win::GraphicControl*>{&progress, &lblCurrent, &lblListName, &lblAlpha, &lblAlphaValue})
    AddGraphic(g);
  // Open sets this timer's interval to 10 ms, and AnimationTimer sets it to 0 once the window has
  // reached its height.
  animation_timer_ = AddTimer([this] { AnimationTimer(); });

  // The list in use, as remembered.
  const std::string data = DataFolder();
  // With no list remembered, the blank clear.dat in the data folder is read.
  const std::string current = LoadSettingA(kModule, "Current List", (data + "clear.dat").c_str());
  // ReadList appends to what IPList holds, so the list is emptied first.
  IPList.Clear();
  ReadList(current);
  // The blank template is shown as "New List". AutoSave skips both names, so it never writes over
  // the template.
  list_name_ = SameNoCase(FileNameOf(ListFilePath(current)), "clear.dat") ? "New List" : FileNameOf(current);
  lblListName.SetCaption(list_name_);
  FillList();
  // The setting is saved as -1 or 0, so its low byte alone tells checked from unchecked.
  Button_SetCheck(cbAnimate, (LoadSettingC(kModule, "Animate Window", 0) & 0xFF) ? BST_CHECKED : BST_UNCHECKED);
  // The panel starts hidden, so the following DoLayout sizes the window without it.
  ShowListPanel(false);
  DoLayout();
}

TtableWnd::~TtableWnd() {
  // No code of the waiting thread may run once the library goes: end it and wait for that.
  if (waiter_) {
    SetEvent(quit_.get());
    WaitForSingleObject(waiter_.get(), INFINITE);
  }
  // An echo still outstanding when the window goes is cancelled.
  if (running_) echo_->Cancel();
  running_ = false;
}

// Controls are made 10 by 10 at the origin; DoLayout gives them their real places.
HWND TtableWnd::MakeControl(const char* cls, const char* caption, DWORD style, int id) {
  HWND h = CreateWindowExA(0, cls, caption, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, hwnd(),
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  SendMessageA(h, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return h;
}

void TtableWnd::FormShow() {
  // The host may open this window without the bar: it reads the shell's colours itself.
  LoadColorScheme(&scheme_);
  SetColor(scheme_.WorkareaBack);
  light_brush_.reset(CreateSolidBrush(scheme_.WorkareaLight));
  back_brush_.reset(CreateSolidBrush(scheme_.WorkareaBack));
  lblListName.back_color = scheme_.WorkareaLight;
  progress.back = scheme_.WorkareaLight;
  progress.fore = scheme_.ThrobberBack;

  // A stored 300 becomes 255, which turns layering off; a stored 50 becomes 128.
  const int alpha = std::clamp<int>(LoadSettingB(kModule, "AlphaValue", 255), 128, 255);
  // A missing setting defaults to -1, whose low byte 0xFF is non-zero, so online mode starts on.
  OnlineMode = (LoadSettingC(kModule, "Online Mode", -1) & 0xFF) != 0;
  lblAlphaValue.SetCaption(std::to_string(alpha));
  ApplyAlpha(alpha);
  SendMessageA(tbAlpha, TBM_SETPOS, TRUE, alpha);
  InvalidateRect(btnMode, nullptr, TRUE);
  InvalidateRect(lbHosts, nullptr, TRUE);
  Invalidate();
}

// ---- layout ----------------------------------------------------------------------------------------

void TtableWnd::DoLayout() {
  // The list height depends on the rows actually listed, which with online mode can be fewer than
  // the entries, and on whether the panel shows.
  layout_ = LayoutFor(int(SendMessageA(lbHosts, LB_GETCOUNT, 0, 0)), panel_shown_);
  const TableLayout& l = layout_;
  MoveWindow(lbHosts, kListLeft, kListTop, kListWidth, l.list_height, TRUE);
  // The strip is invalidated at its old place before it moves and again at its new place, so both
  // areas repaint. Each layout resets the fill to empty.
  progress.Invalidate();
  progress.bounds = RECT{kProgressLeft, kListTop, kProgressLeft + kProgressWidth, kListTop + l.list_height};
  progress.SetFill(0);
  progress.Invalidate();
  MoveWindow(btnMode, kModeLeft, l.mode_top, kModeSize, kModeSize, TRUE);
  MoveWindow(btnAdd, kListLeft, l.buttons_top, kButtonWidth, kButtonHeight, TRUE);
  MoveWindow(btnPing, kListLeft + kButtonWidth + 1, l.buttons_top, kButtonWidth, kButtonHeight, TRUE);
  MoveWindow(btnStrip, kListLeft, l.strip_top, kPanelWidth, kStripHeight, TRUE);

  const int p = l.panel_top;
  lblCurrent.bounds = RECT{kPanelLeft, p + 3, kPanelLeft + kPanelWidth, p + 16};
  lblListName.bounds = RECT{kPanelLeft, p + 17, kPanelLeft + kPanelWidth, p + 33};
  MoveWindow(btnSave, kPanelLeft, p + 37, kPanelWidth, kButtonHeight, TRUE);
  MoveWindow(btnOpen, kPanelLeft, p + 58, kPanelWidth, kButtonHeight, TRUE);
  MoveWindow(btnClear, kPanelLeft, p + 79, kPanelWidth, kButtonHeight, TRUE);
  lblAlpha.bounds = RECT{kPanelLeft, p + 102, kPanelLeft + 80, p + 115};
  lblAlphaValue.bounds = RECT{kPanelLeft + 84, p + 102, kPanelLeft + kPanelWidth, p + 115};
  MoveWindow(tbAlpha, kPanelLeft, p + 115, kPanelWidth, 20, TRUE);
  MoveWindow(cbAnimate, kPanelLeft, p + 136, kPanelWidth, 15, TRUE);

  target_height_ = l.window_height;
  // While the grow animation runs, the window keeps its current height, never more than the
  // target, so the timer can go on growing it. Otherwise the window jumps straight to the target.
  const int height = animating_ ? std::min(Height(), target_height_) : target_height_;
  RECT r;
  GetWindowRect(hwnd(), &r);
  Point at{r.left, r.top};
  // The window is placed beside the bar only once the bar's window exists; until then it keeps its
  // own position. The work area's width is passed on to PlaceBeside.
  if (TMainWnd* bar = MainWnd.get(); bar && bar->IsCreated()) {
    RECT b, work{};
    GetWindowRect(bar->hwnd(), &b);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    at = PlaceBeside(Point{b.left, b.top}, b.right - b.left, kTableWidth, target_height_, work.right - work.left);
  }
  SetWindowPos(hwnd(), nullptr, at.x, at.y, kTableWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
}

// Only the panel's controls and the strip's arrow change here; every caller then runs DoLayout for
// the new heights.
void TtableWnd::ShowListPanel(bool shown) {
  panel_shown_ = shown;
  for (HWND h : {btnSave, btnOpen, btnClear, tbAlpha, cbAnimate}) ShowWindow(h, shown ? SW_SHOW : SW_HIDE);
  for (quarnel::win::Label* l : {&lblCurrent, &lblListName, &lblAlpha, &lblAlphaValue}) l->SetVisible(shown);
  InvalidateRect(btnStrip, nullptr, TRUE);
}

// DoLayout first sets target_height_. With animation checked the window shrinks to 1 pixel so the
// timer can grow it. The timer is started either way, and the repeated HWND_TOPMOST lifts the
// window above other topmost windows before it shows.
void TtableWnd::Open() {
  DoLayout();
  if (Button_GetCheck(cbAnimate) == BST_CHECKED) SetWindowPos(hwnd(), nullptr, 0, 0, kTableWidth, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  animating_ = true;
  SetTimerInterval(animation_timer_, 10);
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Show();
}

// Each tick asks Grow for the next height. When Grow reports done, the timer stops, a full layout
// places everything at its final height, and all children are redrawn at once.
void TtableWnd::AnimationTimer() {
  const GrowStep s = Grow(Height(), target_height_);
  SetWindowPos(hwnd(), nullptr, 0, 0, kTableWidth, s.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!s.done) return;
  animating_ = false;
  SetTimerInterval(animation_timer_, 0);
  DoLayout();
  RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// At 255 the layered style is removed rather than set to full opacity. An existing add window
// always follows the same alpha.
void TtableWnd::ApplyAlpha(int alpha) {
  auto apply = [alpha](HWND h) {
    if (!h) return;
    LONG_PTR ex = GetWindowLongPtrA(h, GWL_EXSTYLE);
    if (alpha >= 255) {
      SetWindowLongPtrA(h, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    } else {
      SetWindowLongPtrA(h, GWL_EXSTYLE, ex | WS_EX_LAYERED);
      SetLayeredWindowAttributes(h, 0, BYTE(alpha), LWA_ALPHA);
    }
  };
  apply(hwnd());
  if (TaddWnd* add = addWnd.get()) apply(add->hwnd());
}

// ---- the list ---------------------------------------------------------------------------------------

int TtableWnd::SelectedEntry() const {
  // Returns the IPList index stored in the selected row, or -1 when nothing is selected or the
  // stored index lies outside the list.
  const LRESULT row = SendMessageA(lbHosts, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return -1;
  const LRESULT entry = SendMessageA(lbHosts, LB_GETITEMDATA, WPARAM(row), 0);
  return entry >= 0 && entry < IPList.Count ? int(entry) : -1;
}

// The selected entry is remembered by index before the reset and selected again after the refill.
// Drawing is switched off meanwhile. The list box has no LBS_SORT, so rows follow the order of
// shown_, and LB_ADDSTRING returns each row's position.
void TtableWnd::FillList() {
  const int selected = SelectedEntry();
  SendMessageA(lbHosts, WM_SETREDRAW, FALSE, 0);
  SendMessageA(lbHosts, LB_RESETCONTENT, 0, 0);
  // shown_ records which entries the rows stand for; ApplyReply compares it with a fresh
  // VisibleRows to tell whether the rows must change.
  shown_ = VisibleRows(IPList, OnlineMode);
  for (int entry : shown_) {
    const LRESULT row = SendMessageA(lbHosts, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(IPList.Items[entry].Name.c_str()));
    // The row keeps its entry's index: names need not be unique.
    SendMessageA(lbHosts, LB_SETITEMDATA, WPARAM(row), entry);
    if (entry == selected) SendMessageA(lbHosts, LB_SETCURSEL, WPARAM(row), 0);
  }
  SendMessageA(lbHosts, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(lbHosts, nullptr, TRUE);
}

void TtableWnd::DrawRow(const DRAWITEMSTRUCT& d) {
  // An itemID of -1 comes for an empty list box that is only showing focus; there is no row to
  // draw.
  if (d.itemID == UINT(-1)) return;
  const int entry = int(d.itemData);
  if (entry < 0 || entry >= IPList.Count) return;
  const TIP& tip = IPList.Items[entry];
  const bool selected = d.itemState & ODS_SELECTED;
  const RECT& r = d.rcItem;
  FillSolid(d.hDC, r, selected ? scheme_.WorkareaBack : scheme_.WorkareaLight);
  DrawStatePicture(d.hDC, r.left + 1, r.top + 1, StateImage(tip.State));
  Selected f(d.hDC, row_font_.handle());
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, RGB(0, 0, 0));
  RECT text{r.left + 17, r.top + 1, r.right, r.bottom};
  // At most 1024 characters of a name are passed; DT_END_ELLIPSIS shortens whatever does not fit.
  DrawTextA(d.hDC, tip.Name.c_str(), int(std::min<std::size_t>(tip.Name.size(), 1024)), &text,
            DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (selected) {
    RECT client;
    GetClientRect(lbHosts, &client);
    Selected p(d.hDC, GetStockObject(BLACK_PEN)), b(d.hDC, GetStockObject(NULL_BRUSH));
    // The selection frame's right edge comes from the list box's client width rather than from the
    // item rectangle.
    Rectangle(d.hDC, r.left + 1, r.top + 1, client.right - 4 + 1, r.top + 14 + 1);
  }
}

void TtableWnd::DrawModeButton(const DRAWITEMSTRUCT& d) {
  RECT r = d.rcItem;
  FillSolid(d.hDC, r, scheme_.ThrobberBack);
  // The mode button looks pressed while online mode is on, not only while it is being clicked.
  const bool down = OnlineMode || (d.itemState & ODS_SELECTED);
  DrawEdge(d.hDC, &r, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  quarnel::win::Brush dot(CreateSolidBrush(OnlineMode ? kStateColors[1] : kStateColors[0]));
  Selected b(d.hDC, dot), p(d.hDC, GetStockObject(BLACK_PEN));
  Ellipse(d.hDC, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
  if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &r);
}

void TtableWnd::DrawStrip(const DRAWITEMSTRUCT& d) {
  RECT r = d.rcItem;
  FillSolid(d.hDC, r, scheme_.WorkareaBack);
  DrawEdge(d.hDC, &r, (d.itemState & ODS_SELECTED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  // A small triangle: down while the list panel is hidden, up while it shows.
  const int cx = (r.left + r.right) / 2, top = r.top, bottom = r.bottom - 1;
  POINT tri[3];
  if (panel_shown_)
    tri[0] = {cx - 3, bottom}, tri[1] = {cx + 3, bottom}, tri[2] = {cx, top};
  else
    tri[0] = {cx - 3, top}, tri[1] = {cx + 3, top}, tri[2] = {cx, bottom};
  Selected b(d.hDC, GetStockObject(BLACK_BRUSH)), p(d.hDC, GetStockObject(BLACK_PEN));
  Polygon(d.hDC, tri, 3);
  if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &r);
}

// ---- commands ---------------------------------------------------------------------------------------

void TtableWnd::OnCommand(int id, int code) {
  // Only clicks are handled; every other notification from the children is ignored.
  if (code != BN_CLICKED) return;
  switch (id) {
    case ids::kMode: btnModeClick(); break;
    case ids::kAdd: btnAddClick(); break;
    case ids::kPing: btnPingClick(); break;
    case ids::kStrip: btnStripClick(); break;
    case ids::kSave: btnSaveClick(); break;
    case ids::kOpen: btnOpenClick(); break;
    case ids::kClear: btnClearClick(); break;
    case ids::kAnimate: cbAnimateClick(); break;
  }
}

// Switching the mode changes which entries have rows, so the list is refilled and the window
// resized. The -1/0 saved here matches the low-byte test in FormShow.
void TtableWnd::btnModeClick() {
  OnlineMode = !OnlineMode;
  InvalidateRect(btnMode, nullptr, TRUE);
  SaveSettingC(kModule, "Online Mode", OnlineMode ? -1 : 0);
  FillList();
  DoLayout();
}

// BM_SETSTATE only changes how the button looks; it sends no click.
void TtableWnd::SetAddButtonDown(bool down) { SendMessageA(btnAdd, BM_SETSTATE, down, 0); }

// A second click hides an add window that is showing. When the add window is shown, it takes the
// list's alpha if that is below 255; at 255 it is left as it is.
void TtableWnd::btnAddClick() {
  TaddWnd& add = addWnd.GetOrCreate();
  if (add.Visible()) {
    SetAddButtonDown(false);
    add.Hide();
    return;
  }
  SetAddButtonDown(true);
  const int alpha = int(SendMessageA(tbAlpha, TBM_GETPOS, 0, 0));
  if (alpha < 255) ApplyAlpha(alpha);
  add.Show();
}

void TtableWnd::btnStripClick() {
  ShowListPanel(!panel_shown_);
  DoLayout();
}

// The trackbar sends WM_HSCROLL on every step of the thumb, so each step is shown, applied and
// saved.
void TtableWnd::tbAlphaChange() {
  const int alpha = int(SendMessageA(tbAlpha, TBM_GETPOS, 0, 0));
  lblAlphaValue.SetCaption(std::to_string(alpha));
  ApplyAlpha(alpha);
  SaveSettingB(kModule, "AlphaValue", alpha);
}

void TtableWnd::cbAnimateClick() {
  SaveSettingC(kModule, "Animate Window", Button_GetCheck(cbAnimate) == BST_CHECKED ? -1 : 0);
}

// Menus opened from the keyboard report -1, -1, and then the menu opens 8 pixels inside the list's
// top-left corner. The entry is captured when the menu opens; the four text lines do nothing when
// picked.
void TtableWnd::OnContextMenu(HWND from, int x, int y) {
  if (from != lbHosts) return;
  const int entry = SelectedEntry();
  if (entry < 0) return;
  if (x == -1 && y == -1) {
    RECT r;
    GetWindowRect(lbHosts, &r);
    x = r.left + 8, y = r.top + 8;
  }
  const EntryMenuTexts texts = EntryMenu(IPList.Items[entry]);
  // Rows and entries match one to one only with online mode off; a run may still change them.
  const bool editable = !OnlineMode && !running_;
  ListMenu.Clear();
  ListMenu.Add(texts.title, [] {});
  ListMenu.Add(texts.ip, [] {});
  ListMenu.Add(texts.hostname, [] {});
  ListMenu.Add(texts.timeout, [] {});
  ListMenu.AddSeparator();
  // The handlers test running_ and OnlineMode again, since a run or a mode change can come between
  // opening the menu and picking an item.
  ListMenu.Add("Delete", [this, entry] { miDeleteClick(entry); }, editable);
  ListMenu.Add("Move Up", [this, entry] { miMoveClick(entry, -1); }, editable);
  ListMenu.Add("Move Down", [this, entry] { miMoveClick(entry, +1); }, editable);
  ListMenu.Popup(hwnd(), x, y);
}

// After a delete the indexes after the entry shift down by one, so the index FillList re-selects
// would now name the next host; the selection is cleared instead.
void TtableWnd::miDeleteClick(int entry) {
  if (running_ || OnlineMode || !IPList.Delete(entry)) return;
  FillList();
  SendMessageA(lbHosts, LB_SETCURSEL, WPARAM(-1), 0);
  DoLayout();
  AutoSave();
}

// After a successful Swap the moved host sits at entry + by, so the row holding that index is
// selected. Example: Move Up on entry 2 swaps entries 2 and 1, and the row holding 1 is selected.
// A failed Swap changes nothing.
void TtableWnd::miMoveClick(int entry, int by) {
  if (running_ || OnlineMode || !IPList.Swap(entry, entry + by)) return;
  FillList();
  // The moved host stays selected.
  const LRESULT n = SendMessageA(lbHosts, LB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < n; ++row)
    if (SendMessageA(lbHosts, LB_GETITEMDATA, WPARAM(row), 0) == entry + by) SendMessageA(lbHosts, LB_SETCURSEL, WPARAM(row), 0);
  AutoSave();
}

// A full list answers false and changes nothing. Otherwise the entry is appended and saved, and
// the window grows for the new row.
bool TtableWnd::AddEntry(const TIP& tip) {
  if (IPList.Full()) return false;
  SetAddButtonDown(false);
  IPList.Add(tip);
  FillList();
  AutoSave();
  DoLayout();
  return true;
}

// ---- list files --------------------------------------------------------------------------------------

bool TtableWnd::ReadList(const std::string& name) {
  // Entries past the list's capacity are dropped. Current List is saved only when the file opened.
  // An error text is shown whenever it is non-empty, even if the file did open.
  TIPList read;
  const ReadOutcome r = ReadListFile(ListFilePath(name), read);
  if (r.opened) {
    // Reading appends to what the list holds.
    for (int i = 0; i < read.Count && !IPList.Full(); ++i) IPList.Add(read.Items[i]);
    SaveSettingA(kModule, "Current List", name.c_str());
  }
  if (!r.error.empty()) ShowMessage(hwnd(), r.error, MB_ICONERROR);
  return r.opened;
}

// A non-zero error code is shown as text, and the remembered list then stays as it was.
bool TtableWnd::WriteList(const std::string& name) {
  if (const unsigned long error = WriteListFile(ListFilePath(name), IPList)) {
    ShowMessage(hwnd(), IoErrorText(error), MB_ICONERROR);
    return false;
  }
  SaveSettingA(kModule, "Current List", name.c_str());
  return true;
}

// The list is written to the remembered path, or to FallbackListPath when none is stored.
void TtableWnd::AutoSave() {
  if (SameNoCase(list_name_, "clear.dat") || list_name_ == "New List") return;
  WriteList(LoadSettingA(kModule, "Current List", FallbackListPath().c_str()));
}

// The Save button stays pressed while the dialog runs. The list name changes only after the write
// succeeds, and a name typed without an extension gets ".ipl".
void TtableWnd::btnSaveClick() {
  char file[MAX_PATH * 2] = "";
  const std::string folder = DataFolder();
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd();
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrTitle = "Save Ping List";
  ofn.lpstrDefExt = "ipl";
  ofn.Flags = OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  SendMessageA(btnSave, BM_SETSTATE, TRUE, 0);
  const BOOL ok = quarnel::win::RunDialog(FALSE, [&] { return GetSaveFileNameA(&ofn); });
  SendMessageA(btnSave, BM_SETSTATE, FALSE, 0);
  if (!ok) return;
  std::string name = file;
  if (!HasExtension(name)) name += ".ipl";
  if (!WriteList(name)) return;
  list_name_ = FileNameOf(name);
  lblListName.SetCaption(list_name_);
  DoLayout();
}

// The dialog starts on the current list's path when it fits the buffer, and on an empty name
// otherwise. The run state is read again after the dialog returns; if a run is going, the choice
// is dropped.
void TtableWnd::btnOpenClick() {
  if (running_) return;
  char file[MAX_PATH * 2] = "";
  const std::string current = LoadSettingA(kModule, "Current List", "");
  if (current.size() < sizeof file) lstrcpynA(file, current.c_str(), sizeof file);
  const std::string folder = DataFolder();
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd();
  ofn.lpstrFilter = kFilter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder.c_str();
  ofn.lpstrTitle = "Open Ping List";
  ofn.lpstrDefExt = "ipl";
  ofn.Flags = OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  SendMessageA(btnOpen, BM_SETSTATE, TRUE, 0);
  UpdateWindow(btnOpen);
  const BOOL ok = quarnel::win::RunDialog(FALSE, [&] { return GetOpenFileNameA(&ofn); });
  SendMessageA(btnOpen, BM_SETSTATE, FALSE, 0);
  if (!ok || running_) return;
  // The list in hand stays when the chosen file cannot be opened.
  const TIPList before = IPList;
  IPList.Clear();
  if (!ReadList(file)) {
    IPList = before;
    return;
  }
  list_name_ = FileNameOf(file);
  lblListName.SetCaption(list_name_);
  FillList();
  DoLayout();
}

// The list is emptied and the blank template read in its place. "New List" keeps AutoSave from
// writing over the template afterwards.
void TtableWnd::btnClearClick() {
  if (running_) return;
  IPList.Clear();
  ReadList(ClearListPath());
  FillList();
  DoLayout();
  list_name_ = "New List";
  lblListName.SetCaption(list_name_);
}

// ---- the run ------------------------------------------------------------------------------------------

void TtableWnd::btnPingClick() {
  // A new generation makes every answer from an earlier run stale. Each state is set to no reply
  // first, so a host that never answers keeps that state. Open and Clear are disabled because they
  // replace the IPList that the run indexes. current_ starts at -1 because NextHost increments it
  // first.
  if (running_) return;
  running_ = true;
  ++generation_;
  SendMessageA(btnPing, BM_SETSTATE, TRUE, 0);
  SetWindowTextA(btnPing, "Ping...");
  EnableWindow(btnPing, FALSE);
  for (HWND h : {btnOpen, btnClear}) EnableWindow(h, FALSE);
  UpdateWindow(btnPing);
  for (int i = 0; i < IPList.Count; ++i) IPList.Items[i].State = kNoReply;
  current_ = -1;
  NextHost();
}

// An entry whose echo cannot start is passed over at once. Once the index reaches Count the run
// ends, so an empty list finishes immediately.
void TtableWnd::NextHost() {
  // The bar keeps showing where the last host stands while the next one is waited for, as it
  // did when each echo held the window until its reply.
  while (++current_ < IPList.Count) {
    if (!IPList.Items[current_].Hostname.empty()) {
      LookUp(current_);
      return;  // HostResolved goes on
    }
    if (StartEcho(current_)) return;  // EchoDone goes on
  }
  FinishRun();
}

// The resolver is copied into the worker's lambda, so the worker uses its own copy rather than the
// window. The generation, entry and name go with the answer so HostResolved can test them when it
// arrives.
void TtableWnd::LookUp(int entry) {
  const std::string name = IPList.Items[entry].Hostname;
  try {
    lookup_.Run([resolver = resolver_, name](const quarnel::win::CancelToken&) { return resolver->Resolve(name); },
                [this, generation = generation_, entry, name](std::string ip) { HostResolved(generation, entry, name, ip); });
  } catch (const std::exception&) {
    // No thread for the look-up: the name counts as unresolved and the run goes on.
    HostResolved(generation_, entry, name, {});
  }
}

// Example: an answer from run 3 that arrives after run 4 has started is dropped. An empty address
// marks the entry unresolved and moves on; an echo that cannot start also moves on.
void TtableWnd::HostResolved(unsigned generation, int entry, const std::string& name, const std::string& ip) {
  // Only the answer for the host the run is at, as it still stands, is taken.
  if (!running_ || generation != generation_ || entry != current_ || IPList.Items[entry].Hostname != name) return;
  TIP& tip = IPList.Items[entry];
  tip.IP = ip;
  if (ip.empty())
    tip.State = kUnresolved;
  else if (StartEcho(entry))
    return;
  NextHost();
}

// The waiting thread is made on the first echo, with 64 KB of stack reserved. The context is
// filled before arm is set, so the released thread reads this round's values. Example: a timeout
// of 100 makes the thread wait 2100 ms. Without a thread, the echo is cancelled, an empty reply is
// applied, and false tells NextHost to go on.
bool TtableWnd::StartEcho(int entry) {
  const TIP& tip = IPList.Items[entry];
  if (!waiter_)
    waiter_.reset(
        CreateThread(nullptr, 64 * 1024, AwaitEchoes, &wait_context_, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
  wait_context_.echo = echo_->Start(tip.IP, DWORD(tip.Timeout));
  wait_context_.generation = generation_;
  wait_context_.timeout_ms = DWORD(tip.Timeout) + kGraceMs;
  if (waiter_) {
    waiting_ = true;
    SetEvent(arm_.get());
    return true;
  }
  echo_->Cancel();
  ApplyReply(entry, EchoReply{});
  return false;
}

// waiting_ makes sure each armed echo is handled once. On a timeout the echo is cancelled and
// recorded as timed out; otherwise its reply is read from echo_.
void TtableWnd::EchoDone(unsigned generation, bool timed_out) {
  // The thread posted this after its wait ended: it holds no handle of the echo any more.
  if (!running_ || generation != generation_ || !waiting_) return;
  waiting_ = false;
  EchoReply reply;
  if (timed_out) {
    echo_->Cancel();
    reply.type = ReplyType::TimedOut;
  } else {
    reply = echo_->Reply();
  }
  ApplyReply(current_, reply);
  NextHost();
}

// Only an echo reply changes the state; any other reply leaves the one set earlier in the run. In
// online mode a host that first replies gains a row, so the list is refilled and the window
// resized.
void TtableWnd::ApplyReply(int entry, const EchoReply& reply) {
  if (entry < 0 || entry >= IPList.Count) return;
  // The reply answers the request of this entry, whatever address it came from: two entries
  // with one address are each marked by their own echo.
  if (reply.type == ReplyType::EchoReply) {
    IPList.Items[entry].State = kReplied;
    if (VisibleRows(IPList, OnlineMode) != shown_) {
      FillList();
      if (OnlineMode) DoLayout();
    } else if (const int row = RowOf(shown_, entry); row >= 0) {
      // The same rows: only this one's picture changes.
      RECT r;
      if (SendMessageA(lbHosts, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r)) != LB_ERR)
        InvalidateRect(lbHosts, &r, FALSE);
    }
  }
  const auto& rows = shown_;
  // The strip is filled only when ProgressFill yields a value for the list height, the row count
  // and this entry's row.
  if (auto fill = ProgressFill(layout_.list_height, int(rows.size()), RowOf(rows, entry))) progress.SetFill(*fill);
}

// The final refill shows the states of the whole run and, in online mode, the rows they select.
void TtableWnd::FinishRun() {
  running_ = false;
  current_ = -1;
  progress.SetFill(0);
  SendMessageA(btnPing, BM_SETSTATE, FALSE, 0);
  SetWindowTextA(btnPing, "Ping");
  EnableWindow(btnPing, TRUE);
  for (HWND h : {btnOpen, btnClear}) EnableWindow(h, TRUE);
  FillList();
  DoLayout();
}

// ---- messages ------------------------------------------------------------------------------------------

LRESULT TtableWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // kEchoDone is posted by AwaitEchoes. A WM_COMMAND with no control handle is a menu pick, and
  // ListMenu takes it only when the notification code is 0.
  switch (msg) {
    case kEchoDone:
      EchoDone(unsigned(wp), lp != 0);
      return 0;
    case WM_COMMAND:
      if (lp == 0) {
        if (HIWORD(wp) == 0) ListMenu.Click(LOWORD(wp));
        return 0;
      }
      OnCommand(LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == tbAlpha) tbAlphaChange();
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (m->CtlID == UINT(ids::kList)) m->itemHeight = kRowHeight;
      // WM_MEASUREITEM comes while the list box is being created, before LB_SETITEMHEIGHT is sent,
      // so answering it here gives rows the right height from the start.
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto& d = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (d.CtlID == UINT(ids::kList)) DrawRow(d);
      else if (d.CtlID == UINT(ids::kMode)) DrawModeButton(d);
      else if (d.CtlID == UINT(ids::kStrip)) DrawStrip(d);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      OnContextMenu(reinterpret_cast<HWND>(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(light_brush_.get() ? light_brush_.get() : GetSysColorBrush(COLOR_WINDOW));
    // Check boxes and trackbars ask their parent for colours with WM_CTLCOLORSTATIC. The system
    // brushes stand in until FormShow has made the scheme brushes.
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wp), scheme_.WorkareaBack);
      return reinterpret_cast<LRESULT>(back_brush_.get() ? back_brush_.get() : GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace pinger
