/*
 * Builds the "Loupex Settings" window: a tab control over four child page windows, with the
 * General and Hotkeys controls made here and the other two pages filled by TCapturePages. Each
 * time the form shows, FormShow copies the stored settings into the controls. Ok writes them back,
 * has the main window reload them and hides; Cancel only hides, so the next showing reloads the
 * stored values. Page windows pass their controls' notifications up to this window, which
 * dispatches them by control id.
 */
#include "SettingsWnd.h"

#include "win/hotkey.h"

#include <commctrl.h>

#include "MainWnd.h"
#include "capture_pages.h"
#include "core/text.h"
#include "exports.h"
#include "loupex_logic.h"

namespace loupex {

namespace {
// Parallel by index with kHotKeySettings: check box i shows kActions[i] and is saved under
// kHotKeySettings[i], for the five slots in cbHotKey and edHotKey.
const char* const kActions[5] = {"Take Screenshot", "Take Region Screenshot", "Capture Colour (RGB)",
                                 "Capture Colour (HEX)", "Capture Colour (TCOL)"};
const char* const kHotKeySettings[5] = {"HK_TakeScreenshot", "HK_TakeRegion", "HK_ColCapRGB", "HK_ColCapHEX",
                                        "HK_ColCapTtCOL"};
// Tab i is treated as Page i by ShowPage, so this order must follow the Page enum.
const char* const kPageNames[4] = {"General", "FTP Settings", "Screen Capture", "Hotkeys"};

bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void Check(HWND box, bool on) { SendMessageA(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
// The buffer holds one extra character for the terminating null, and returning c_str() cuts the
// copy at the first null, so unused buffer space is not returned.
std::string TextOf(HWND w) {
  std::string buf(size_t(GetWindowTextLengthA(w)) + 1, '\0');
  GetWindowTextA(w, buf.data(), int(buf.size()));
  return buf.c_str();
}
// The fallback goes to LoadSettingA as "-1" for true or "0" for false, and is also passed to
// BoolFromText.
bool Stored(const char* key, bool fallback) {
  return BoolFromText(LoadSettingA(kModule, key, fallback ? "-1" : "0"), fallback);
}
void Store(const char* key, bool on) { SaveSettingA(kModule, key, quarnel::BoolToText(on).c_str()); }
}  // namespace

// The page is created hidden; ShowPage alone decides which page is visible. WS_EX_CONTROLPARENT
// lets dialog-style keyboard navigation reach the controls inside the page.
void TTabSheet::CreateIn(HWND parent, const RECT& area) {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TTabSheet";
  spec.style = WS_CHILD | WS_CLIPSIBLINGS;
  spec.ex_style = WS_EX_CONTROLPARENT;
  spec.parent = parent;
  spec.x = area.left, spec.y = area.top, spec.width = area.right - area.left, spec.height = area.bottom - area.top;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("settings page not created");
}

// Controls notify their immediate parent, which is this page, while the handlers live in
// Tsettingswnd::HandleMessage. The listed messages are therefore sent up, and the parent's answer
// is returned, so a WM_CTLCOLOR* brush reaches the control.
LRESULT TTabSheet::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result;
  if (HandlePaint(msg, wp, [](HDC dc, const RECT& r) { quarnel::win::FillSolid(dc, r, GetSysColor(COLOR_BTNFACE)); },
                  result))
    return result;
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      return SendMessageA(GetParent(hwnd()), msg, wp, lp);
  }
  return Window::HandleMessage(msg, wp, lp);
}

// The trackbar and tab control classes come from the common controls, whose bar and tab classes
// must be registered before those windows are created.
Tsettingswnd::Tsettingswnd() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  Create(quarnel::win::CenteredToolWindow("Tsettingswnd", "Loupex Settings", 306, 310, WS_CLIPCHILDREN));
  if (!hwnd()) throw std::runtime_error("settings window not created");
  // The window lives until the plug-in is closed.
  SetHideOnClose(true);
  RECT client;
  GetClientRect(hwnd(), &client);

  // Leaves a 4-pixel margin on each side and room below for Ok and Cancel.
  PageControl1 = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 4, 4,
                                 client.right - 8, 244, hwnd(), reinterpret_cast<HMENU>(INT_PTR(kPages)), nullptr,
                                 nullptr);
  SendMessageA(PageControl1, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  for (int i = 0; i < kPageCount; ++i) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(kPageNames[i]);
    SendMessageA(PageControl1, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  // The tab control's screen rectangle is mapped into this window's client coordinates, then
  // TCM_ADJUSTRECT with FALSE shrinks it to the display area below the tabs, which every page
  // covers.
  RECT area;
  GetWindowRect(PageControl1, &area);
  MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&area), 2);
  SendMessageA(PageControl1, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  for (auto& page : pages_) page.CreateIn(hwnd(), area);
  // Page controls are laid out in the settings window's coordinates below.
  origin_ = {area.left, area.top};

  //      page      class             text                       style                                       x    y    w    h   id
  Control(kGeneral, "BUTTON", "General Settings", BS_GROUPBOX,                                               12,  30, 274, 208);
  Control(kGeneral, "STATIC", "Zoom Size", SS_LEFT,                                                           22,  46, 120,  14);
  Control(kGeneral, "STATIC", "Small", SS_LEFT,                                                               22,  68,  30,  14);
  // The trackbar's range is set after all controls exist (10 to 200 here, 0 to 255 for
  // transparency).
  tbZoomSize = Control(kGeneral, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP,                     54,  64, 186,  24, kZoomSize);
  Control(kGeneral, "STATIC", "Large", SS_LEFT,                                                              244,  68,  34,  14);
  // Its position is only a starting point: FollowThumb moves the label under the thumb and
  // rewrites its text, and btnOkClick saves that text.
  lblZoomSize = Control(kGeneral, "STATIC", "100", SS_CENTER,                                                 54,  88,  30,  14, kZoomSizeValue);
  Control(kGeneral, "BUTTON", "Options", BS_GROUPBOX,                                                         20, 106, 258, 126);
  Control(kGeneral, "STATIC", "Transparency Amount", SS_LEFT,                                                 28, 122, 150,  14);
  Control(kGeneral, "STATIC", "Less Visible", SS_LEFT,                                                        28, 142,  58,  14);
  tbZoomTrans = Control(kGeneral, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP,                   86, 138, 150,  24, kZoomTrans);
  Control(kGeneral, "STATIC", "Visible", SS_LEFT,                                                            238, 142,  36,  14);
  lblZoomTrans = Control(kGeneral, "STATIC", "255", SS_CENTER,                                                86, 162,  30,  14, kZoomTransValue);
  cbShowCapCol = Control(kGeneral, "BUTTON", "Show Current/Captured Colour", BS_AUTOCHECKBOX | WS_TABSTOP,     28, 178, 240,  16, kShowCapCol);
  cbShowColRefs = Control(kGeneral, "BUTTON", "Show Col Refs", BS_AUTOCHECKBOX | WS_TABSTOP,                  28, 196, 240,  16, kShowColRefs);
  cbFlatControls = Control(kGeneral, "BUTTON", "Flat Controls", BS_AUTOCHECKBOX | WS_TABSTOP,                 28, 214, 240,  16, kFlatControls);

  // Rows are 26 pixels apart, e.g. i = 4 gives y = 140. Each edit sits one pixel higher and two
  // taller than its box, and the ids run 30 to 34 for the boxes and 40 to 44 for the edits.
  for (int i = 0; i < 5; ++i) {
    const int y = 36 + i * 26;
    cbHotKey[i] = Control(kHotkeys, "BUTTON", kActions[i], BS_AUTOCHECKBOX | WS_TABSTOP,                      14,   y, 150,  18, kHotKeyBox0 + i);
    edHotKey[i] = Control(kHotkeys, "EDIT", "none", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,                  168, y - 1, 118, 20, kHotKeyEdit0 + i);
    // Hooked here for each edit and released again in the destructor.
    quarnel::win::RecordHotKeysIn(edHotKey[i], &RecordHotKey);
  }
  cbAutoUpload = Control(kHotkeys, "BUTTON", "Auto Upload when captured", BS_AUTOCHECKBOX | WS_TABSTOP,        14, 176, 270,  18, kAutoUpload);
  cbAutoName = Control(kHotkeys, "BUTTON", "Auto Name '\"SS\"[hhmmss-ddmmyy]'", BS_AUTOCHECKBOX | WS_TABSTOP,  14, 198, 270,  18, kAutoName);

  // Ok and Cancel belong to this window, not to a page, so they stay visible on every tab. Ok
  // spans right - 164 to right - 89 and Cancel right - 83 to right - 8, leaving a 6-pixel gap.
  btnOk = CreateWindowExA(0, "BUTTON", "Ok", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, client.right - 164,
                          client.bottom - 32, 75, 25, hwnd(), reinterpret_cast<HMENU>(INT_PTR(kOk)), nullptr, nullptr);
  btnCancel = CreateWindowExA(0, "BUTTON", "Cancel", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              client.right - 83, client.bottom - 32, 75, 25, hwnd(),
                              reinterpret_cast<HMENU>(INT_PTR(kCancel)), nullptr, nullptr);
  for (HWND b : {btnOk, btnCancel}) SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  SendMessageA(tbZoomSize, TBM_SETRANGE, TRUE, MAKELPARAM(10, 200));
  SendMessageA(tbZoomTrans, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
  // TCapturePages is made after the pages exist because it creates its controls in them. The hooks
  // are the only route FormShow and btnOkClick use to reach it.
  capture_pages_ = std::make_unique<TCapturePages>(*this);
  LoadCapturePages = [this] { capture_pages_->Load(); };
  SaveCapturePages = [this] { capture_pages_->Save(); };
  ShowPage(kGeneral);
}

Tsettingswnd::~Tsettingswnd() {
  for (HWND e : edHotKey)
    quarnel::win::StopRecordingHotKeys(e);
}

// x and y are in this window's coordinates; subtracting origin_ moves them into the page's client
// area. With origin_ at (8, 30), the group box given at (12, 30) lands at (4, 0) in the page.
HWND Tsettingswnd::Control(Page page, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                           int id) {
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x - origin_.x, y - origin_.y, w, h,
                           pages_[page].hwnd(), reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return c;
}

// TCM_GETCURSEL answers -1 when no tab is selected, which ShowPage ignores.
int Tsettingswnd::CurrentPage() const { return int(SendMessageA(PageControl1, TCM_GETCURSEL, 0, 0)); }

// Also selects the tab, so a call from code keeps the tab strip and the visible page in step. The
// chosen page is raised because the pages overlap, with sibling clipping, at the same place.
void Tsettingswnd::ShowPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  SendMessageA(PageControl1, TCM_SETCURSEL, page, 0);
  for (int p = 0; p < kPageCount; ++p) ShowWindow(pages_[p].hwnd(), p == page ? SW_SHOW : SW_HIDE);
  SetWindowPos(pages_[page].hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Reloaded on every showing, so edits left by Cancel are dropped. Labels follow their thumbs only
// after TBM_SETPOS has placed them.
void Tsettingswnd::FormShow() {
  SendMessageA(tbZoomSize, TBM_SETPOS, TRUE, ZoomSizeFromText(LoadSettingA(kModule, "Gen_ZoomSize", "100")));
  SendMessageA(tbZoomTrans, TBM_SETPOS, TRUE, ZoomTransFromText(LoadSettingA(kModule, "Gen_ZoomTrans", "255")));
  FollowThumb(tbZoomSize, lblZoomSize);
  FollowThumb(tbZoomTrans, lblZoomTrans);
  Check(cbShowCapCol, Stored("Gen_ShowCapCol", true));
  Check(cbShowColRefs, Stored("Gen_ShowColRefs", true));
  Check(cbFlatControls, Stored("Gen_FlatControls", false));
  for (int i = 0; i < 5; ++i) {
    const std::string text = LoadSettingA(kModule, kHotKeySettings[i], "none");
    // A stored "none", in any case, means the hot key is off; the edit then shows "none".
    const bool on = !quarnel::EqualsNoCase(text, "none");
    Check(cbHotKey[i], on);
    SetWindowTextA(edHotKey[i], on ? text.c_str() : "none");
  }
  Check(cbAutoUpload, Stored("HK_AutoUpload", true));
  Check(cbAutoName, Stored("HK_AutoName", true));
  if (LoadCapturePages) LoadCapturePages();
  // Runs last because it reads the check boxes set above.
  UpdateEnabled();
}

void Tsettingswnd::UpdateEnabled() {
  // Each edit is enabled exactly when its check box is checked.
  for (int i = 0; i < 5; ++i) EnableWindow(edHotKey[i], Checked(cbHotKey[i]));
}

// Writes the position as the label's text, then centres the label under the thumb at the
// trackbar's bottom edge. The thumb rectangle is in the trackbar's client coordinates: with the
// trackbar at screen x 100, a thumb from 20 to 30 and a label 30 wide, the label goes to screen x
// 100 + 25 - 15 = 110, then into its parent's coordinates.
void Tsettingswnd::FollowThumb(HWND track, HWND value) {
  const int pos = int(SendMessageA(track, TBM_GETPOS, 0, 0));
  SetWindowTextA(value, std::to_string(pos).c_str());
  RECT thumb{}, tr{}, vr{};
  SendMessageA(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  GetWindowRect(track, &tr);
  GetWindowRect(value, &vr);
  POINT at{tr.left + (thumb.left + thumb.right) / 2 - (vr.right - vr.left) / 2, tr.bottom};
  ScreenToClient(GetParent(value), &at);
  SetWindowPos(value, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Tsettingswnd::btnOkClick() {
  // Zoom values are saved from the labels, which FollowThumb keeps equal to the trackbar
  // positions.
  SaveSettingA(kModule, "Gen_ZoomSize", TextOf(lblZoomSize).c_str());
  SaveSettingA(kModule, "Gen_ZoomTrans", TextOf(lblZoomTrans).c_str());
  Store("Gen_ShowCapCol", Checked(cbShowCapCol));
  Store("Gen_ShowColRefs", Checked(cbShowColRefs));
  Store("Gen_FlatControls", Checked(cbFlatControls));
  for (int i = 0; i < 5; ++i)
    SaveSettingA(kModule, kHotKeySettings[i], HotKeyToSetting(Checked(cbHotKey[i]), TextOf(edHotKey[i])).c_str());
  Store("HK_AutoUpload", Checked(cbAutoUpload));
  Store("HK_AutoName", Checked(cbAutoName));
  if (SaveCapturePages) SaveCapturePages();
  // MainWnd may be empty when the main window is not open; otherwise it rereads the settings just
  // saved.
  if (TMainWnd* tile = MainWnd.get()) {
    tile->LoadSettings();
    tile->UpdateWidth();
  }
  Hide();
}

// A hot-key edit records the key pressed with its modifiers instead of typing it.
LRESULT Tsettingswnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // The capture pages get the first chance at a click. A click on a hot-key box (ids 30 to 34)
      // refreshes which edits are enabled.
      if (HIWORD(wp) == BN_CLICKED) {
        const int id = LOWORD(wp);
        if (capture_pages_ && capture_pages_->Clicked(id)) return 0;
        if (id >= kHotKeyBox0 && id < kHotKeyBox0 + 5) {
          UpdateEnabled();
          return 0;
        }
        if (id == kOk) {
          btnOkClick();
          return 0;
        }
        if (id == kCancel) {
          Hide();
          return 0;
        }
      }
      break;
    case WM_NOTIFY: {
      // Most notifications arrive forwarded from a page; only a tab change is handled here.
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      if (hdr->hwndFrom == PageControl1 && hdr->code == TCN_SELCHANGE) {
        ShowPage(CurrentPage());
        return 0;
      }
      break;
    }
    // lp is the trackbar that moved. Every scroll is also offered to the capture pages, whose own
    // trackbars report the same way.
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lp) == tbZoomSize) FollowThumb(tbZoomSize, lblZoomSize);
      if (reinterpret_cast<HWND>(lp) == tbZoomTrans) FollowThumb(tbZoomTrans, lblZoomTrans);
      if (capture_pages_) capture_pages_->Scrolled(reinterpret_cast<HWND>(lp));
      return 0;
    // The button-face brush matches the fill TTabSheet paints, so labels and check boxes blend
    // with their page.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace loupex
