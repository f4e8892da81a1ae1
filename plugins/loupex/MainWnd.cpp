/*
 * Runs the magnifier tile on the bar. It builds the child layout, loads the scheme, the widths and
 * the hot keys from settings, then drives everything from one timer. On each tick, updatezoomTimer
 * reads the pointer, moves the zoom view there, lets a visible big window follow, and refreshes
 * the colour readouts at most every 50 ms. The tick runs at 10 ms while the pointer moves and at
 * 250 ms once it has rested. Hiding the tile sets the tick to 0, and FormShow starts it again. The
 * colour hot keys copy the colour under the pointer to the clipboard and log it in the big window,
 * which is created on demand.
 */
#include "win/clipboard.h"
#include "MainWnd.h"

#include "SettingsWnd.h"
#include "capture_side.h"
#include "exports.h"
#include "frmZoom.h"
#include "screen_colour.h"
#include "win/failure_log.h"
#include "win/modal.h"

namespace loupex {

using quarnel::skin::Bevel;
using quarnel::skin::TColorlabel;
using quarnel::skin::TColorPanel;
using quarnel::win::Font;

namespace {
// The tile's client size as built, before UpdateWidth lays it out from settings.
constexpr int kDesignedWidth = 404, kDesignedHeight = 29;
const char* const kFontFace = "Small Fonts";

// The five hot-key settings, HK1 ... HK5.
const char* const kHotKeySettings[5] = {"HK_TakeScreenshot", "HK_TakeRegion", "HK_ColCapRGB", "HK_ColCapHEX",
                                        "HK_ColCapTtCOL"};

TColorlabel MakeLabel(int left, int top, int width, const char* text) {
  // Each label is 10 pixels high in black text; the rows at 0, 9 and 18 overlap by one pixel.
  return TColorlabel(RECT{left, top, left + width, top + 10}, text, Font(kFontFace, -8), RGB(0, 0, 0));
}

bool SettingOn(const char* key, bool fallback) {
  // A true fallback is passed as the stored text "-1", and BoolFromText still gets the fallback
  // for texts it cannot read.
  return BoolFromText(LoadSettingA(kModule, key, fallback ? "-1" : "0"), fallback);
}
}  // namespace

const ColorScheme& TileScheme() {
  // While no tile exists, callers get a default-constructed scheme kept alive for the whole run.
  static const ColorScheme none{};
  if (TMainWnd* tile = MainWnd.get()) return tile->Scheme();
  return none;
}

// ---- outline and colour panel ------------------------------------------------------------------

void TOutline::CreateIn(HWND parent, int left, int top, int width, int height, COLORREF pen) {
  // The pen is stored before Create, because painting reads it. The outline is then raised above
  // its siblings so that it frames them.
  pen_ = pen;
  quarnel::win::WindowSpec spec;
  spec.class_name = "TLoupexShape";
  spec.style = WS_CHILD | WS_CLIPSIBLINGS;
  spec.parent = parent;
  spec.x = left, spec.y = top, spec.width = width, spec.height = height;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("shape not created");
  ShapeRegion();
  SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TOutline::SetBounds(int left, int top, int width, int height) {
  // The region depends on the client size, so it is rebuilt after every move.
  MoveWindow(hwnd(), left, top, width, height, TRUE);
  ShapeRegion();
}

void TOutline::ShapeRegion() {
  RECT r;
  GetClientRect(hwnd(), &r);
  // At 100×25 the region is (0,0,100,25) less (1,1,99,24), a one-pixel ring.
  HRGN outer = CreateRectRgn(0, 0, r.right, r.bottom);
  const quarnel::win::Region inner(CreateRectRgn(1, 1, r.right - 1, r.bottom - 1));
  CombineRgn(outer, outer, inner, RGN_DIFF);
  SetWindowRgn(hwnd(), outer, TRUE);  // the system owns the region now
}

LRESULT TOutline::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  if (HandlePaint(msg, wp, [this](HDC dc, const RECT& r) { quarnel::win::FillSolid(dc, r, pen_); }, result))
    return result;
  // Mouse messages pass through the outline to the windows beneath.
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return Window::HandleMessage(msg, wp, lp);
}

void TColPanel::CreateIn(HWND parent, int left, int top, int width, int height) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TLoupexColPanel";
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  spec.parent = parent;
  spec.x = left, spec.y = top, spec.width = width, spec.height = height;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("colour panel not created");
}

void TProgress::CreateIn(HWND parent, int left, int top, int width, int height) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TLoupexProgress";
  // Made without WS_VISIBLE; Set shows it.
  spec.style = WS_CHILD | WS_CLIPSIBLINGS;
  spec.parent = parent;
  spec.x = left, spec.y = top, spec.width = width, spec.height = height;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("progress gauge not created");
  gauge.bounds = RECT{0, 0, width, height};
  AddGraphic(&gauge);
}

void TProgress::Set(bool shown, long long total, long long done) {
  // The range and position are updated on every call, even while hidden.
  gauge.SetMinValue(0);
  gauge.SetMaxValue(total);
  gauge.SetProgress(done);
  if (shown != Visible()) {
    ShowWindow(hwnd(), shown ? SW_SHOWNA : SW_HIDE);
    // On showing, the gauge is raised above the view it overlaps.
    if (shown) SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  // Paints at once, so the gauge moves while the caller is still busy.
  if (shown) UpdateWindow(hwnd());
}

LRESULT TProgress::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SIZE) {
    // The gauge is kept at the full client size; the low and high words of lp are the new client
    // width and height.
    gauge.bounds = RECT{0, 0, LOWORD(lp), HIWORD(lp)};
    Invalidate();
  }
  return Form::HandleMessage(msg, wp, lp);
}

// ---- the tile ----------------------------------------------------------------------------------

TMainWnd::TMainWnd()
    : Label1(MakeLabel(15, 0, 20, "RGB:")), Label2(MakeLabel(15, 9, 20, "HEX:")), Label3(MakeLabel(15, 18, 20, "COL:")),
      rgblabel(MakeLabel(35, 0, 50, "")), hexlabel(MakeLabel(35, 9, 50, "")), collabel(MakeLabel(35, 18, 50, "")) {
  CreateBorderless("TLoupexMainWnd", kDesignedWidth, kDesignedHeight);
  // WS_CLIPCHILDREN keeps the tile's own painting from drawing over its child panels.
  SetWindowLongPtrA(hwnd(), GWL_STYLE, GetWindowLongPtrA(hwnd(), GWL_STYLE) | WS_CLIPCHILDREN);

  // The initial zoom width; UpdateWidth resizes all of these from the Gen_ZoomSize setting.
  const int s = 100;
  panZoom.SetBevelOuter(Bevel::Raised);
  panZoom.CreateIn(hwnd(), kPanZoomLeft, 2, s, 25);
  // Zoom and grid are set before the view exists, where Repaint does nothing.
  zoom.SetZoom(2);
  zoom.SetDrawGrid(true);
  zoom.CreateIn(panZoom.hwnd(), 0, 0, s, 25);
  panDetach.SetColor(RGB(0, 0, 0));
  panDetach.SetFontColor(RGB(255, 255, 255));
  panDetach.SetFont(Font(kFontFace, -8));
  panDetach.SetCaption("zoom");
  panDetach.SetAlignment(quarnel::win::Align::Center);
  panDetach.SetBevelOuter(Bevel::None);
  // The black "zoom" panel starts hidden. UpdateVals swaps it with the view while the pointer is
  // over the view, and a click on it opens the big window.
  panDetach.CreateIn(panZoom.hwnd(), 0, 0, s - 1, 25);
  panDetach.Hide();
  panDetach.OnMouseDown = [this](TColorPanel&, int, int) { panDetachMouseDown(); };
  // The gauge is the bottom 6 pixels of the 25-pixel panel.
  progress.CreateIn(panZoom.hwnd(), 0, 19, s, 6);
  Shape1.CreateIn(panZoom.hwnd(), 0, 0, s, 25);

  colpanel.CreateIn(hwnd(), kPanZoomLeft + s, 0, 85, 29);
  // The labels are graphics the colour panel paints, not windows.
  for (TColorlabel* l : {&Label1, &Label2, &Label3, &rgblabel, &hexlabel, &collabel}) colpanel.AddGraphic(l);
  for (TColorPanel* p : {&panCurColor, &pancapcol1}) p->SetBevelOuter(Bevel::Raised);
  panCurColor.CreateIn(colpanel.hwnd(), 2, 3, 9, 9);
  pancapcol1.CreateIn(colpanel.hwnd(), 2, 16, 9, 9);
  // Each outline is one pixel larger on every side than its 9×9 swatch: a swatch at (2,3) has its
  // outline at (1,2), 11×11.
  Shape2.CreateIn(colpanel.hwnd(), 1, 2, 11, 11);
  Shape3.CreateIn(colpanel.hwnd(), 1, 15, 11, 11);

  PopupMenu1.Add("&Settings", [this] { Settings1Click(); });
  PopupMenu1.Add("About", [this] { About1Click(); });
  SetPopupMenu(&PopupMenu1);

  // A combination the system refuses stays inactive; the reason goes to the debug log.
  auto log = [](const std::string& line) { SendDebugMessage(kLineModule, line.c_str(), 2); };
  HK[0] = std::make_unique<quarnel::win::GlobalHotKey>([this] { HK1HotKey(); }, log);
  HK[1] = std::make_unique<quarnel::win::GlobalHotKey>([this] { HK2HotKey(); }, log);
  HK[2] = std::make_unique<quarnel::win::GlobalHotKey>([this] { HK3HotKey(); }, log);
  HK[3] = std::make_unique<quarnel::win::GlobalHotKey>([this] { HK4HotKey(); }, log);
  HK[4] = std::make_unique<quarnel::win::GlobalHotKey>([this] { HK5HotKey(); }, log);

  InstallCaptureHotKeys(*this);
  // The interval is set later by FormShow through SetTick.
  tick_ = AddTimer([this] { updatezoomTimer(); });
}

TMainWnd::~TMainWnd() {
  // The hot keys go with the tile; nothing of them may outlive the library.
  for (auto& hk : HK) hk.reset();
}

void TMainWnd::FormShow() {
  LoadSettings();
  UpdateWidth();
  SetWindowLongPtrA(hwnd(), GWLP_USERDATA, kShellWindowMarker);
  // (-1,-1) makes the first tick count as a move.
  last_pointer_ = {-1, -1};
  SetTick(kFastTick);
}

void TMainWnd::SetTick(UINT ms) {
  // Skips re-arming the timer when the interval is unchanged.
  if (ms == tick_interval_) return;
  tick_interval_ = ms;
  SetTimerInterval(tick_, ms);
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    colpanel.SetColor(scheme.WorkareaBack);
    progress.SetColor(scheme.WorkareaBack);
    progress.gauge.SetBackColor(scheme.WorkareaBack);
    progress.gauge.SetForeColor(scheme.ThrobberBack);
    progress.gauge.SetBorderColor(RGB(0, 0, 0));
    const bool flat = SettingOn("Gen_FlatControls", false);
    for (TColorPanel* p : {&panZoom, &panCurColor, &pancapcol1}) {
      p->SetTopColor(flat ? scheme.WorkareaBack : scheme.WorkareaDark);
      p->SetBottomColor(flat ? scheme.WorkareaBack : scheme.WorkareaLight);
    }
    for (TOutline* o : {&Shape1, &Shape2, &Shape3}) o->SetVisible(true);
    pancapcol1.SetColor(ScreenPixel(PointerPos()));
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem Loading Colors.");
  }
  // This loop is outside the try, so hot keys are applied even when loading the colours failed.
  for (int i = 0; i < 5; ++i) ApplyHotKey(LoadSettingA(kModule, kHotKeySettings[i], ""), i);
}

void TMainWnd::ApplyHotKey(const std::string& text, int index) {
  // An out-of-range index or a missing hot key is ignored.
  if (index < 0 || index >= int(HK.size()) || !HK[index]) return;
  // "none", a text without a modifier word or with a dangling separator frees the combination:
  // nothing system-wide is ever taken by a stray text.
  if (HotKeyFromSetting(text))
    HK[index]->SetText(text);
  else
    HK[index]->Clear();
}

void TMainWnd::UpdateWidth() {
  try {
    const int s = ZoomSizeFromText(LoadSettingA(kModule, "Gen_ZoomSize", "100"));
    const auto layout = LayTile(s, SettingOn("Gen_ShowColRefs", true), SettingOn("Gen_ShowCapCol", true));
    // Without a layout, only the bar is told to update and the tile repaints at its current size.
    if (layout) {
      RECT pz;
      GetWindowRect(panZoom.hwnd(), &pz);
      // The two corners of the panel's screen rectangle are mapped to tile coordinates, so its
      // current top is kept.
      MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&pz), 2);
      panZoom.SetBounds(kPanZoomLeft, pz.top, layout->zoom_width, 25);
      zoom.SetBounds(0, 0, layout->zoom_width, 25);
      panDetach.SetBounds(0, 0, layout->detach_width, 25);
      progress.SetBounds(0, 19, layout->zoom_width, 6);
      Shape1.SetBounds(0, 0, layout->zoom_width, 25);
      colpanel.SetBounds(layout->colpanel_left, 0, layout->colpanel_width, 29);
      // The view lies over the colour panel's swatches when only the labels show.
      SetWindowPos(panZoom.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      RECT client;
      GetClientRect(hwnd(), &client);
      // Only the width changes; the height stays the current client height.
      SetClientSize(layout->tile_width, client.bottom);
      SendUpdateMessageToQuarnBar(hwnd());
    } else {
      SendUpdateMessageToQuarnBar(hwnd());
      Refresh();
    }
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem updating width.");
  }
}

void TMainWnd::updatezoomTimer() {
  try {
    const POINT pt = PointerPos();
    const bool moved = pt.x != last_pointer_.x || pt.y != last_pointer_.y;
    // This is read before the interval changes, so only a tick already at the slow rate counts as
    // slow.
    const bool slow_tick = !moved && tick_interval_ == kSlowTick;
    if (moved) {
      last_pointer_ = pt;
      rest_ticks_ = 0;
      SetTick(kFastTick);
    } else if (tick_interval_ == kFastTick && ++rest_ticks_ >= 20) {
      // A pointer at rest for a fifth of a second: the screen beneath is looked at now and then.
      SetTick(kSlowTick);
    }
    if (TfrmZoom* big = frmZoom.get(); big && big->Visible()) big->FollowPointer(pt, slow_tick);
    // During a lens or measuring drag, the view keeps its position.
    if (!zoom.Dragging()) zoom.SetScreenPos(pt.x, pt.y);
    // On a slow tick the position is unchanged, so SetScreenPos would not repaint. The repaint
    // here picks up screen changes, and the readouts are forced for the same reason.
    if (slow_tick) zoom.Repaint();
    UpdateVals(pt, moved || slow_tick);
  } catch (...) {
    // A failing tick is skipped; the next one tries again.
    quarnel::win::LogCurrentFailure("loupex zoom tick");
  }
}

void TMainWnd::UpdateVals(POINT pt, bool force) {
  const bool inside = PointerInside(zoom.hwnd(), pt);
  // A mismatch between the pointer being inside and the view being visible means a swap is due. A
  // pointer entering the visible view hides it and shows the black panel in its place.
  if (inside == zoom.Visible()) {
    ShowWindow(zoom.hwnd(), inside ? SW_HIDE : SW_SHOWNA);
    ShowWindow(panDetach.hwnd(), inside ? SW_SHOWNA : SW_HIDE);
  }
  // The readouts follow at most every 50 ms: a person cannot read them faster, and each change
  // repaints the colour panel.
  if (force) readout_stale_ = true;
  const ULONGLONG now = GetTickCount64();
  // The first call always reads the colour. After that, a reading needs both a forced flag and 50
  // ms since the last one.
  if (have_current_ && (!readout_stale_ || now - last_readout_ < 50)) return;
  last_readout_ = now;
  readout_stale_ = false;
  const quarnel::Color c = ScreenPixel(pt);
  // An unchanged colour leaves the swatch and labels untouched.
  if (have_current_ && c == current_) return;
  current_ = c;
  have_current_ = true;
  panCurColor.SetColor(c);
  const Readouts r = ReadoutsOf(c);
  collabel.SetCaption(r.col);
  hexlabel.SetCaption(r.hex);
  rgblabel.SetCaption(r.rgb);
}

void TMainWnd::panDetachMouseDown() {
  TfrmZoom& big = frmZoom.GetOrCreate();
  // The big window's alpha comes from Gen_ZoomTrans, with 255 when the setting is unset.
  big.SetAlpha(ZoomTransFromText(LoadSettingA(kModule, "Gen_ZoomTrans", "255")));
  big.Show();
}

void TMainWnd::CaptureColour(const std::string& prefix, std::string (*format)(quarnel::Color)) {
  // The big window is needed for its log line, so it is created if absent.
  TfrmZoom& big = frmZoom.GetOrCreate();
  const quarnel::Color c = ScreenPixel(PointerPos());
  const std::string text = format(c);
  pancapcol1.SetColor(c);
  // The clipboard first: the history line may fail (an unwritable console.log) without taking
  // the copy with it.
  quarnel::win::CopyTextToClipboard(hwnd(), text);
  big.LogLine(prefix + text, 0);
}

// The screenshot side may wait with messages flowing, and the module be closed meanwhile: the
// handler is copied so that nothing of this window is needed once it returns.
void TMainWnd::HK1HotKey() {
  // The big window exists before the screenshot handler runs.
  frmZoom.GetOrCreate();
  if (auto handler = OnScreenshot) handler();
}

void TMainWnd::HK2HotKey() {
  frmZoom.GetOrCreate();
  if (auto handler = OnRegionScreenshot) handler();
}

void TMainWnd::HK3HotKey() { CaptureColour("Captured (RGB):", quarnel::ColorToRgbText); }
void TMainWnd::HK4HotKey() { CaptureColour("Captured (HEX):", quarnel::ColorToHexText); }
void TMainWnd::HK5HotKey() { CaptureColour("Captured (TCOL):", quarnel::ColorToLiteral); }

void TMainWnd::Settings1Click() { settingswnd.GetOrCreate().Show(); }

void TMainWnd::About1Click() {
  quarnel::win::ShowMessageBox(hwnd(), std::string("loupex screen magnifier\nVersion 3.0.0.0"), "About loupex",
                               MB_OK | MB_ICONINFORMATION);
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // Hiding the tile (wp FALSE) sets the tick interval to 0; FormShow sets it back to the fast
  // tick.
  if (msg == WM_SHOWWINDOW && !wp) SetTick(0);
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace loupex
