/*
 * Builds the picker's small borderless window: a preview panel, "Copy" and "Show Table" buttons
 * made from color panels, and a drop-down list of the screen's font families. Choosing a face
 * re-fonts the preview and, when the table window exists, its grid. Copy puts the preview caption
 * on the clipboard. Show Table creates or reuses the table and places it beside the bar, kept
 * inside the monitor's work area. FormShow loads the color scheme, which sets the preview colour
 * and the brush HandleMessage paints the list with; before that the brush is empty and default
 * colours apply.
 */
#include "win/clipboard.h"
#include "MainWnd.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "TableWnd.h"
#include "exports.h"
#include "win/failure_log.h"
#include "win/text.h"

namespace glyphpick {

using quarnel::skin::Bevel;
using quarnel::skin::PanelVariant;
using quarnel::skin::TColorPanel;
using quarnel::win::Font;

namespace {
constexpr int kWidth = 130, kHeight = 29, kHeightLimit = 56;
constexpr int kComboId = 1;
// A negative height is the character height in pixels: 16 points at 96 dpi is 16 * 96 / 72, about
// 21.
constexpr int kSixteenPoints = -21;  // at the screen's 96 dots per inch
// TablePlace uses these: a window whose top is at or above 128 gets the table 32 pixels below it,
// otherwise the table goes above.
constexpr int kBarNearTop = 128, kBelowBar = 32;

int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM names) {
  // Faces starting with '@' are GDI's vertical-text variants and are left out; returning 1 keeps
  // the enumeration going.
  if (font->lfFaceName[0] != L'@')
    reinterpret_cast<std::set<std::string>*>(names)->insert(quarnel::win::Narrow(font->lfFaceName));
  return 1;
}

}  // namespace

std::vector<std::string> ScreenFontNames() {
  // The set sorts the names and merges the repeats that DEFAULT_CHARSET enumeration produces, one
  // per character set.
  std::set<std::string> names;
  const quarnel::win::ScreenDC dc;
  LOGFONTW all{};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &all, AddFace, reinterpret_cast<LPARAM>(&names), 0);
  return {names.begin(), names.end()};
}

TMainWnd::TMainWnd() : ColorPanel3(PanelVariant::NoNotification), ColorPanel1(PanelVariant::NoNotification),
                       ColorPanel2(PanelVariant::NoNotification) {
  CreateBorderless("TGlyphpickMainWnd", kWidth, kHeight);
  const struct {
    TColorPanel* panel;
    int left, top, width, height;
    const char* caption;
  } panels[] = {{&ColorPanel3, 2, 1, 28, 28, " "}, {&ColorPanel1, 32, 0, 33, 12, "Copy"},
                {&ColorPanel2, 64, 0, 65, 12, "Show Table"}};
  for (const auto& p : panels) {
    p.panel->SetQuarnColors(true);
    p.panel->SetOuterBorder(true);
    p.panel->SetAlignment(quarnel::win::Align::Center);
    p.panel->SetFont(Font("Small Fonts", -9));
    p.panel->CreateIn(hwnd(), p.left, p.top, p.width, p.height);
    p.panel->SetCaption(p.caption);
    SetWindowTextA(p.panel->hwnd(), p.caption);  // what a screen reader reads
  }
  ColorPanel3.SetBevelOuter(Bevel::None);
  ColorPanel3.SetFont(Font(kDefaultFace, kSixteenPoints));
  for (TColorPanel* b : {&ColorPanel1, &ColorPanel2}) {
    b->OnMouseDown = [](TColorPanel& p, int, int) { p.SetBevelOuter(Bevel::Lowered); };
    b->OnMouseUp = [](TColorPanel& p, int, int) { p.SetBevelOuter(Bevel::Raised); };
  }
  ColorPanel1.OnClick = [this](TColorPanel&) { CopyClick(); };
  ColorPanel2.OnClick = [this](TColorPanel&) { ShowTableClick(); };

  // The height covers the opened drop-down list, room for about ten entries; the closed combo
  // stays one line high.
  ComboBox1 = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                              32, 13, 97, 10 * 24 + 16, hwnd(), reinterpret_cast<HMENU>(kComboId), nullptr, nullptr);
  SendMessageW(ComboBox1, WM_SETFONT, reinterpret_cast<WPARAM>(Font("Small Fonts", -9).handle()), FALSE);
  for (const std::string& name : ScreenFontNames()) SendMessageA(ComboBox1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  const LRESULT verdana = SendMessageA(ComboBox1, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(kDefaultFace));
  // If the default face is not installed, the first name in the list is selected instead.
  SendMessageA(ComboBox1, CB_SETCURSEL, verdana == CB_ERR ? 0 : verdana, 0);
}

void TMainWnd::FormShow() { LoadSettings(); }

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    ColorPanel3.SetColor(scheme.WorkareaLight);
    // Resetting replaces any earlier brush, so reloading the scheme does not keep the old colour.
    combo_brush_.reset(CreateSolidBrush(scheme.WorkareaLight));
    InvalidateRect(ComboBox1, nullptr, TRUE);
  } catch (...) {
    // Any failure is logged, and the panel and list keep the colours they had.
    quarnel::win::LogCurrentFailure("glyphpick LoadSettings");
  }
}

std::string TMainWnd::SelectedFace() const {
  const LRESULT index = SendMessageA(ComboBox1, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return kDefaultFace;
  // The reported length excludes the terminator, hence the extra byte below; a failed or empty
  // entry falls back to the default face.
  const LRESULT length = SendMessageA(ComboBox1, CB_GETLBTEXTLEN, index, 0);
  if (length <= 0) return kDefaultFace;
  std::string face(size_t(length) + 1, '\0');
  SendMessageA(ComboBox1, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(face.data()));
  // Trims the buffer back to the text actually copied.
  face.resize(std::strlen(face.c_str()));
  return face;
}

void TMainWnd::SetPreview(const std::string& text) {
  ColorPanel3.SetCaption(text);
  SetWindowTextA(ColorPanel3.hwnd(), text.c_str());
}

void TMainWnd::CopyClick() { quarnel::win::CopyTextToClipboard(hwnd(), ColorPanel3.Caption()); }

void TMainWnd::FontChange() {
  const std::string face = SelectedFace();
  ColorPanel3.SetFont(Font(face, kSixteenPoints));
  if (TtableWnd* table = tableWnd.get()) table->SetGridFont(face);
}

POINT TMainWnd::TablePlace(SIZE table) const {
  RECT own;
  GetWindowRect(hwnd(), &own);
  POINT p{own.left, own.top};
  if (HWND parent = GetParent(hwnd())) ScreenToClient(parent, &p);  // the position inside the slot
  ClientToScreen(hwnd(), &p);
  // The table's left edge sits one own-window width left of p. Example: p.y 100 is at most 128, so
  // y becomes 132; p.y 700 with a 300-high table gives 400.
  POINT place{p.x - (own.right - own.left), p.y <= kBarNearTop ? p.y + kBelowBar : p.y - table.cy};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // Clamps to the work area. With right 1920 and width 400, an x of 1700 becomes 1520. If the
  // table is wider than the work area, max wins and the left edge stays at work.left.
  place.x = std::max(work.left, std::min(place.x, work.right - table.cx));
  place.y = std::max(work.top, std::min(place.y, work.bottom - table.cy));
  return place;
}

void TMainWnd::ShowTableClick() {
  TtableWnd& table = tableWnd.GetOrCreate();
  RECT r;
  GetWindowRect(table.hwnd(), &r);
  const POINT place = TablePlace(SIZE{r.right - r.left, r.bottom - r.top});
  // SWP_NOSIZE keeps the table's own size, and SWP_NOACTIVATE leaves focus where it was.
  SetWindowPos(table.hwnd(), HWND_TOPMOST, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  table.Show();
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // The height is capped only when the change actually resizes; moves alone pass unchanged.
      if (!(pos->flags & SWP_NOSIZE) && pos->cy > kHeightLimit) pos->cy = kHeightLimit;
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wp) == kComboId && HIWORD(wp) == CBN_SELCHANGE) {
        FontChange();
        return 0;
      }
      break;
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      // Until LoadSettings has made the brush, the default control colours are used.
      if (combo_brush_) {
        // The text background is set to the same colour as the returned brush, so text cells match
        // the filled area.
        SetBkColor(reinterpret_cast<HDC>(wp), scheme.WorkareaLight);
        return reinterpret_cast<LRESULT>(combo_brush_.get());
      }
      break;
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace glyphpick
