/*
 * Manages the alpha value that all the plug-in's windows share, and the choice of button or icon
 * style for the bar window. Each move of the track bar arrives as WM_HSCROLL and goes to
 * TrackBar1Change. That method updates the value label, applies the alpha to every open window and
 * stores it. FormShow colours the two check boxes from the scheme and checks the one that matches
 * the main window's current style. btn_closeClick passes the checked style back to the main window
 * before closing.
 */
#include "SettingsWnd.h"

#include <commctrl.h>

#include "HelpWnd.h"
#include "MainWnd.h"
#include "MsendWnd.h"
#include "SearchWnd.h"
#include "exports.h"

namespace netsweep {

using quarnel::skin::TColorCheckBoxType;

TsettingsWnd::TsettingsWnd()
    : TToolWnd("TsettingsWnd", "Net Sweep - Help", "Net Sweep - Help", 220, 176, TtableWnd::Tool::Settings) {
  // The track bar class belongs to the common controls' bar classes, so it is registered before
  // TrackBar1 is made.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  AddCaption(lblAlphaGroup, RECT{6, 24, 214, 38}, "Alpha Blending");
  lblAlphaCaption = quarnel::win::Label(RECT{6, 44, 80, 58}, "Alpha Blend :", quarnel::win::Font("Tahoma", -11), 0);
  lblAlphaValue = quarnel::win::Label(RECT{80, 44, 120, 58}, "255", quarnel::win::Font("Tahoma", -11), 0);
  AddGraphic(&lblAlphaCaption);
  AddGraphic(&lblAlphaValue);
  TrackBar1 = MakeControl(hwnd(), TRACKBAR_CLASSW, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP, 4, 60, 212, 24, 401);
  // The range is 128 to 255, so at its lowest setting a window is about half opaque (128 of 255).
  SendMessageW(TrackBar1, TBM_SETRANGE, TRUE, MAKELPARAM(128, 255));
  // The bar starts fully opaque; the browse window's FormShow later moves it to the stored value
  // through SetAlphaValue.
  SendMessageW(TrackBar1, TBM_SETPOS, TRUE, 255);
  AddCaption(lblStyleGroup, RECT{6, 90, 214, 104}, "QuarnBar Button Style");
  const struct {
    quarnel::skin::TColorCheckBox* box;
    const char* text;
    int x;
  } radios[] = {{&cbButton, "Button", 10}, {&cbIcon, "Icon", 110}};
  for (const auto& r : radios) {
    r.box->CreateIn(hwnd(), r.x, 108);
    r.box->SetFont(quarnel::win::Font("Tahoma", -11));
    r.box->SetText(r.text);
    r.box->SetControlType(TColorCheckBoxType::iacctSelect);
  }
}

int TsettingsWnd::AlphaValue() const { return int(SendMessageW(TrackBar1, TBM_GETPOS, 0, 0)); }

void TsettingsWnd::SetAlphaValue(int value) {
  // The value is clamped first, so the label shows exactly what the track bar keeps.
  value = ClampAlpha(value);
  SendMessageW(TrackBar1, TBM_SETPOS, TRUE, value);
  lblAlphaValue.SetCaption(std::to_string(value));
}

void TsettingsWnd::TrackBar1Change() {
  const int value = AlphaValue();
  lblAlphaValue.SetCaption(std::to_string(value));
  // Only windows that already exist are blended here. A tool window created later gets the alpha
  // from Toggle in the browse window just before it is shown.
  if (tableWnd.get()) ApplyAlpha(tableWnd.get()->hwnd(), value);
  if (msendWnd.get()) ApplyAlpha(msendWnd.get()->hwnd(), value);
  if (SearchWnd.get()) ApplyAlpha(SearchWnd.get()->hwnd(), value);
  if (helpWnd.get()) ApplyAlpha(helpWnd.get()->hwnd(), value);
  ApplyAlpha(hwnd(), value);
  // The value is stored on every move, so the browse window's FormShow reads back the last
  // position.
  SaveSettingB(kModule, "AlphaValue", value);
}

void TsettingsWnd::FormShow() {
  TToolWnd::FormShow();
  // The colours come from the scheme that is current when the window is shown.
  for (auto* box : {&cbButton, &cbIcon}) {
    box->SetColor(scheme.WorkareaBack);
    box->SetCheckFieldColor1(scheme.ThrobberBack);
    box->SetCheckFieldColor2(scheme.ThrobberLight);
    box->SetTopColor(scheme.ThrobberLight);
    box->SetBottomColor(scheme.ThrobberDark);
  }
  // Without a main window, this code checks neither box.
  if (TMainWnd* m = MainWnd.get()) {
    (m->ShowsButton() ? cbButton : cbIcon).SetChecked(true);
  }
}

void TsettingsWnd::btn_closeClick() {
  if (TMainWnd* m = MainWnd.get()) {
    // Both boxes are read in turn. If both were checked, the icon style would win because it is
    // applied last.
    if (cbButton.Checked()) m->SetButtonStyle(true);
    if (cbIcon.Checked()) m->SetButtonStyle(false);
  }
  TToolWnd::btn_closeClick();
}

LRESULT TsettingsWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  // A track bar reports to its parent with WM_HSCROLL and its own handle in lp; other scroll
  // messages go to the base class.
  if (msg == WM_HSCROLL && reinterpret_cast<HWND>(lp) == TrackBar1) {
    TrackBar1Change();
    return 0;
  }
  return TToolWnd::HandleMessage(msg, wp, lp);
}

}  // namespace netsweep
