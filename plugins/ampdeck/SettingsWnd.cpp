/*
 * Builds the deck's settings tool window and moves settings between it and storage. The outer tab
 * control (Options, Hotkeys) has no child panes: each page is a vector of child controls that
 * ShowPage shows or hides together, and the Hotkeys page holds a three-tab inner control handled
 * the same way by ShowInnerPage. FormShow fills the controls from stored settings each time the
 * window is shown. Ok saves them, makes the main window reload settings, hot keys and width, then
 * hides. Close and Cancel only hide, so the window is reused and refilled on the next showing.
 */
#include "SettingsWnd.h"

#include "win/hotkey.h"

#include <commctrl.h>
#include <commdlg.h>

#include <stdexcept>
#include <string>

#include "MainWnd.h"
#include "deck_logic.h"
#include "exports.h"
#include "win/modal.h"

namespace ampdeck {

namespace {
// Labels of the hot-key edits, in the order of the hot-key settings, page by page.
const char* const kBasic[7] = {"Previous track", "Play", "Pause", "Stop", "Next track", "Open file", "Close Winamp"};
const char* const kToggles[6] = {"Config", "Equalizer", "Playlist editor", "Main window", "Repeat", "Shuffle"};
const char* const kAdvanced[6] = {"Vol up", "Vol down", "Forward 5 secs", "Rewind 5 secs", "Jump to time dlg",
                                  "Jump to file"};

// The buffer has room for the terminator; returning c_str() cuts the string at the first NUL, so
// the result carries no trailing zero.
std::string TextOf(HWND w) {
  std::string buf(std::size_t(GetWindowTextLengthA(w)) + 1, '\0');
  GetWindowTextA(w, buf.data(), int(buf.size()));
  return buf.c_str();
}
// Only BST_CHECKED counts; an indeterminate box reads as unchecked.
bool Checked(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
// pszText is not const in TCITEMA, hence the cast; the tab control only reads it here.
void AddTab(HWND tabs, int i, const char* text) {
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<char*>(text);
  SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
}
}  // namespace

TSettingsWnd::TSettingsWnd() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&icc);
  Create(quarnel::win::CenteredToolWindow("TAmpdeckSettingsWnd", "ampdeck Settings", 340, 340, WS_CLIPCHILDREN));
  // Fails before any child control is created against a null parent.
  if (!hwnd()) throw std::runtime_error("settings window not created");
  // Closing hides instead of destroying, so FormShow reloads every control when the window comes
  // back.
  SetHideOnClose(true);
  // A null page means the control belongs to no page and stays visible whichever tab is chosen.
  PageControl1 = Control(nullptr, WC_TABCONTROLA, "", TCS_BUTTONS | TCS_FLATBUTTONS | WS_TABSTOP | WS_CLIPSIBLINGS, 6, 6, 324, 270, kPages);
  AddTab(PageControl1, 0, "Options");
  AddTab(PageControl1, 1, "Hotkeys");

  auto* o = &options_;
  //           page class            text                        style                                          x    y    w    h  id
  Control(o, "STATIC", "Tracktitle size", SS_LEFT,                                                              14,  40, 200,  14);
  Control(o, "STATIC", "Smaller", SS_LEFT,                                                                      14,  62,  44,  14);
  tbWidth = Control(o, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP | WS_GROUP,                     60,  58, 190,  24, kWidth);
  Control(o, "STATIC", "Larger", SS_LEFT,                                                                      254,  62,  40,  14);
  // This text is replaced by FollowTracks as soon as FormShow runs.
  lblWidth = Control(o, "STATIC", "102", SS_LEFT,                                                              296,  62,  30,  14, kWidthValue);
  cbDisableTrackTitle = Control(o, "BUTTON", "DisableTrackTitle", BS_AUTOCHECKBOX | WS_TABSTOP,                 14,  88, 200,  16, kDisableTrackTitle);
  Control(o, "BUTTON", "winamp location", BS_GROUPBOX,                                                          14, 110, 310,  46);
  edFile = Control(o, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,                                      22, 126, 266,  20, kFile);
  btnBrowse = Control(o, "BUTTON", "...", BS_PUSHBUTTON | WS_TABSTOP,                                          292, 126,  24,  20, kBrowse);
  cbMinimise = Control(o, "BUTTON", "Minimise Winamp on Start", BS_AUTOCHECKBOX | WS_TABSTOP,                   14, 164, 220,  16, kMinimise);
  Control(o, "STATIC", "Scroll Speed", SS_LEFT,                                                                 14, 190, 200,  14);
  Control(o, "STATIC", "Slower", SS_LEFT,                                                                       14, 212,  44,  14);
  tbSpeed = Control(o, TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP,                                60, 208, 190,  24, kSpeed);
  Control(o, "STATIC", "Faster", SS_LEFT,                                                                      254, 212,  40,  14);
  lblSpeed = Control(o, "STATIC", "2", SS_LEFT,                                                                296, 212,  30,  14, kSpeedValue);

  // The inner tab control is itself part of the Hotkeys page, so it hides with that page.
  PageControl2 = Control(&hotkeys_, WC_TABCONTROLA, "", WS_TABSTOP | WS_CLIPSIBLINGS,                           14,  38, 308, 200, kInnerPages);
  AddTab(PageControl2, 0, "Basic");
  AddTab(PageControl2, 1, "Toggles");
  AddTab(PageControl2, 2, "Advanced");
  // index runs across all three inner pages: Basic gets 0 to 6, Toggles 7 to 12, Advanced 13 to
  // 18. edHotKey and the control ids then follow kHotKeys order, which FormShow and btnOkClick
  // rely on.
  int index = 0;
  auto add_keys = [&](int page, const char* const* labels, int count) {
    for (int i = 0; i < count; ++i, ++index) {
      // Rows are 24 pixels apart from 68; the label sits 3 lower to centre on the 20-pixel edit.
      // The sixth row (i = 5) lands at 188.
      const int y = 68 + i * 24;
      Control(&inner_[page], "STATIC", labels[i], SS_LEFT,                                                      24,  y + 3, 120,  14);
      edHotKey[index] = Control(&inner_[page], "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,            150,  y, 160,  20, kHotKeyEdit0 + index);
    }
  };
  add_keys(0, kBasic, 7);
  add_keys(1, kToggles, 6);
  add_keys(2, kAdvanced, 6);
  // The twentieth key is on the Hotkeys page directly, so it stays visible under every inner tab.
  Control(&hotkeys_, "STATIC", "Show/Hide Pl", SS_LEFT,                                                         24, 249, 120,  14);
  edHotKey[19] = Control(&hotkeys_, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,                      150, 246, 160,  20, kHotKeyEdit0 + 19);
  for (HWND e : edHotKey) quarnel::win::RecordHotKeysIn(e, &RecordHotKeyText);

  btnOk = Control(nullptr, "BUTTON", "Ok", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,                          174, 290,  75,  25, IDOK);
  btnCancel = Control(nullptr, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP,                                 255, 290,  75,  25, IDCANCEL);
  // 20 is also the width that switching the title off forces and saves.
  SendMessageA(tbWidth, TBM_SETRANGE, TRUE, MAKELPARAM(20, 200));
  SendMessageA(tbSpeed, TBM_SETRANGE, TRUE, MAKELPARAM(1, 6));
  // The page controls lie beneath the controls placed on them.
  SetWindowPos(PageControl2, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Each HWND_BOTTOM puts its window at the very bottom, so moving PageControl1 second leaves it
  // below PageControl2, which lies on it.
  SetWindowPos(PageControl1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Every control was created visible; this hides the Hotkeys page and every inner page.
  ShowPage(0);
}

// Recording is stopped while the edits still exist.
TSettingsWnd::~TSettingsWnd() {
  for (HWND e : edHotKey)
    quarnel::win::StopRecordingHotKeys(e);
}

HWND TSettingsWnd::Control(std::vector<HWND>* page, const char* cls, const char* text, DWORD style, int x, int y, int w,
                           int h, int id) {
  // WS_CHILD and WS_VISIBLE are always added; the id travels in the HMENU slot, as child windows
  // take it.
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  if (page) page->push_back(c);
  return c;
}

void TSettingsWnd::ShowPage(int page) {
  SendMessageA(PageControl1, TCM_SETCURSEL, page, 0);
  // A page number other than 0 or 1 hides the controls of both outer pages.
  for (HWND c : options_) ShowWindow(c, page == 0 ? SW_SHOW : SW_HIDE);
  for (HWND c : hotkeys_) ShowWindow(c, page == 1 ? SW_SHOW : SW_HIDE);
  if (page == 1) {
    // The inner tab chosen last time is kept across page switches.
    ShowInnerPage(int(SendMessageA(PageControl2, TCM_GETCURSEL, 0, 0)));
  } else {
    for (auto& inner : inner_)
      for (HWND c : inner) ShowWindow(c, SW_HIDE);
  }
}

void TSettingsWnd::ShowInnerPage(int page) {
  // TCM_GETCURSEL answers -1 when no tab is selected; that and any other out-of-range value fall
  // back to Basic.
  if (page < 0 || page > 2) page = 0;
  SendMessageA(PageControl2, TCM_SETCURSEL, page, 0);
  for (int p = 0; p < 3; ++p)
    for (HWND c : inner_[p]) ShowWindow(c, p == page ? SW_SHOW : SW_HIDE);
}

void TSettingsWnd::FormShow() {
  // Clamped as the main window clamps it on load, so both show the same width for a stored value
  // out of range.
  SendMessageA(tbWidth, TBM_SETPOS, TRUE, ClampWidth(LoadSettingB(kModule, "Width", 102)));
  SendMessageA(tbSpeed, TBM_SETPOS, TRUE, ClampScrollSpeed(LoadSettingB(kModule, "ScrollSpeed", 2)));
  SendMessageA(cbMinimise, BM_SETCHECK, LoadSettingC(kModule, "MinWAOnStart", -1) ? BST_CHECKED : BST_UNCHECKED, 0);
  // The switch is not stored: it always opens unchecked with the width slider enabled, even when
  // the saved width is 20.
  SendMessageA(cbDisableTrackTitle, BM_SETCHECK, BST_UNCHECKED, 0);
  EnableWindow(tbWidth, TRUE);
  for (std::size_t i = 0; i < edHotKey.size(); ++i)
    SetWindowTextA(edHotKey[i], LoadSettingA(kModule, kHotKeys[i].setting, ""));
  SetWindowTextA(edFile, LoadSettingA(kModule, "winampfile", "c:\\program files\\winamp\\winamp.exe"));
  // The number labels follow the positions just set.
  FollowTracks();
}

void TSettingsWnd::FollowTracks() {
  SetWindowTextA(lblWidth, std::to_string(SendMessageA(tbWidth, TBM_GETPOS, 0, 0)).c_str());
  SetWindowTextA(lblSpeed, std::to_string(SendMessageA(tbSpeed, TBM_GETPOS, 0, 0)).c_str());
}

// With the title switched off its size is the smallest there is, and it cannot be changed.
void TSettingsWnd::DisableTrackTitleClick() {
  const bool off = Checked(cbDisableTrackTitle);
  // 20 is the slider's minimum, the smallest title.
  if (off) SendMessageA(tbWidth, TBM_SETPOS, TRUE, 20);
  EnableWindow(tbWidth, !off);
  FollowTracks();
}

void TSettingsWnd::BrowseClick() {
  char file[MAX_PATH] = "";
  // The dialog opens on the path in the edit; lstrcpynA cuts it to MAX_PATH - 1 characters and
  // terminates it.
  lstrcpynA(file, TextOf(edFile).c_str(), MAX_PATH);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd();
  // Pairs of name and pattern, each ending in NUL; the literal's own terminator supplies the
  // second NUL that ends the list.
  ofn.lpstrFilter = "Programs (*.exe)\0*.exe\0All files (*.*)\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // The edit changes only when the call answers nonzero, that is when a file was chosen.
  if (quarnel::win::RunDialog(FALSE, [&] { return GetOpenFileNameA(&ofn); })) SetWindowTextA(edFile, file);
}

void TSettingsWnd::btnOkClick() {
  // A checked switch saves 20 whatever the slider shows.
  const int width = Checked(cbDisableTrackTitle) ? 20 : int(SendMessageA(tbWidth, TBM_GETPOS, 0, 0));
  SaveSettingB(kModule, "Width", width);
  SaveSettingB(kModule, "ScrollSpeed", int(SendMessageA(tbSpeed, TBM_GETPOS, 0, 0)));
  SaveSettingA(kModule, "MinWAOnStart", Checked(cbMinimise) ? "-1" : "0");
  SaveSettingA(kModule, "winampfile", TextOf(edFile).c_str());
  for (std::size_t i = 0; i < edHotKey.size(); ++i)
    SaveSettingA(kModule, kHotKeys[i].setting, TextOf(edHotKey[i]).c_str());
  // The main window may not exist. LoadSettings must come before UpdateWidth, which lays out with
  // the width it loads.
  if (TMainWnd* main = MainWnd.get()) {
    main->LoadSettings();
    main->LoadHotKeys();
    main->UpdateWidth();
  }
  Hide();
}

// A hot-key edit records the key pressed with its modifiers instead of typing it.
LRESULT TSettingsWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK: btnOkClick(); return 0;
        case IDCANCEL: Hide(); return 0;
        case kDisableTrackTitle:
          // Other notifications from these buttons are swallowed without action.
          if (HIWORD(wp) == BN_CLICKED) DisableTrackTitleClick();
          return 0;
        case kBrowse:
          if (HIWORD(wp) == BN_CLICKED) BrowseClick();
          return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      // Both tab controls notify this window; hwndFrom tells which one changed.
      if (hdr->code == TCN_SELCHANGE) {
        if (hdr->hwndFrom == PageControl1) ShowPage(int(SendMessageA(PageControl1, TCM_GETCURSEL, 0, 0)));
        if (hdr->hwndFrom == PageControl2) ShowInnerPage(int(SendMessageA(PageControl2, TCM_GETCURSEL, 0, 0)));
        return 0;
      }
      break;
    }
    case WM_HSCROLL:
      // Both sliders send WM_HSCROLL here; FollowTracks refreshes both labels, so the sender need
      // not be told apart.
      FollowTracks();
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
      // The system colour brush belongs to the system and is not freed.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace ampdeck
