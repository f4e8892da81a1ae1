/*
 * Runs the floating magnifier window. The constructor builds the view, a read-only history edit
 * box and the zoom menu, wires the picker and capture buttons, and lays out the default 200x200
 * panel. FormShow restores colours, panel size and position from settings. LayOut clamps the panel
 * to the screen and places the view and the history box from LayBigWindow's layout. The tile calls
 * FollowPointer each tick to aim the view, while buttons, keys and the title drive zoom, capture
 * display and closing. LogLine stamps each history line with the locale's separators and also
 * appends it to console.log beside the host executable.
 */
#include "frmZoom.h"

#include <windowsx.h>

#include <algorithm>

#include "MainWnd.h"
#include "capture_side.h"
#include "core/handles.h"
#include "exports.h"
#include "frmColPick.h"
#include "fx/drag.h"
#include "screen_colour.h"
#include "skin/bevel.h"
#include "win/failure_log.h"

namespace loupex {

using quarnel::skin::Frame3D;
using quarnel::win::FillSolid;
using quarnel::win::Selected;

// These are indexed by Tag, so their order must match the enum; ButtonRect stacks the buttons in
// this order from the top.
const char* const TfrmZoom::kButtonCaptions[kButtonCount] = {"Zoom In", "Zoom Out", "Region", "Fullscreen",
                                                             "Colour Picker", "Save", "Upload", "Copy"};

namespace {
constexpr int kHistoryId = 100;

// The 8-byte buffer holds a short separator. A failed call or an empty result returns the
// fallback, e.g. "/" for the date.
std::string LocaleText(LCTYPE what, const char* fallback) {
  char buf[8] = "";
  if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buf, sizeof buf) || !buf[0]) return fallback;
  return buf;
}

Size ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
}  // namespace

TfrmZoom::TfrmZoom() {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TfrmZoom";
  spec.caption = "BigZoom";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  // The window is one pixel larger than the panel on every side. PanelToClient shifts by that
  // pixel, and the black form colour shows through as the frame.
  spec.width = panel_.cx + 2;
  spec.height = panel_.cy + 2;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("big window not created");
  SetColor(RGB(0, 0, 0));
  // The window starts fully opaque; SetAlpha changes this later.
  SetLayeredWindowAttributes(hwnd(), 0, 255, LWA_ALPHA);

  zoomview.SetZoom(2);
  zoomview.SetDrawGrid(true);
  // The size here is only a placeholder; LayOut gives the real one.
  zoomview.CreateIn(hwnd(), 0, 0, 10, 10);
  histbox = CreateWindowExA(0, "EDIT", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 0, 0, 10,
                            10, hwnd(), reinterpret_cast<HMENU>(INT_PTR(kHistoryId)), nullptr, nullptr);
  SendMessageA(histbox, WM_SETFONT, reinterpret_cast<WPARAM>(history_font_.handle()), FALSE);

  zoommenu.Add("Original", [this] { PresetClick(1); });
  // Max Zoom and the Max preset both set 20, the level at which ZoomInClick stops.
  zoommenu.Add("Max Zoom", [this] { PresetClick(20); });
  HMENU presets = zoommenu.AddSubmenu("Presets");
  const struct {
    const char* caption;
    int zoom;
  } items[] = {{"x2 Zoom", 2}, {"x4 Zoom", 4}, {"x6 Zoom", 6}, {"x8 Zoom", 8},
               {"Detailed", 12}, {"Pixelated", 14}, {"Max", 20}};
  for (const auto& it : items) {
    // The zoom is copied into z so that each menu lambda keeps its own value.
    const int z = it.zoom;
    zoommenu.AddTo(presets, it.caption, [this, z] { PresetClick(z); });
  }
  // The picker is created on the first press and only shown again after that.
  OnButton[kColourPicker] = [] { frmColPick.GetOrCreate().Show(); };
  InstallCaptureButtons(*this);
  // Laid out, not stored: the show handler reads the stored size first.
  LayOut(panel_);
}

TfrmZoom::~TfrmZoom() = default;

// Panel coordinates are offset by the frame pixel: a panel rect 0,0,10,10 becomes 1,1,11,11 in the
// client area.
RECT TfrmZoom::PanelToClient(const Rect& r) const { return RECT{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1}; }

RECT TfrmZoom::TitleRect() const { return PanelToClient(layout_.title); }

RECT TfrmZoom::ButtonRect(int tag) const {
  const RECT bar = PanelToClient(layout_.bar);
  // Buttons are 15 pixels tall at a 17-pixel pitch, starting 3 below the bar's top. Tag 7 (Copy)
  // covers top+122..137, and each button is inset 4 pixels on both sides.
  const int top = bar.top + 3 + tag * 17;
  return RECT{bar.left + 4, top, bar.right - 4, top + 15};
}

int TfrmZoom::HitButton(POINT p) const {
  for (int tag = 0; tag < kButtonCount; ++tag) {
    RECT r = ButtonRect(tag);
    if (PtInRect(&r, p)) return tag;
  }
  return -1;
}

void TfrmZoom::SetPanelSize(Size panel) {
  LayOut(panel);
  // The clamped size is stored, not the requested one.
  SaveSettingA(kModule, "Height", std::to_string(panel_.cy).c_str());
  SaveSettingA(kModule, "Width", std::to_string(panel_.cx).c_str());
}

void TfrmZoom::LayOut(Size panel) {
  // Clamping comes first, so layout_ and the stored settings only ever hold a size the screen
  // allows.
  panel_ = ClampPanelSize(panel, ScreenSize());
  layout_ = LayBigWindow(panel_);
  // Only the size changes here; the position comes from FormShow and from dragging.
  SetWindowPos(hwnd(), nullptr, 0, 0, layout_.window.cx, layout_.window.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT f = PanelToClient(layout_.frame);
  // The frame's one-pixel edges stay visible around the view.
  MoveWindow(zoomview.hwnd(), f.left + 1, f.top + 1, std::max<int>(f.right - f.left - 2, 0),
             std::max<int>(f.bottom - f.top - 2, 0), TRUE);
  RECT h = PanelToClient(layout_.history);
  // The box stops at the panel's edge rather than run over the window's frame.
  h.bottom = std::min<LONG>(h.bottom, panel_.cy + 1);
  MoveWindow(histbox, h.left, h.top, h.right - h.left, std::max<LONG>(h.bottom - h.top, 0), TRUE);
  Invalidate();
}

void TfrmZoom::SetAlpha(int alpha) {
  // Values outside 0..255 are clamped, e.g. 300 gives opaque 255.
  SetLayeredWindowAttributes(hwnd(), 0, BYTE(std::clamp(alpha, 0, 255)), LWA_ALPHA);
}

void TfrmZoom::ApplyColours() {
  history_back_ = TileScheme().WorkareaLight;
  // The new brush replaces the old one, and WM_CTLCOLOREDIT hands out this brush for the history
  // box.
  history_brush_.reset(CreateSolidBrush(history_back_));
  InvalidateRect(histbox, nullptr, TRUE);
  Invalidate();
}

void TfrmZoom::FormShow() {
  ApplyColours();
  // The size is applied before the position, because BringOnScreen needs layout_.window for the
  // new size.
  SetPanelSize({IntFromText(LoadSettingA(kModule, "Width", "200"), 200),
                IntFromText(LoadSettingA(kModule, "Height", "200"), 200)});
  const Point at = BringOnScreen({IntFromText(LoadSettingA(kModule, "Left", "400"), 400),
                                  IntFromText(LoadSettingA(kModule, "Top", "400"), 400)},
                                 layout_.window, ScreenSize());
  SetWindowPos(hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowLongPtrA(hwnd(), GWLP_USERDATA, kShellWindowMarker);
}

void TfrmZoom::PaintContent(HDC dc, const RECT& client) {
  Form::PaintContent(dc, client);  // black: the one-pixel frame around the panel
  const ColorScheme& s = TileScheme();
  RECT panel{1, 1, panel_.cx + 1, panel_.cy + 1};
  // The clip keeps everything drawn below inside the panel, so the frame pixel stays black.
  // RestoreDC at the end drops the clip.
  SaveDC(dc);
  IntersectClipRect(dc, panel.left, panel.top, panel.right, panel.bottom);
  FillSolid(dc, panel, s.WorkareaLight);

  RECT bar = PanelToClient(layout_.bar);
  FillSolid(dc, bar, s.WorkareaBack);
  SetBkMode(dc, TRANSPARENT);
  {
    Selected font(dc, button_font_.handle());
    for (int tag = 0; tag < kButtonCount; ++tag) {
      RECT b = ButtonRect(tag);
      const bool down = tag == pressed_;
      // The pressed button swaps its bevel colours and takes the darker fill, so it looks sunk.
      Frame3D(dc, b, down ? s.ThrobberDark : s.WorkareaLight, down ? s.WorkareaLight : s.ThrobberDark, 1);
      FillSolid(dc, b, down ? s.ThrobberBack : s.ThrobberLight);
      SetTextColor(dc, RGB(0, 0, 0));
      DrawTextA(dc, kButtonCaptions[tag], -1, &b, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  }

  RECT title = TitleRect();
  Frame3D(dc, title, s.ThrobberLight, s.ThrobberDark, 1);
  FillSolid(dc, title, s.ThrobberBack);
  {
    Selected font(dc, status_font_.handle());
    SetTextColor(dc, RGB(0, 0, 0));
    RECT t = title;
    t.left += 3;
    DrawTextA(dc, status_.c_str(), int(status_.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

  RECT frame = PanelToClient(layout_.frame);
  // A frame with no area is not drawn at all.
  if (frame.right > frame.left && frame.bottom > frame.top) {
    Frame3D(dc, frame, s.WorkareaLight, s.WorkareaDark, 1);
    FillSolid(dc, frame, RGB(0, 0, 0));
    // If the capture is meant to show but is empty, the logo is drawn instead.
    if (capt_shown_ && !capt.empty()) {
      quarnel::win::MemoryDC mem(dc);
      Selected picture(mem, capt.handle());
      const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
      if (!capt_stretch_) {
        // The capture is drawn at 1:1 and centred: a 100x60 capture in a 180x140 frame lands at
        // offset 40,40.
        BitBlt(dc, frame.left + (fw - capt.width()) / 2, frame.top + (fh - capt.height()) / 2, capt.width(),
               capt.height(), mem, 0, 0, SRCCOPY);
      } else {
        SetStretchBltMode(dc, HALFTONE);
        // HALFTONE stretching needs the brush origin set again after the mode is chosen.
        SetBrushOrgEx(dc, frame.left, frame.top, nullptr);
        StretchBlt(dc, frame.left, frame.top, fw, fh, mem, 0, 0, capt.width(), capt.height(), SRCCOPY);
      }
    } else {
      // The logo: a lens drawn in the scheme's colours.
      const int cx = (frame.left + frame.right) / 2, cy = (frame.top + frame.bottom) / 2;
      // The radius is a fifth of the frame's smaller side, but at least 2, so 180x140 gives 28.
      // The handle runs from 0.7r to 1.5r down and to the right of the centre.
      const int r = std::max(2, std::min<int>(frame.right - frame.left, frame.bottom - frame.top) / 5);
      quarnel::win::Pen pen(CreatePen(PS_SOLID, 3, s.ThrobberLight));
      Selected p(dc, pen);
      Selected b(dc, GetStockObject(NULL_BRUSH));
      Ellipse(dc, cx - r, cy - r, cx + r, cy + r);
      MoveToEx(dc, cx + r * 7 / 10, cy + r * 7 / 10, nullptr);
      LineTo(dc, cx + r * 3 / 2, cy + r * 3 / 2);
    }
  }
  RestoreDC(dc, -1);
}

void TfrmZoom::SetStatus(const std::string& text) {
  // The same text causes no repaint.
  if (text == status_) return;
  status_ = text;
  InvalidateArea(TitleRect());
}

void TfrmZoom::ShowView(bool v) {
  // Only a change shows or hides the view, and SW_SHOWNA leaves the focus where it was.
  if (v == zoomview.Visible()) return;
  ShowWindow(zoomview.hwnd(), v ? SW_SHOWNA : SW_HIDE);
}

void TfrmZoom::ShowCapture(bool v) {
  capt_shown_ = v;
  InvalidateArea(PanelToClient(layout_.frame));
}

void TfrmZoom::SetCapture(quarnel::fx::DibBitmap picture, bool fit_small) {
  capt = std::move(picture);
  const SIZE area = CaptureArea();
  // With fit_small, a 100x60 capture in a 180x140 area shows at 1:1, but a 200x60 one is too wide
  // and stretches. Without fit_small every capture stretches.
  capt_stretch_ = !(fit_small && capt.width() < area.cx && capt.height() < area.cy);
  ShowView(false);
  ShowCapture(true);
}

SIZE TfrmZoom::CaptureArea() const {
  const RECT f = PanelToClient(layout_.frame);
  return {f.right - f.left, f.bottom - f.top};
}

void TfrmZoom::FollowPointer(POINT pt, bool repaint) {
  // A lens roving over the screen points the view itself.
  if (!zoomview.Dragging()) zoomview.SetScreenPos(pt.x, pt.y);
  if (repaint) zoomview.Repaint();
  // Over this window the title shows just "loupex"; elsewhere it shows e.g. "loupex: [X: 12 Y:
  // 34]". Both are skipped while HoldStatus is set.
  if (PointerInside(hwnd(), pt)) {
    if (!HoldStatus) SetStatus("loupex");
    ShowView(false);
  } else {
    if (!HoldStatus) SetStatus("loupex: [X: " + std::to_string(pt.x) + " Y: " + std::to_string(pt.y) + "]");
    // A capture on show keeps the view hidden until a zoom button brings it back.
    ShowView(!capt_shown_);
  }
}

void TfrmZoom::SetZoomBoth(int zoom) {
  // The zoom is kept to the uint16 range: 0 becomes 1, and anything above 65535 becomes 65535.
  zoom = std::clamp(zoom, 1, 0xFFFF);
  zoomview.SetZoom(std::uint16_t(zoom));
  // The tile's view only follows when the main window exists.
  if (TMainWnd* tile = MainWnd.get()) tile->zoom.SetZoom(std::uint16_t(zoom));
}

void TfrmZoom::ZoomInClick() {
  ShowView(true);
  ShowCapture(false);
  // Exactly 20 is the top for the button; a zoom the wheel took higher keeps rising.
  if (zoomview.Zoom() != 20) SetZoomBoth(zoomview.Zoom() + 1);
  LogLine("Zoom In: (" + std::to_string(zoomview.Zoom()) + ")", 0);
}

void TfrmZoom::ZoomOutClick() {
  ShowView(true);
  ShowCapture(false);
  // The zoom never goes below 1; at 1 it stays at 1.
  SetZoomBoth(std::max(zoomview.Zoom() - 1, 1));
  LogLine("Zoom Out: (" + std::to_string(zoomview.Zoom()) + ")", 0);
}

void TfrmZoom::PresetClick(int zoom) {
  SetZoomBoth(zoom);
  // The line is logged after SetZoomBoth, so it shows the clamped value.
  LogLine("Zoom level: (" + std::to_string(zoomview.Zoom()) + ")", 0);
}

void TfrmZoom::CloseByTitle() {
  Hide();
  if (TfrmColPick* picker = frmColPick.get())
    picker->Hide();
  else
    SendDebugMessage(kLineModule, "error closing colpicker", 2);
  // The capture is dropped and the live view returns, ready for the next show.
  capt = {};
  ShowCapture(false);
  ShowView(true);
}

void TfrmZoom::ButtonPress(int tag, UINT msg) {
  // A right or middle press on either zoom button opens the preset menu. Every other button reacts
  // only to the left button.
  if ((tag == kZoomIn || tag == kZoomOut) && msg != WM_LBUTTONDOWN) {
    POINT pt = PointerPos();
    zoommenu.Popup(hwnd(), pt.x, pt.y);
    return;
  }
  if (msg != WM_LBUTTONDOWN) return;
  pressed_ = tag;
  InvalidateArea(ButtonRect(tag));
  // The button is painted sunk at once, before a handler that may run for a long time.
  UpdateWindow(hwnd());
  if (tag == kZoomIn) {
    ZoomInClick();
  } else if (tag == kZoomOut) {
    ZoomOutClick();
  } else if (OnButton[tag]) {
    // The screenshot buttons wait with messages flowing, and the module may be closed under
    // them: this window is then gone and must not be touched again.
    const unsigned since = ModuleClosings();
    // A copy is called: if the module closes during the call, this object and OnButton are freed
    // with it, and the copy keeps the running function alive.
    auto handler = OnButton[tag];
    handler();
    if (ModuleClosings() != since) return;
  }
  pressed_ = -1;
  // The window may no longer be created by now, and then no repaint is asked for.
  if (IsCreated()) InvalidateArea(ButtonRect(tag));
}

std::string TfrmZoom::ConsoleLogPath() {
  char exe[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string path = exe;
  const auto slash = path.find_last_of("\\/");
  // With no separator in the path, the bare name "console.log" is returned.
  path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  return path + "console.log";
}

void TfrmZoom::AppendHistory(const std::string& line) {
  const int len = GetWindowTextLengthA(histbox);
  // The caret moves to the end, so the replace appends.
  SendMessageA(histbox, EM_SETSEL, len, len);
  // A newline goes before every line but the first, so the box never ends with an empty line.
  const std::string add = len ? "\r\n" + line : line;
  SendMessageA(histbox, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(add.c_str()));
  // Shown now, while the caller goes on with its work.
  UpdateWindow(histbox);
}

void TfrmZoom::LogLine(const std::string& text, int mode) {
  try {
    if (mode == 1) {
      SetStatus(text);
      // The title is redrawn at once only while visible, so it updates even if the caller then
      // blocks.
      if (IsWindowVisible(hwnd())) {
        RECT t = TitleRect();
        RedrawWindow(hwnd(), &t, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      }
      return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string line =
        HistoryStamp({now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute, now.wSecond},
                     LocaleText(LOCALE_SDATE, "/"), LocaleText(LOCALE_STIME, ":")) +
        text;
    AppendHistory(line);
    // The file is a copy of the history: when it cannot be written, the history still is.
    const quarnel::win::FileHandle f(CreateFileA(ConsoleLogPath().c_str(), FILE_APPEND_DATA,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (f) {
      const std::string out = line + "\r\n";
      DWORD written = 0;
      // OPEN_ALWAYS creates the file with the first line, and the pointer is moved to the end
      // before writing.
      SetFilePointer(f.get(), 0, nullptr, FILE_END);
      WriteFile(f.get(), out.data(), DWORD(out.size()), &written, nullptr);
    }
    // FtpStatus may be unset, and an empty status sends nothing.
    if (FtpStatus) {
      const std::string status = FtpStatus();
      if (!status.empty()) SendDebugMessage(kLineModule, status.c_str(), 2);
    }
  } catch (...) {
    // A history line never stops the action that writes it.
    quarnel::win::LogCurrentFailure("loupex history line");
  }
}

void TfrmZoom::OnTitleMoved() {
  RECT r;
  GetWindowRect(hwnd(), &r);
  // The position is stored so that FormShow can restore it on the next show.
  SaveSettingA(kModule, "Left", std::to_string(r.left).c_str());
  SaveSettingA(kModule, "Top", std::to_string(r.top).c_str());
}

LRESULT TfrmZoom::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (int tag = HitButton(p); tag >= 0) {
        ButtonPress(tag, msg);
        return 0;
      }
      RECT title = TitleRect();
      // Buttons are tested first, then a right press on the title closes. Any other press in the
      // panel tries a drag, and the position is stored only when DragOnTitle reports true.
      if (msg == WM_RBUTTONDOWN && PtInRect(&title, p)) {
        CloseByTitle();
        return 0;
      }
      const RECT panel{1, 1, panel_.cx + 1, panel_.cy + 1};
      if (quarnel::fx::DragOnTitle(hwnd(), panel, msg, lp)) {
        OnTitleMoved();
        return 0;
      }
      break;
    }
    case WM_KEYDOWN:
      // Keyboard access: + and - zoom, Escape closes as a right press on the title does.
      if (wp == VK_ADD || wp == VK_OEM_PLUS) {
        ZoomInClick();
        return 0;
      }
      if (wp == VK_SUBTRACT || wp == VK_OEM_MINUS) {
        ZoomOutClick();
        return 0;
      }
      if (wp == VK_ESCAPE) {
        CloseByTitle();
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lp) == histbox) {
        SetBkColor(reinterpret_cast<HDC>(wp), history_back_);
        SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
        // The brush is made here if ApplyColours has not yet run. The window keeps owning it; the
        // edit box only uses it.
        if (!history_brush_.get()) history_brush_.reset(CreateSolidBrush(history_back_));
        return reinterpret_cast<LRESULT>(history_brush_.get());
      }
      break;
    case WM_CLOSE:
      // Returning without Form's handling means a close only hides the window, through
      // CloseByTitle.
      CloseByTitle();
      return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace loupex
