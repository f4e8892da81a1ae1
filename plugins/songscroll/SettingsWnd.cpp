/*
 * Builds and runs the songscroll settings window, with two trackbars for window width and scroll
 * period, a font face list, a point size list and a colour swatch. FormShow fills each control
 * from stored settings, or from the live main window for period and colour. The change handlers
 * push each edit into the main window through MainWnd whenever it exists. Width and period are
 * saved the moment a trackbar moves. Font choices are only previewed until Ok saves them or Cancel
 * reapplies the stored ones.
 */
#include "SettingsWnd.h"

#include <commctrl.h>

#include <set>
#include <stdexcept>

#include "MainWnd.h"
#include "exports.h"
#include "scroll_motion.h"

namespace songscroll {

namespace {
// Enumeration callback that gathers faces into the std::set passed through lp. The set drops the
// repeats that DEFAULT_CHARSET enumeration yields once per character set. Names starting with '@'
// are skipped, and returning 1 keeps the enumeration going.
int CALLBACK AddFontFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM lp) {
  auto* faces = reinterpret_cast<std::set<std::string>*>(lp);
  if (lf->lfFaceName[0] != '@') faces->insert(lf->lfFaceName);
  return 1;
}

// The buffer holds the reported length plus a terminator. Returning through c_str() cuts the
// string at the first '\0', so the spare byte is dropped, and so is any shortfall if the text came
// back shorter.
std::string TextOf(HWND w) {
  std::string buf(std::size_t(GetWindowTextLengthA(w)) + 1, '\0');
  GetWindowTextA(w, buf.data(), int(buf.size()));
  return buf.c_str();
}
}  // namespace

TSettingsWnd::TSettingsWnd() {
  // Trackbars belong to ICC_BAR_CLASSES, which must be registered before the TRACKBAR_CLASSA
  // controls below are created.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  Create(quarnel::win::CenteredToolWindow("TSongscrollSettingsWnd", "songscroll Settings", 300, 250));
  // Every later Control call uses this window as parent, so construction stops here without one.
  if (!hwnd()) throw std::runtime_error("settings window not created");
  SetHideOnClose(true);
  //                 class             text               style                                         x    y    w    h   id
  Control("STATIC", "Width", SS_LEFT,                                                                  10,  10, 120,  14);
  tbWidth = Control(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP,                           10,  26, 230,  24, kWidth);
  lblWidth = Control("STATIC", "150", SS_LEFT,                                                        246,  30,  40,  14, kWidthValue);
  Control("STATIC", "Scroll Speed", SS_LEFT,                                                           10,  58, 120,  14);
  tbSpeed = Control(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP,                           10,  74, 230,  24, kSpeed);
  lblSpeed = Control("STATIC", "80", SS_LEFT,                                                         246,  78,  40,  14, kSpeedValue);
  Control("BUTTON", "Song Title Font", BS_GROUPBOX,                                                    10, 106, 276,  68);
  cbFont = Control("COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_GROUP,   20, 126, 160, 200, kFontList);
  cbSize = Control("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,                        186, 126,  50, 200, kSizeList);
  shpColor = Control("STATIC", "", SS_NOTIFY | WS_BORDER,                                             244, 128,  30,  18, kSwatch);
  btnOk = Control("BUTTON", "&Ok", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,                          130, 188,  75,  25, IDOK);
  btnCancel = Control("BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP,                                211, 188,  75,  25, IDCANCEL);

  // The width range matches ClampWidth (10 to 600). The speed range runs 1 to 100, and position
  // 100 stands for period 0, the stopped motion, as FormShow and tbSpeedChange map it.
  SendMessageA(tbWidth, TBM_SETRANGE, TRUE, MAKELPARAM(10, 600));
  SendMessageA(tbSpeed, TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
  std::set<std::string> faces;
  LOGFONTA lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  quarnel::win::ScreenDC dc;
  EnumFontFamiliesExA(dc, &lf, AddFontFace, reinterpret_cast<LPARAM>(&faces), 0);
  for (const auto& f : faces) SendMessageA(cbFont, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  // Sizes go into an unsorted list in ascending order, so a list index is always the size minus 4.
  // FormShow and ChosenSize both rely on this.
  for (int size = 4; size <= 10; ++size)
    SendMessageA(cbSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(size).c_str()));
}

HWND TSettingsWnd::Control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  // Every control gets the form's own font_, and FALSE skips an immediate redraw while the window
  // is still being built.
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return c;
}

void TSettingsWnd::FormShow() {
  SendMessageA(tbWidth, TBM_SETPOS, TRUE, ClampWidth(LoadSettingB(kModule, "Width", 150)));
  // A running main window's period takes priority. Otherwise the stored value is read and brought
  // back into 0 to 99 by ScrollPeriod, with 20 as the default.
  const int period = MainWnd.get() ? MainWnd.get()->Period() : ScrollPeriod(LoadSettingB(kModule, "ScrollSpeed", 20));
  // Period 0 (stopped) sits at the right end, position 100. The label shows 100 minus the period,
  // so the default 20 reads 80 and 0 reads 0.
  SendMessageA(tbSpeed, TBM_SETPOS, TRUE, period == 0 ? 100 : period);
  SetWindowTextA(lblWidth, std::to_string(SendMessageA(tbWidth, TBM_GETPOS, 0, 0)).c_str());
  SetWindowTextA(lblSpeed, std::to_string(period == 0 ? 0 : 100 - period).c_str());
  char font[LF_FACESIZE] = "";
  // The stored face is copied into an LF_FACESIZE buffer, cutting longer names to what a LOGFONT
  // face holds. FontName then turns an empty name into Small Fonts.
  lstrcpynA(font, LoadSettingA(kModule, "font", "Small Fonts"), LF_FACESIZE);
  const std::string name = FontName(font);
  if (SendMessageA(cbFont, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str())) == CB_ERR) {
    // A face not installed here still shows as chosen.
    SendMessageA(cbFont, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageA(cbFont, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(name.c_str()));
  }
  // A clamped size of 4 to 10 becomes index 0 to 6; for example, the default 7 selects index 3.
  SendMessageA(cbSize, CB_SETCURSEL, ClampFontSize(LoadSettingB(kModule, "fontsize", 7)) - 4, 0);
  // The swatch brush is refreshed only while the main window exists. The repaint below makes
  // WM_CTLCOLORSTATIC hand out the new brush.
  if (TMainWnd* main = MainWnd.get()) swatch_.reset(CreateSolidBrush(main->Label1.color));
  InvalidateRect(shpColor, nullptr, TRUE);
}

void TSettingsWnd::tbWidthChange() {
  const int width = int(SendMessageA(tbWidth, TBM_GETPOS, 0, 0));
  SetWindowTextA(lblWidth, std::to_string(width).c_str());
  SaveSettingB(kModule, "Width", width);
  if (TMainWnd* main = MainWnd.get()) {
    main->SetWindowWidth(width);
    main->UpdateWidth();
  }
}

void TSettingsWnd::tbSpeedChange() {
  const int pos = int(SendMessageA(tbSpeed, TBM_GETPOS, 0, 0));
  // Position 100 means stopped and is stored as period 0. For example, position 30 stores 30 and
  // shows 70.
  const int period = pos >= 100 ? 0 : pos;
  SetWindowTextA(lblSpeed, std::to_string(period == 0 ? 0 : 100 - period).c_str());
  SaveSettingB(kModule, "ScrollSpeed", period);
  if (TMainWnd* main = MainWnd.get()) main->SetPeriod(period);
}

std::string TSettingsWnd::ChosenFont() const { return TextOf(cbFont); }
int TSettingsWnd::ChosenSize() const {
  const LRESULT i = SendMessageA(cbSize, CB_GETCURSEL, 0, 0);
  // With no selection, the size falls back to 7 points, the same default FormShow reads; otherwise
  // index 3 gives 7.
  return i == CB_ERR ? 7 : int(i) + 4;
}

void TSettingsWnd::FontChange() {
  // Preview only: nothing is saved until btnOkClick.
  if (TMainWnd* main = MainWnd.get()) main->SetTitleFont(ChosenFont(), ChosenSize());
}

void TSettingsWnd::btnOkClick() {
  // Width and speed were already saved as their trackbars moved, so only the font choices are
  // stored here.
  SaveSettingA(kModule, "font", ChosenFont().c_str());
  SaveSettingB(kModule, "fontsize", ChosenSize());
  if (TMainWnd* main = MainWnd.get()) main->UpdateWidth();
  Hide();
}

void TSettingsWnd::btnCancelClick() {
  if (TMainWnd* main = MainWnd.get()) {
    // The previewed font is undone by applying the stored face and size again. Width and period
    // keep what the trackbars saved.
    main->UpdateWidth();
    char font[LF_FACESIZE] = "";
    lstrcpynA(font, LoadSettingA(kModule, "font", "Small Fonts"), LF_FACESIZE);
    main->SetTitleFont(font, LoadSettingB(kModule, "fontsize", 7));
  }
  Hide();
}

LRESULT TSettingsWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: btnOkClick(); return 0;
        case IDCANCEL: btnCancelClick(); return 0;
        case kFontList:
        case kSizeList:
          // Only a changed selection previews the font; other combo notifications are swallowed.
          if (HIWORD(wp) == CBN_SELCHANGE) FontChange();
          return 0;
      }
      break;
    case WM_HSCROLL:
      // lp carries the sending trackbar's handle, which tells the two sliders apart.
      if (reinterpret_cast<HWND>(lp) == tbWidth) tbWidthChange();
      if (reinterpret_cast<HWND>(lp) == tbSpeed) tbSpeedChange();
      return 0;
    case WM_CTLCOLORSTATIC:
      // The swatch paints with the brush made from the title colour. Every other static, and the
      // swatch before that brush exists, gets the button-face background so it blends with the
      // window.
      if (reinterpret_cast<HWND>(lp) == shpColor && swatch_.get()) return reinterpret_cast<LRESULT>(swatch_.get());
      SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace songscroll
