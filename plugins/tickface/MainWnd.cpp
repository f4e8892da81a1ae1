/*
 * Shows the time as eight labels: four foreground labels, each with a black twin one or two pixels
 * to the right and one pixel lower, and each twin gets the same caption. FormShow loads the colour
 * scheme, starts the timer at 50 ms and reads the Windows folder that the popup's Settings item
 * needs to open the time and date panel. Each tick formats the time in the user locale, splits it
 * into digit groups, blinks the colon and puts the full time into the window text.
 */
#include "MainWnd.h"

#include <shellapi.h>

#include "core/handles.h"
#include "exports.h"

namespace tickface {

using quarnel::win::Align;
using quarnel::win::Font;
using quarnel::win::Label;

namespace {

constexpr COLORREF kLime = RGB(0, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
const char* const kLcdFont = "LcdD";

Label MakeLabel(int left, int top, int width, int height, int font_height, bool bold, Align align,
                const char* text, COLORREF color) {
  // Turns left, top, width and height into the RECT that Label takes; every label uses the LcdD
  // face.
  return Label(RECT{left, top, left + width, top + height}, text, Font(kLcdFont, font_height, bold), color, align);
}

}  // namespace

TMainWnd::TMainWnd()
    : Label3(MakeLabel(5, -2, 40, 35, 35, false, Align::Right, "00 ", kBlack)),
      Label6(MakeLabel(36, -2, 9, 35, 35, true, Align::Left, ":", kBlack)),
      Label8(MakeLabel(44, -2, 44, 35, 35, false, Align::Left, "00", kBlack)),
      Label4(MakeLabel(80, 13, 19, 17, 17, true, Align::Left, "00", kBlack)),
      Label1(MakeLabel(3, -3, 41, 35, 35, false, Align::Right, "00 ", kLime)),
      Label5(MakeLabel(35, -3, 9, 35, 35, true, Align::Left, ":", kLime)),
      Label7(MakeLabel(43, -3, 41, 35, 35, false, Align::Left, "00", kLime)),
      Label2(MakeLabel(79, 12, 19, 17, 17, true, Align::Left, "00", kLime)) {
  CreateBorderless("TTickfaceMainWnd", 104, 29);
  for (Label* l : {&Label3, &Label6, &Label8, &Label4, &Label1, &Label5, &Label7, &Label2}) AddGraphic(l);
  Timer1 = AddTimer([this] { Timer1Timer(); });
  PopupMenu1.Add("&Settings", [this] { Settings1Click(); });
  SetPopupMenu(&PopupMenu1);
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    // Only the foreground labels take the scheme colour, and the black twins keep theirs. Any
    // failure while loading is reported instead of leaving FormShow.
    for (Label* l : {&Label1, &Label2, &Label5, &Label7}) l->SetFontColor(scheme.ThrobberBack);
  } catch (...) {
    quarnel::plugin::ReportError(kColorErrorNames, "Problem Loading Colors.");
  }
}

void TMainWnd::FormShow() {
  LoadSettings();
  blink_.phase = 1;
  // The first tick comes almost at once; from then on the timer runs once a second.
  SetTimerInterval(Timer1, 50);
  UpdateWidth();
  windows_folder_ = ReadWindowsFolder();
}

void TMainWnd::Timer1Timer() {
  // Every tick sets the interval back to one second, which ends the quick first tick.
  SetTimerInterval(Timer1, 1000);
  char formatted[64] = "";
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, formatted, sizeof formatted);
  ClockDigits d = SplitTime(formatted);
  Label1.SetCaption(d.hours);
  Label7.SetCaption(d.minutes);
  Label2.SetCaption(d.seconds);
  // The black twins copy the foreground captions so both rows show the same digits.
  Label3.SetCaption(Label1.Caption());
  Label8.SetCaption(Label7.Caption());
  Label4.SetCaption(Label2.Caption());
  const bool colon = blink_.Tick();
  Label5.SetVisible(colon);
  Label6.SetVisible(colon);
  // The window's own text carries what the digits show, for screen readers and task lists.
  SetWindowTextA(hwnd(), (d.hours + ":" + d.minutes + ":" + d.seconds).c_str());
}

void TMainWnd::Settings1Click() {
  PanelCommand cmd = TimeDatePanel(windows_folder_);
  ShellExecuteA(hwnd(), "open", cmd.file.c_str(), cmd.parameters.c_str(), "", SW_SHOWNORMAL);
}

std::string TMainWnd::ReadWindowsFolder() {
  std::string folder;
  quarnel::win::RegKey key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_QUERY_VALUE,
                    key.put()) == ERROR_SUCCESS) {
    char buf[MAX_PATH];
    DWORD size = sizeof buf, type = 0;
    // Only string types are accepted. strnlen bounds the copy because a stored value need not end
    // in a terminator.
    if (RegQueryValueExA(key.get(), "SystemRoot", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) ==
            ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
      folder.assign(buf, strnlen(buf, sizeof buf));
  }
  // NT systems keep the value elsewhere; without it the panel would be looked for at the root
  // of the current drive.
  if (folder.empty()) {
    char buf[MAX_PATH];
    UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
    // GetWindowsDirectoryA returns 0 on failure and the needed size when the buffer is too small;
    // both cases leave folder empty.
    folder.assign(buf, n < MAX_PATH ? n : 0);
  }
  return WithTrailingBackslash(folder);
}

}  // namespace tickface
