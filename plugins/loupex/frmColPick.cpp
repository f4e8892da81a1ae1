/*
 * Runs the colour picker popup. The constructor builds its labels, a 6x view, the copy menu and a
 * timer, and FormShow loads the ten swatch colours from settings and starts the timers. While it
 * is shown, Timer1Timer moves the small view to the pointer and prints the pointer's position. A
 * press on a swatch takes the mouse: moves paint the strip with the screen pixel under the
 * pointer, and the release stores that pixel in the swatch, the readouts and the settings. The
 * copy menu puts one readout on the clipboard and logs it to the big window's history.
 */
#include "win/clipboard.h"
#include "frmColPick.h"

#include <windowsx.h>

#include "MainWnd.h"
#include "exports.h"
#include "frmZoom.h"
#include "fx/drag.h"
#include "screen_colour.h"
#include "skin/bevel.h"

namespace loupex {

using quarnel::win::FillSolid;
using quarnel::win::Font;
using quarnel::win::Label;

namespace {
// Every label is 12 pixels tall and drawn in black.
Label MakeLabel(int x, int y, int w, const char* text, const Font& f) {
  return Label(RECT{x, y, x + w, y + 12}, text, f, RGB(0, 0, 0));
}
// The rows are 12 apart, the same as the label height, so the five rows stack with no gap from y
// 19 down to 79.
constexpr int kRow[5] = {19, 31, 43, 55, 67};
}  // namespace

// Swatches are 13x13 at a 16-pixel pitch on y 100..113. Tag 0 spans x 4..17 and tag 9 spans
// 148..161, which is inside kWidth 165.
RECT TfrmColPick::SwatchRect(int tag) { return RECT{4 + 16 * tag, 100, 4 + 16 * tag + 13, 113}; }

TfrmColPick::TfrmColPick()
    : Label1(MakeLabel(61, kRow[0], 33, "POS", font_)), Label2(MakeLabel(61, kRow[1], 33, "AREA", font_)),
      Label3(MakeLabel(61, kRow[2], 33, "RGB", font_)), Label4(MakeLabel(61, kRow[3], 33, "HEX", font_)),
      Label5(MakeLabel(61, kRow[4], 33, "COL", font_)), lblPos(MakeLabel(94, kRow[0], 70, "0", font_)),
      lblArea(MakeLabel(94, kRow[1], 70, "0x0", font_)), rgblabel(MakeLabel(94, kRow[2], 70, "0", font_)),
      hexlabel(MakeLabel(94, kRow[3], 70, "0", font_)), collabel(MakeLabel(94, kRow[4], 70, "0", font_)),
      lblTitle(RECT{4, 1, kWidth - 4, 13}, "Loupex Colour Picker", Font("Tahoma", -9, true), RGB(0, 0, 0)) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TfrmColPick";
  spec.caption = "Loupex Colour Picker";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.width = kWidth;
  spec.height = kHeight;
  spec.x = 100, spec.y = 100;
  Create(spec);
  // Throwing here means no picker exists without a window, so later code can rely on hwnd().
  if (!hwnd()) throw std::runtime_error("colour picker not created");
  SetHideOnClose(true);
  for (Label* l : {&lblTitle, &Label1, &Label2, &Label3, &Label4, &Label5, &lblPos, &lblArea, &rgblabel, &hexlabel,
                   &collabel})
    AddGraphic(l);
  // Every swatch is white until FormShow loads the stored colours.
  col.fill(0xFFFFFF);

  infozoom.SetZoom(6);
  infozoom.SetDrawGrid(true);
  infozoom.SetTimerInterval(2);
  // The view lies one pixel inside the 53x78 frame that PaintContent draws at 4,19, so the frame's
  // edges stay visible.
  infozoom.CreateIn(hwnd(), 5, 20, 51, 76);

  savemenu.Add("Copy RGB", [this] { CopyRGBClick(); });
  savemenu.Add("Copy HEX", [this] { CopyHEXClick(); });
  savemenu.Add("COPY TCOLOR", [this] { CopyTCOLORClick(); });
  // The timer is added without an interval; Running sets 10 when the picker shows and 0 when it
  // hides.
  timer1_ = AddTimer([this] { Timer1Timer(); });
}

void TfrmColPick::FormShow() {
  SetColor(TileScheme().WorkareaBack);
  for (int i = 0; i < 10; ++i)
    col[i] = SwatchColorFromText(LoadSettingA(kModule, ("col" + std::to_string(i)).c_str(), "clwhite"));
  SetWindowLongPtrA(hwnd(), GWLP_USERDATA, kShellWindowMarker);
  Running(true);
  Invalidate();
}

// The timers run only while the picker shows.
void TfrmColPick::Running(bool on) {
  // An interval of 0 stops the timer, and the view's own refresh follows the same flag.
  SetTimerInterval(timer1_, on ? 10 : 0);
  infozoom.SetTimerRefresh(on);
}

void TfrmColPick::Timer1Timer() {
  const POINT p = PointerPos();
  lblPos.SetCaption(std::to_string(p.x) + "x" + std::to_string(p.y));
  // A lens roving over the screen points the view itself.
  if (!infozoom.Dragging()) infozoom.SetScreenPos(p.x, p.y);
}

void TfrmColPick::PaintContent(HDC dc, const RECT& client) {
  const ColorScheme& s = TileScheme();
  FillSolid(dc, client, s.WorkareaBack);
  RECT title = TitleRect();
  quarnel::skin::Frame3D(dc, title, s.ThrobberLight, s.ThrobberDark, 1);
  FillSolid(dc, title, s.ThrobberBack);
  RECT frame{4, 19, 4 + 53, 19 + 78};
  quarnel::skin::Frame3D(dc, frame, s.WorkareaDark, s.WorkareaLight, 1);
  // The strip behind the swatches shows the colour under the pointer while one is being set.
  FillSolid(dc, CurColRect(), setting_ >= 0 ? curcol_ : s.WorkareaDark);
  for (int i = 0; i < 10; ++i) {
    RECT r = SwatchRect(i);
    FillSolid(dc, r, RGB(0, 0, 0));
    InflateRect(&r, -1, -1);
    // Each swatch is a one-pixel black border with the colour's low 24 bits filled inside it.
    FillSolid(dc, r, col[i] & 0xFFFFFF);
  }
  // The copy button: two overlapping sheets.
  RECT b = SaveRect();
  FillSolid(dc, b, s.ThrobberLight);
  RECT back{b.left + 3, b.top + 2, b.left + 11, b.top + 11}, front{b.left + 6, b.top + 5, b.left + 14, b.top + 14};
  FrameRect(dc, &back, HBRUSH(GetStockObject(BLACK_BRUSH)));
  FillSolid(dc, front, RGB(255, 255, 255));
  FrameRect(dc, &front, HBRUSH(GetStockObject(BLACK_BRUSH)));
  Form::PaintContent(dc, RECT{0, 0, 0, 0});  // the labels, over what is drawn here
}

void TfrmColPick::SwatchPicked(quarnel::Color c) {
  // setting_ is read and then cleared first, so tag is the swatch that held the mouse. This is
  // only called while setting_ >= 0.
  const int tag = setting_;
  setting_ = -1;
  col[tag] = c;
  const Readouts r = ReadoutsOf(c);
  collabel.SetCaption(r.col);
  hexlabel.SetCaption(r.hex);
  rgblabel.SetCaption(r.rgb);
  SaveSettingA(kModule, ("Col" + std::to_string(tag)).c_str(), r.col.c_str());
  Invalidate();
}

void TfrmColPick::Copy(const Label& from, const char* prefix) {
  // Only the caption goes to the clipboard. The prefix goes into the history line alone, e.g.
  // "Captured (HEX):" followed by the hex caption.
  quarnel::win::CopyTextToClipboard(hwnd(), from.Caption());
  frmZoom.GetOrCreate().LogLine(prefix + from.Caption(), 0);
}

void TfrmColPick::CopyRGBClick() { Copy(rgblabel, "Captured (RGB):"); }
void TfrmColPick::CopyHEXClick() { Copy(hexlabel, "Captured (HEX):"); }
void TfrmColPick::CopyTCOLORClick() { Copy(collabel, "Captured (TCOL):"); }

LRESULT TfrmColPick::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      RECT save = SaveRect(), title = TitleRect();
      // The copy button is tested before the title and the swatches. Its menu opens at the screen
      // pointer position, not at the client point.
      if (PtInRect(&save, p)) {
        const POINT at = PointerPos();
        savemenu.Popup(hwnd(), at.x, at.y);
        return 0;
      }
      if (PtInRect(&title, p)) {
        // A right press on the title hides the picker; a left or middle press drags it.
        if (msg == WM_RBUTTONDOWN)
          Hide();
        else
          quarnel::fx::DragOnTitle(hwnd(), title, msg, lp);
        return 0;
      }
      for (int i = 0; i < 10; ++i) {
        RECT r = SwatchRect(i);
        if (PtInRect(&r, p)) {
          // The swatch keeps the mouse until the button comes up, wherever the pointer goes.
          setting_ = i;
          SetCapture(hwnd());
          // The strip shows the pixel under the pointer from the press onwards, before any move.
          curcol_ = ScreenPixel(PointerPos());
          InvalidateArea(CurColRect());
          return 0;
        }
      }
      break;
    }
    case WM_MOUSEMOVE:
      if (setting_ >= 0) {
        curcol_ = ScreenPixel(PointerPos());
        InvalidateArea(CurColRect());
        return 0;
      }
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (setting_ >= 0) {
        const quarnel::Color c = ScreenPixel(PointerPos());
        SwatchPicked(c);
        // SwatchPicked has already cleared setting_, so the WM_CAPTURECHANGED that this release
        // sends finds -1 and does nothing.
        ReleaseCapture();
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // If another window takes the mouse mid-set, the set is dropped without storing a colour,
      // and the strip returns to the scheme's dark colour.
      if (setting_ >= 0 && reinterpret_cast<HWND>(lp) != hwnd()) {
        setting_ = -1;
        InvalidateArea(CurColRect());
      }
      return 0;
    case WM_SHOWWINDOW:
      // Hiding stops both timers; FormShow starts them again.
      if (!wp) Running(false);
      break;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace loupex
