/*
 * Builds and runs the colour copy's bar window: a swatch with hex and channel labels, "Change" and
 * "Copy" button panels, and a popup menu for copying, language and format. The constructor loads
 * the sixteen custom colours from a file in the host's data folder. When that folder cannot be
 * had, it keeps them in memory for the session instead. FormShow loads the colour scheme and the
 * Format check, then applies the language captions. Change runs the system colour dialog, shows
 * the result through ShowColor and writes the custom colours back. Copy reads the Format setting
 * on every click and builds its text from the hex label's caption.
 */
#include "win/clipboard.h"
#include "MainWnd.h"

#include <commdlg.h>

#include "core/color_text.h"
#include "exports.h"
#include "plugin/host_data.h"
#include "plugin/quarnapi.h"
#include "win/failure_log.h"
#include "win/modal.h"

namespace huegrab {

using quarnel::skin::Bevel;
using quarnel::skin::PanelVariant;
using quarnel::skin::TColorlabel;
using quarnel::skin::TColorPanel;
using quarnel::win::Font;

namespace {
// 117 by 29 is the bar window's size; kHeightLimit caps any resize in HandleMessage.
constexpr int kWidth = 117, kHeight = 29, kHeightLimit = 56;
const char* const kFontFace = "Small Fonts";
// The buttons' captions: a face that has both sizes, so German's smaller one really is smaller.
const char* const kButtonFace = "Tahoma";
const char* const kFileName = "customcolors.cfg";
// Point sizes at the screen's 96 dots per inch, as character heights.
constexpr int kSize7 = -9, kSize6 = -8;

TColorlabel MakeLabel(int left, int top, int width, int height, const char* text) {
  return TColorlabel(RECT{left, top, left + width, top + height}, text, Font(kFontFace, kSize6));
}

// System colours (0x80 in the top byte) resolve to what they are now; the rest is plain RGB.
COLORREF Resolve(COLORREF c) {
  // For example, 0x80000005 resolves as GetSysColor(5); either way the top byte is cleared, so the
  // result is plain RGB.
  if (c & 0x80000000u) return GetSysColor(int(c & 0xFF)) & 0x00FFFFFFu;
  return c & 0x00FFFFFFu;
}


// This renames a top-level item by its position, not by its command id.
void SetMenuCaption(HMENU menu, UINT position, const char* caption) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<char*>(caption);
  SetMenuItemInfoA(menu, position, TRUE, &info);
}
}  // namespace

TMainWnd::TMainWnd()
    : Colorlabel2(MakeLabel(0, 3, 6, 10, "#")),
      ColorLabel1(MakeLabel(6, 3, 30, 10, "FFFFFF")),
      cl_r(MakeLabel(40, 0, 26, 11, "R: 255")),
      cl_g(MakeLabel(40, 9, 26, 11, "G: 255")),
      cl_b(MakeLabel(40, 18, 26, 11, "B: 255")),
      ColorPanel(PanelVariant::NoNotification),
      ColorPanel1(PanelVariant::NoNotification),
      ColorPanel2(PanelVariant::NoNotification) {
  // An empty path means no file is read or written, and custom_ starts all white.
  colors_file_ = CustomColorsPath();
  if (!colors_file_.empty()) {
    custom_ = ReadCustomColors(colors_file_);
  } else {
    custom_.fill(kBlankCustomColor);
    // Said once a session: the colours then live only as long as the plug-in runs.
    static bool told = false;
    if (!told) {
      told = true;
      SendDebugMessage(kNames.routine, "The folder for the custom colours cannot be made; they are kept for this session only",
                       2);
    }
  }

  CreateBorderless("THuegrabMainWnd", kWidth, kHeight);
  for (TColorlabel* l : {&Colorlabel2, &ColorLabel1, &cl_r, &cl_g, &cl_b}) {
    l->SetTransparent(true);
    AddGraphic(l);
  }

  ColorPanel.SetColor(color_);
  ColorPanel.SetBevelOuter(Bevel::Raised);
  ColorPanel.SetTopColor(RGB(0, 0, 0));
  ColorPanel.SetBottomColor(RGB(0, 0, 0));
  ColorPanel.CreateIn(hwnd(), 2, 14, 36, 9);

  const struct {
    TColorPanel* panel;
    int top;
    const char* caption;
  } buttons[] = {{&ColorPanel1, 0, "Change"}, {&ColorPanel2, 14, "Copy"}};
  for (const auto& b : buttons) {
    b.panel->SetQuarnColors(true);
    b.panel->SetOuterBorder(true);
    b.panel->SetBevelOuter(Bevel::Raised);
    b.panel->SetAlignment(quarnel::win::Align::Center);
    b.panel->SetFont(Font(kButtonFace, kSize7));
    b.panel->CreateIn(hwnd(), 70, b.top, 45, 12);
    b.panel->SetCaption(b.caption);
    SetWindowTextA(b.panel->hwnd(), b.caption);  // what a screen reader reads
    // Pressing lowers the bevel and releasing raises it to show the press; the action itself comes
    // through OnClick.
    b.panel->OnMouseDown = [](TColorPanel& p, int, int) { p.SetBevelOuter(Bevel::Lowered); };
    b.panel->OnMouseUp = [](TColorPanel& p, int, int) { p.SetBevelOuter(Bevel::Raised); };
  }
  ColorPanel1.OnClick = [this](TColorPanel&) { ChangeClick(); };
  ColorPanel2.OnClick = [this](TColorPanel&) { CopyClick(); };

  copy_item_ = PopupMenu1.Add("Copy", [this] { CopyClick(); });
  language_menu_ = PopupMenu1.AddSubmenu("Language");
  // These stored values are what ApplyLanguage reads: 1 means German, and anything else means
  // English.
  PopupMenu1.AddTo(language_menu_, "English", [this] { LanguageClick(2); });
  PopupMenu1.AddTo(language_menu_, "German", [this] { LanguageClick(1); });
  format_menu_ = PopupMenu1.AddSubmenu("Format");
  const char* const formats[] = {"#{Hex Value}", "${Hex Value}", "{Hex Value}", "{RGB Value}"};
  // Item i stands for format i, the same numbers CopyClick switches on.
  for (int i = 0; i < 4; ++i) format_items_[i] = PopupMenu1.AddTo(format_menu_, formats[i], [this, i] { FormatClick(i); });
  SetPopupMenu(&PopupMenu1);
}

std::string TMainWnd::CustomColorsPath() {
  // Without its folder a bare file name would land in whatever folder the bar was started in.
  const std::string folder = quarnel::plugin::HostDataFolder("huegrab");
  // The folder is joined to the file name directly, so it must end in a separator.
  return folder.empty() ? std::string() : folder + kFileName;
}

void TMainWnd::FormShow() {
  LoadSettings();
  ApplyLanguage();
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    CheckFormat(LoadSettingB(kSettingsModule, "Format", 0));
    ColorPanel1.Invalidate();
    ColorPanel2.Invalidate();
  } catch (...) {
    quarnel::win::LogCurrentFailure("huegrab LoadSettings");
  }
}

void TMainWnd::CheckFormat(int format) {
  // A stored format outside 0 to 3 leaves all four items unchecked.
  for (int i = 0; i < 4; ++i)
    CheckMenuItem(format_menu_, format_items_[i], MF_BYCOMMAND | (i == format ? MF_CHECKED : MF_UNCHECKED));
}

void TMainWnd::ApplyLanguage() {
  // Only 1 means German, so 0, 2, 7 or any other value gives English.
  const bool german = LoadSettingB(kSettingsModule, "Language", 0) == 1;
  const char* change = german ? "\xC4ndern" : "Change";
  const char* copy = german ? "Kopieren" : "Copy";
  // German gets the one-point smaller size, which the captions are drawn in.
  ColorPanel1.SetFont(Font(kButtonFace, german ? kSize6 : kSize7));
  ColorPanel1.SetCaption(change);
  SetWindowTextA(ColorPanel1.hwnd(), change);
  ColorPanel2.SetCaption(copy);
  SetWindowTextA(ColorPanel2.hwnd(), copy);
  // Positions 0, 1 and 2 are Copy, Language and Format, in the order the constructor added them.
  HMENU menu = PopupMenu1.handle();
  SetMenuCaption(menu, 0, copy);
  SetMenuCaption(menu, 1, german ? "Sprache" : "Language");
  SetMenuCaption(menu, 2, "Format");
}

void TMainWnd::ShowColor(COLORREF c) {
  // Through Resolve, a system colour becomes its current RGB before the labels are written.
  color_ = Resolve(c);
  ColorPanel.SetColor(color_);
  cl_r.SetCaption("R:" + std::to_string(GetRValue(color_)));
  cl_g.SetCaption("G:" + std::to_string(GetGValue(color_)));
  cl_b.SetCaption("B:" + std::to_string(GetBValue(color_)));
  ColorLabel1.SetCaption(quarnel::ColorToHexText(color_));
  Refresh();
}

void TMainWnd::ChangeClick() {
  CHOOSECOLORA cc{};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = hwnd();
  cc.rgbResult = color_;
  // The dialog edits custom_ in place, so after OK it holds the user's custom colours.
  cc.lpCustColors = custom_.data();
  // CC_RGBINIT opens the dialog on the colour the swatch shows.
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  const BOOL chosen = quarnel::win::RunDialog(FALSE, [&] { return ChooseColorA(&cc); });
  // Cancel leaves the colour, the labels and the file as they were.
  if (!chosen) return;
  ShowColor(cc.rgbResult);
  // A list that cannot be kept costs the user nothing now: the dialog still has it.
  if (!colors_file_.empty()) WriteCustomColors(colors_file_, custom_);
}

void TMainWnd::CopyClick() {
  // The setting is read at each click, so a Format saved elsewhere takes effect at once.
  const int format = LoadSettingB(kSettingsModule, "Format", 0);
  const std::string code = ColorLabel1.Caption();
  std::string text;
  switch (format) {
    case 0: text = "#" + code; break;
    case 1: text = "$" + code; break;
    case 2: text = code; break;
    // This is the COLORREF in decimal, with red in the low byte: RGB(255, 0, 0) gives "255", and
    // RGB(18, 52, 86) is 0x563412, which gives "5649426".
    case 3: text = std::to_string(unsigned(color_)); break;
    // An unknown format copies nothing and leaves the clipboard untouched.
    default: return;
  }
  quarnel::win::CopyTextToClipboard(hwnd(), text);
}

void TMainWnd::LanguageClick(int stored) {
  SaveSettingB(kSettingsModule, "Language", stored);
  ApplyLanguage();
}

void TMainWnd::FormatClick(int format) {
  SaveSettingB(kSettingsModule, "Format", format);
  CheckFormat(format);
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_WINDOWPOSCHANGING) {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
    // Only the height is capped, and only when the change sizes the window; width and position
    // pass through unchanged.
    if (!(pos->flags & SWP_NOSIZE) && pos->cy > kHeightLimit) pos->cy = kHeightLimit;
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace huegrab
