#pragma once
// Small pieces every netsweep window uses: controls laid out from a table, skinned buttons that
// show their state by their bevel, alpha blending, colour brushes for the system controls, and
// opening a network name through the shell.
#include <windows.h>

#include <memory>
#include <string>

#include "plugin/quarnapi.h"
#include "skin/color_panel.h"
#include "win/gdi.h"

namespace netsweep {

using quarnel::skin::TColorPanel;

// The settings module and the debug name.
inline constexpr const char* kModule = "Net Sweep";
// In the test build, when set, "Open" appends "open\t<name>" to the file it names instead of opening anything.
inline constexpr const char* kRecordVariable = "QUARNEL_NETSWEEP_RECORD";

// A system control (edit, combo, list view...) as a visible child with the forms' font.
HWND MakeControl(HWND parent, const wchar_t* cls, const std::string& text, DWORD style, int x, int y, int w, int h,
                 int id, DWORD ex_style = 0);
std::string ControlText(HWND control);
void SetControlText(HWND control, const std::string& text);

// A skinned flat button (raised; lowered while its action or window is active). Its window
// text carries the caption too, so it can be found by it.
void MakeButton(TColorPanel& b, HWND parent, int x, int y, int w, int h, const std::string& caption);
void SetButtonCaption(TColorPanel& b, const std::string& caption);
void SetLowered(TColorPanel& b, bool lowered);
// A title bar panel in the throbber colours.
void MakeTitle(TColorPanel& t, HWND parent, int width, const std::string& caption);

// 255 switches blending off, anything below blends the window at that value.
void ApplyAlpha(HWND window, int value);
// "AlphaValue" as stored, held to 128..255.
int StoredAlpha();
int ClampAlpha(long long value);

// A solid brush per colour, for answering the controls' colour messages.
class ColorBrush {
 public:
  HBRUSH Get(COLORREF c);

 private:
  COLORREF color_ = CLR_INVALID;
  quarnel::win::Brush brush_;
};

// Opens `\\server` or `\\server\share` in the shell; any other text is refused (answers false).
bool OpenNetworkName(HWND owner, const std::string& name);

// A message box of this plug-in's (UTF-16 text, the window's own caption).
void ShowBox(HWND owner, const std::wstring& text);

}  // namespace netsweep
