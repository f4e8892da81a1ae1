/*
 * Builds the settings window once and keeps it for reuse. The constructor lays out the child
 * controls, each show copies the stored settings into them, and Ok writes them back and has the
 * main window reload. Button clicks reach the handlers through WM_COMMAND, matched by the control
 * ids given at creation. The drop-down radio and the custom-icon box decide which other controls
 * are enabled, so UpdateEnabled runs after each change to them.
 */
#include "SettingsWnd.h"

#include <commctrl.h>
#include <commdlg.h>

#include "MainWnd.h"
#include "exports.h"
#include "win/modal.h"

namespace zapproc {

TSettingsWnd::TSettingsWnd() {
  // The trackbar class must be registered before tbWidth is created below, or that window cannot
  // be made.
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  Create(quarnel::win::CenteredToolWindow("TZapprocSettingsWnd", "zapproc settings", 231, 251, WS_CLIPCHILDREN));
  if (!hwnd()) throw std::runtime_error("settings window not created");
  // Closing only hides the window, so its controls survive, and FormShow reloads them from the
  // stored settings on the next show.
  SetHideOnClose(true);

  //         class       text                                    style                          x    y    w    h   id
  rbDropDown = Control("BUTTON", "Drop-down", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP,           8,   8,  100, 17, kDropDown);
  // Without WS_GROUP this button joins the group that rbDropDown opens, so the two auto radio
  // buttons uncheck each other.
  rbPopup = Control("BUTTON", "Pop-up", BS_AUTORADIOBUTTON,                                        116,  8,  100, 17, kPopup);
  lblWidth = Control("STATIC", "plugin width:", SS_LEFT,                                             8,  34,  120, 15, kWidthLabel);
  tbWidth = Control(TRACKBAR_CLASSA, "", TBS_HORZ | TBS_NOTICKS | WS_TABSTOP,                        4,  50,  213, 24, kWidth);
  lblMin = Control("STATIC", "100", SS_LEFT,                                                         8,  76,   40, 15, kMin);
  lblMax = Control("STATIC", "350", SS_RIGHT,                                                      173,  76,   40, 15, kMax);
  cbCustomIcon = Control("BUTTON", "Use Custom Icon?", BS_AUTOCHECKBOX | WS_TABSTOP,                 8, 100,  200, 17, kCustomIcon);
  edIcon = Control("EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,                              8, 122,  175, 21, kIconFile);
  btnBrowse = Control("BUTTON", "...", BS_PUSHBUTTON | WS_TABSTOP,                                 187, 122,   28, 21, kBrowse);
  lblReload = Control("STATIC", "Reload plugin for this to take effect.", SS_LEFT,                   8, 150,  207, 15, kReload);
  btnOk = Control("BUTTON", "&Ok", BS_DEFPUSHBUTTON | WS_TABSTOP,                                   35, 185,   70, 25, kOk);
  btnCancel = Control("BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP,                             115, 185,   70, 25, kCancel);
  ShowWindow(lblReload, SW_HIDE);
  SendMessageA(tbWidth, TBM_SETRANGE, TRUE, MAKELPARAM(100, 350));
}

HWND TSettingsWnd::Control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  // The id goes in as the child's menu handle, which is what WM_COMMAND later reports in its low
  // word.
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return c;
}

std::string TSettingsWnd::IconPath() const {
  // The buffer is one byte longer than the text, to hold the terminator. Returning c_str() cuts
  // the string there, so "a.ico" (length 5, buffer 6) comes back as five characters.
  std::string buf(size_t(GetWindowTextLengthA(edIcon)) + 1, '\0');
  GetWindowTextA(edIcon, buf.data(), int(buf.size()));
  return buf.c_str();
}

void TSettingsWnd::FormShow() { ApplyShowLogic(); }

void TSettingsWnd::ApplyShowLogic() {
  SendMessageA(tbWidth, TBM_SETPOS, TRUE, LoadSettingB(kModule, "width", 180));
  // Ok stores -1 or 0, and only the low byte is tested: -1 & 0xFF is 0xFF, which reads as true.
  // The default of -1 makes the drop-down look the choice when nothing is stored.
  const bool dropdown = (LoadSettingC(kModule, "usedropdown", -1) & 0xFF) != 0;
  SendMessageA(rbDropDown, BM_SETCHECK, dropdown ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageA(rbPopup, BM_SETCHECK, dropdown ? BST_UNCHECKED : BST_CHECKED, 0);
  const bool custom = (LoadSettingC(kModule, "usecustomicon", 0) & 0xFF) != 0;
  SendMessageA(cbCustomIcon, BM_SETCHECK, custom ? BST_CHECKED : BST_UNCHECKED, 0);
  SetWindowTextA(edIcon, LoadSettingA(kModule, "customicon", ""));
  ShowWindow(lblReload, SW_HIDE);
  // These run after the checks are set, because both calls read the controls rather than the
  // settings.
  UpdateEnabled();
  LoadIconFromField();
}

void TSettingsWnd::UpdateEnabled() {
  const bool custom = SendMessageA(cbCustomIcon, BM_GETCHECK, 0, 0) == BST_CHECKED;
  EnableWindow(edIcon, custom);
  EnableWindow(btnBrowse, custom);
  const bool dropdown = SendMessageA(rbDropDown, BM_GETCHECK, 0, 0) == BST_CHECKED;
  // The width applies only to the drop-down look, so its slider and labels are disabled for the
  // pop-up look.
  for (HWND c : {tbWidth, lblWidth, lblMin, lblMax}) EnableWindow(c, dropdown);
}

void TSettingsWnd::LoadIconFromField() {
  const std::string path = IconPath();
  // Nothing happens when the box is unticked or the path has no backslash, so an empty field or a
  // bare name such as "a.ico" is skipped.
  if (SendMessageA(cbCustomIcon, BM_GETCHECK, 0, 0) != BST_CHECKED || path.find('\\') == std::string::npos) return;
  if (TMainWnd* main = MainWnd.get()) {
    try {
      main->LoadCustomIcon(path);
    } catch (...) {
      // A file that is not an icon leaves the picture as it was; the main window reports it
      // when its settings are applied.
    }
  }
}

void TSettingsWnd::cbCustomIconClick() {
  if (SendMessageA(cbCustomIcon, BM_GETCHECK, 0, 0) != BST_CHECKED) ShowWindow(lblReload, SW_SHOW);
  UpdateEnabled();
}

void TSettingsWnd::btnBrowseClick() {
  char file[MAX_PATH] = "";
  std::string folder;
  const std::string current = IconPath();
  // The dialog opens in the current file's folder, so C:\icons\a.ico gives C:\icons. With no
  // backslash the initial folder is left unset.
  if (auto slash = current.rfind('\\'); slash != std::string::npos) folder = current.substr(0, slash);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd();
  ofn.lpstrFilter = "Icons (*.ico)\0*.ico\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  // The field changes only when RunDialog answers true, and file starts empty, so nothing from an
  // earlier run is written.
  if (quarnel::win::RunDialog(FALSE, [&] { return GetOpenFileNameA(&ofn); })) SetWindowTextA(edIcon, file);
}

void TSettingsWnd::btnOkClick() {
  // The settings are saved before the main window reloads them below, so LoadSettings and
  // UpdateWidth see the new values.
  SaveSettingC(kModule, "usedropdown", SendMessageA(rbDropDown, BM_GETCHECK, 0, 0) == BST_CHECKED ? -1 : 0);
  SaveSettingC(kModule, "usecustomicon", SendMessageA(cbCustomIcon, BM_GETCHECK, 0, 0) == BST_CHECKED ? -1 : 0);
  SaveSettingA(kModule, "customicon", IconPath().c_str());
  SaveSettingB(kModule, "width", std::int32_t(SendMessageA(tbWidth, TBM_GETPOS, 0, 0)));
  LoadIconFromField();
  if (TMainWnd* main = MainWnd.get()) {
    main->LoadSettings();
    main->UpdateWidth();
  }
  Hide();
}

LRESULT TSettingsWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // Only button clicks are handled here. Every other command, and clicks with ids not listed,
      // go on to Form::HandleMessage.
      if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
          case kDropDown:
          case kPopup:
            UpdateEnabled();
            return 0;
          case kCustomIcon:
            cbCustomIconClick();
            return 0;
          case kBrowse:
            btnBrowseClick();
            return 0;
          case kOk:
            btnOkClick();
            return 0;
          case kCancel:
            Hide();
            return 0;
        }
      }
      break;
    case WM_CTLCOLORSTATIC:
      // Labels get the form's colour behind their text and the button-face brush as their
      // background.
      SetBkColor(reinterpret_cast<HDC>(wp), Color());
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace zapproc
