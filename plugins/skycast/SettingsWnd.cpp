/*
 * Gives the settings window its controls and moves values between them and the stored settings.
 * The constructor builds every control once; each showing (FormShow) and each Cancel reloads the
 * controls from the stored settings through LoadControls. Three rules keep controls consistent and
 * run again whenever their inputs change: the source decides which location fields are enabled,
 * automatic update enables the frequency, and turning icons off forces the text on. "&Ok" checks
 * the address edits, writes a copy of the stored settings, saves it, then has the bar window
 * reload, re-label, resize and, when the weather inputs changed, update at once.
 */
#include "SettingsWnd.h"

#include <stdexcept>
#include <vector>

#include "MainWnd.h"
#include "core/text.h"
#include "exports.h"
#include "string_table.h"
#include "weather_urls.h"

namespace skycast {

namespace {
// Stored by index; the names are the languages' own, in code page 1252.
const std::vector<std::string> kLanguages = {"English", "Deutsch", "Francais", "\xCDslenska",
                                             "Italiano", "Espa\xF1ol", "Svenska", "Suomi"};
// A source is stored as its index in this list, so the order must stay: 1 takes a page URL and
// kOpenMeteo (2) takes a place; anything else is treated as the code-based source.
const std::vector<std::string> kSources = {"National weather portal", "Weather Underground", "Open-Meteo"};
constexpr int kOpenMeteo = 2;
// The location field holds a portal code of at most 16 characters, or a place for the forecast
// service, whose names run longer.
constexpr int kCodeLimit = 16, kPlaceLimit = 64;
const char* const kPlaceHint = "Place, postal code or latitude,longitude";

// One row per service address: its label and edit ids, caption, default and the settings member it
// maps to. The constructor, LoadControls, CheckAddresses and btnOkClick all loop over the same
// rows, so adding a row here adds it everywhere.
struct AddressEdit {
  int label, edit;
  const char* caption;
  const char* fallback;
  std::string SkycastSettings::*field;
};
constexpr AddressEdit kAddresses[] = {
    {TSettingsWnd::kPortalLabel, TSettingsWnd::kPortal, "Portal:", kDefaultPortalBase, &SkycastSettings::portal_base},
    {TSettingsWnd::kTranslatorLabel, TSettingsWnd::kTranslator, "Translator:", kDefaultTranslatorBase, &SkycastSettings::translator_base},
    {TSettingsWnd::kForecastLabel, TSettingsWnd::kForecast, "Forecast:", kDefaultForecastBase, &SkycastSettings::forecast_base},
    {TSettingsWnd::kGeocodingLabel, TSettingsWnd::kGeocoding, "Place search:", kDefaultGeocodingBase, &SkycastSettings::geocoding_base},
};
}  // namespace

TSettingsWnd::TSettingsWnd() {
  Create(quarnel::win::CenteredToolWindow(L"TSkycastSettingsWnd", L"skycast Settings", 300, 540, WS_CLIPCHILDREN));
  if (!hwnd()) throw std::runtime_error("settings window not created");
  // Closing only hides the window, so it can be shown again and FormShow reloads it from the
  // stored settings.
  SetHideOnClose(true);
  const DWORD combo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, check = BS_AUTOCHECKBOX | WS_TABSTOP;
  const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
  //       class         text                                     style                           x    y    w    h   id
  Control(L"STATIC", "skycast",                                   SS_LEFT,                          8,   6, 200,  22, kTitle);
  Control(L"COMBOBOX", "",                                        combo | WS_GROUP,                 8,  32, 276, 200, kSource);
  Control(L"COMBOBOX", "",                                        combo,                            8,  58, 276, 200, kCodeType);
  Control(L"STATIC", "Code:",                                     SS_LEFT,                          8,  87,  90,  15, kCodeLabel);
  Control(L"EDIT", "",                                            edit,                           100,  84, 184,  21, kCode);
  Control(L"STATIC", "readme.txt for international code help",    SS_LEFT,                          8, 108, 276,  15, kReadme);
  Control(L"STATIC", "URL:",                                      SS_LEFT,                          8, 130,  90,  15, kUrlLabel);
  Control(L"EDIT", "",                                            edit,                           100, 127, 184,  21, kUrl);
  for (int i = 0; i < int(std::size(kAddresses)); ++i) {
    // Address rows start at 153 and step 24 pixels (153, 177, 201, 225); the last edit ends at
    // 246, just above the frequency row at 249. Labels sit 3 pixels lower to line up with the edit
    // text.
    const int y = 153 + 24 * i;
    Control(L"STATIC", kAddresses[i].caption,                     SS_LEFT,                          8, y + 3,  90,  15, kAddresses[i].label);
    Control(L"EDIT", "",                                          edit,                           100,   y, 184,  21, kAddresses[i].edit);
    SendMessageW(Item(kAddresses[i].edit), EM_LIMITTEXT, 256, 0);
  }
  Control(L"STATIC", "Update Frequency (minutes):",               SS_LEFT,                          8, 252, 200,  15, kFreqLabel);
  Control(L"EDIT", "",                                            ES_NUMBER | WS_BORDER | WS_TABSTOP, 214, 249, 70, 21, kFreq);
  Control(L"BUTTON", "Temperature in ",                           BS_GROUPBOX,                      8, 274, 276,  42, kTempGroup);
  // WS_GROUP here starts the radio group that Celsius joins; the WS_GROUP on the language box ends
  // it, so the two auto radio buttons uncheck each other.
  Control(L"BUTTON", "Fahrenheit",                                BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 16, 291, 100, 17, kFahrenheit);
  Control(L"BUTTON", "Celsius (Centigrade)",                      BS_AUTORADIOBUTTON,             120, 291, 160,  17, kCelsius);
  Control(L"COMBOBOX", "",                                        combo | WS_GROUP,                 8, 322, 276, 200, kLanguage);
  Control(L"BUTTON", "Abbreviate country names?",                 check,                            8, 350, 276,  17, kAbbrevCountry);
  Control(L"BUTTON", "Automatically update?",                     check,                            8, 368, 276,  17, kAutoUpdate);
  Control(L"BUTTON", "Use icons?",                                check,                            8, 386, 276,  17, kUseIcons);
  Control(L"BUTTON", "Abbreviate wind direction?",                check,                            8, 404, 276,  17, kAbbrevWind);
  Control(L"BUTTON", "Show text?",                                check,                            8, 422, 276,  17, kShowText);
  Control(L"BUTTON", "Update weather on plugin load?",            check,                            8, 440, 276,  17, kUpdateOnLoad);
  Control(L"STATIC", "",                                          SS_LEFT,                          8, 462, 276,  15, kAddressError);
  Control(L"BUTTON", "&Ok",                                       BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 60, 482, 80, 25, kOk);
  Control(L"BUTTON", "&Cancel",                                   BS_PUSHBUTTON | WS_TABSTOP,     150, 482, 80,  25, kCancel);
  SendMessageW(Item(kTitle), WM_SETFONT, reinterpret_cast<WPARAM>(title_font_.handle()), FALSE);
  // ApplySourceRule later replaces this limit with kCodeLimit or kPlaceLimit according to the
  // source.
  SendMessageW(Item(kCode), EM_LIMITTEXT, 16, 0);
  SendMessageW(Item(kUrl), EM_LIMITTEXT, 128, 0);
  SendMessageW(Item(kFreq), EM_LIMITTEXT, 5, 0);
  // Only fills the lists; LoadControls selects the stored source and language.
  ResetCombo(kSource, kSources, 0);
  ResetCombo(kLanguage, kLanguages, 0);
}

HWND TSettingsWnd::Control(const wchar_t* cls, const std::string& text, DWORD style, int x, int y, int w, int h,
                           int id) {
  HWND c = CreateWindowExW(0, cls, WideFrom1252(text).c_str(), WS_CHILD | WS_VISIBLE | style, x, y, w, h, hwnd(),
                           reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr);
  // Every control gets the window's font; FALSE skips the redraw.
  SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  return c;
}

bool TSettingsWnd::Checked(int id) const { return SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void TSettingsWnd::Check(int id, bool on) { SendMessageW(Item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

std::string TSettingsWnd::TextOf(int id) const {
  HWND c = Item(id);
  std::wstring buf(std::size_t(GetWindowTextLengthW(c)) + 1, L'\0');
  GetWindowTextW(c, buf.data(), int(buf.size()));
  // Trims to the characters actually copied, since the buffer can end in unused terminators.
  buf.resize(wcslen(buf.c_str()));
  return Narrow1252(buf);
}

void TSettingsWnd::SetText(int id, const std::string& text) { SetWindowTextW(Item(id), WideFrom1252(text).c_str()); }

void TSettingsWnd::ResetCombo(int id, const std::vector<std::string>& items, int selected) {
  HWND c = Item(id);
  SendMessageW(c, CB_RESETCONTENT, 0, 0);
  for (const std::string& s : items) SendMessageW(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFrom1252(s).c_str()));
  SendMessageW(c, CB_SETCURSEL, WPARAM(selected), 0);
}

// Reloading on each showing discards anything left unsaved when the window was last closed.
void TSettingsWnd::FormShow() { LoadControls(); }

void TSettingsWnd::LoadControls() {
  const SkycastSettings s = SkycastSettings::Load();
  SendMessageW(Item(kSource), CB_SETCURSEL, WPARAM(s.source), 0);
  SetText(kCode, s.code);
  SetText(kUrl, s.url);
  for (const AddressEdit& a : kAddresses) SetText(a.edit, s.*a.field);
  SetText(kAddressError, "");
  SetText(kFreq, std::to_string(s.upd_freq));
  Check(kFahrenheit, s.use_f);
  Check(kCelsius, !s.use_f);
  SendMessageW(Item(kLanguage), CB_SETCURSEL, WPARAM(s.language), 0);
  Check(kAbbrevCountry, s.use_abbrev);
  Check(kAutoUpdate, s.timer_update);
  Check(kUseIcons, s.use_icons);
  Check(kAbbrevWind, s.abbrev_wind);
  Check(kShowText, s.show_text);
  Check(kUpdateOnLoad, s.auto_update);
  // Localise rebuilds the code-type list and re-runs the source rule, so it must follow setting
  // the source and language boxes.
  Localise(s.language);
  ApplySourceRule();
  ApplyFrequencyRule();
  // Runs last because it may override the stored show_text: with icons off the box is checked and
  // disabled.
  cbUseIconsClick();
}

void TSettingsWnd::Localise(int language) {
  const StringTable& t = Strings();
  // Text ids are derived from the validated language and a text key, so an out-of-range index
  // still yields ids.
  const int l = ValidLanguage(language);
  auto set = [&](int control, int id) {
    // A text missing from the table leaves the caption as it is.
    if (const std::string* s = t.Find(id)) SetText(control, *s);
  };
  set(kTempGroup, SettingsTextId(l, text::kTemperatureIn));
  set(kAbbrevCountry, SettingsTextId(l, text::kAbbreviateCountries));
  // The code-type entries fall back to English when the table lacks them, since the list is
  // rebuilt from scratch here.
  std::vector<std::string> types = {t.Get(SettingsTextId(l, text::kUsZip), "United States (ZIP Code)"),
                                    t.Get(SettingsTextId(l, text::kInternational), "International Code")};
  // The selection comes from the stored "USIntl" value: 1 picks the international entry, any other
  // value the US one.
  ResetCombo(kCodeType, types, LoadSettingB(kModule, "USIntl", 0) == 1 ? 1 : 0);
  set(kCodeLabel, SettingsTextId(l, text::kCode));
  set(kReadme, SettingsTextId(l, text::kReadmeHint));
  set(kFreqLabel, SettingsTextId(l, text::kUpdateFrequency));
  set(kCancel, SettingsTextId(l, text::kCancel));
  set(kOk, SettingsTextId(l, text::kOk));
  set(kUpdateOnLoad, SettingsTextId(l, text::kUpdateOnLoad));
  set(kAutoUpdate, WeatherTextId(l, text::kAutoUpdate));
  set(kUseIcons, WeatherTextId(l, text::kUseIcons));
  set(kAbbrevWind, WeatherTextId(l, text::kAbbreviateWind));
  set(kShowText, WeatherTextId(l, text::kShowText));
  // The hint under the location field depends on both language and source, so it is refreshed
  // after re-labelling.
  ApplySourceRule();
}

void TSettingsWnd::ApplySourceRule() {
  const LRESULT source = SendMessageW(Item(kSource), CB_GETCURSEL, 0, 0);
  // Example: with the forecast service (2), the code edit stays enabled, the code type and URL are
  // disabled, and the edit accepts up to 64 characters; with source 1 only the URL edit is
  // enabled.
  const bool page = source == 1, place = source == kOpenMeteo;
  EnableWindow(Item(kCode), !page);
  EnableWindow(Item(kCodeType), !page && !place);
  EnableWindow(Item(kUrl), page);
  // EM_LIMITTEXT caps what the user may type; text already in the edit is not cut.
  SendMessageW(Item(kCode), EM_LIMITTEXT, place ? kPlaceLimit : kCodeLimit, 0);
  // The hint below the location field says what the chosen source takes.
  const int l = ValidLanguage(int(SendMessageW(Item(kLanguage), CB_GETCURSEL, 0, 0)));
  SetText(kReadme, place ? std::string(kPlaceHint)
                         : Strings().Get(SettingsTextId(l, text::kReadmeHint), "readme.txt for international code help"));
}

bool TSettingsWnd::CheckAddresses() {
  for (const AddressEdit& a : kAddresses) {
    const std::string text = TextOf(a.edit);
    if (text.empty() || IsWebAddress(text)) continue;
    SetText(kAddressError, std::string(a.caption) + " not an http or https address");
    SetFocus(Item(a.edit));
    return false;
  }
  SetText(kAddressError, "");
  return true;
}

// The frequency edit only matters for timed updates, so it is enabled only while "Automatically
// update?" is checked.
void TSettingsWnd::ApplyFrequencyRule() { EnableWindow(Item(kFreq), Checked(kAutoUpdate)); }

void TSettingsWnd::cbUseIconsClick() {
  if (Checked(kUseIcons)) {
    EnableWindow(Item(kShowText), TRUE);
  } else {
    // Without icons the text is all there is.
    Check(kShowText, true);
    EnableWindow(Item(kShowText), FALSE);
  }
}

void TSettingsWnd::btnOkClick() {
  if (!CheckAddresses()) return;
  // Starting from the stored settings keeps any value this window does not set; before is kept to
  // decide below whether the weather must be fetched again.
  const SkycastSettings before = SkycastSettings::Load();
  SkycastSettings s = before;
  const LRESULT source = SendMessageW(Item(kSource), CB_GETCURSEL, 0, 0);
  // Indexes 1 and 2 are kept; 0, or CB_ERR (-1) when nothing is selected, become 0.
  s.source = source == 1 || source == kOpenMeteo ? int(source) : 0;
  s.us_intl = SendMessageW(Item(kCodeType), CB_GETCURSEL, 0, 0) == 1 ? 1 : 0;
  s.code = TextOf(kCode);
  s.url = TextOf(kUrl);
  const auto minutes = quarnel::ParseInt(TextOf(kFreq));
  // An edit that does not parse, such as an empty one, counts as 15 minutes before clamping.
  s.upd_freq = ClampUpdateMinutes(minutes ? *minutes : 15);
  s.use_f = Checked(kFahrenheit);
  s.language = ValidLanguage(int(SendMessageW(Item(kLanguage), CB_GETCURSEL, 0, 0)));
  s.use_abbrev = Checked(kAbbrevCountry);
  s.timer_update = Checked(kAutoUpdate);
  s.use_icons = Checked(kUseIcons);
  s.abbrev_wind = Checked(kAbbrevWind);
  s.show_text = Checked(kShowText);
  s.auto_update = Checked(kUpdateOnLoad);
  for (const AddressEdit& a : kAddresses) {
    const std::string text = TextOf(a.edit);
    // An empty address edit stores the built-in default for that service.
    s.*a.field = text.empty() ? a.fallback : text;
  }
  s.Save();
  // Without an open bar window the settings are only saved; it reads them when it loads.
  if (TMainWnd* main = MainWnd.get()) {
    main->LoadSettings();
    main->SetMenuCaptions();
    main->UpdateWidth();
    // A new place, source, address or unit shows at once rather than at the next timer tick.
    if (!s.SameWeatherAs(before)) main->StartUpdate();
  }
  Hide();
}

// For WM_COMMAND the low word is the control id and the high word the notification; messages not
// handled here go to the Form base.
LRESULT TSettingsWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case kSource:
          if (HIWORD(wp) == CBN_SELCHANGE) ApplySourceRule();
          return 0;
        case kLanguage:
          if (HIWORD(wp) == CBN_SELCHANGE) Localise(int(SendMessageW(Item(kLanguage), CB_GETCURSEL, 0, 0)));
          return 0;
        case kAutoUpdate:
        case kShowText:
          if (HIWORD(wp) == BN_CLICKED) ApplyFrequencyRule();
          return 0;
        case kUseIcons:
          if (HIWORD(wp) == BN_CLICKED) cbUseIconsClick();
          return 0;
        case kOk:
          if (HIWORD(wp) == BN_CLICKED) btnOkClick();
          return 0;
        case kCancel:
          if (HIWORD(wp) == BN_CLICKED) {
            // Cancel restores the controls from the stored settings before hiding, so nothing
            // edited survives.
            LoadControls();
            Hide();
          }
          return 0;
      }
      break;
    // Only the title is recoloured: its text uses the bar's ThrobberBack colour, which is black
    // when the bar window is not open and the scheme is all zero.
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lp) == Item(kTitle)) {
        SetTextColor(reinterpret_cast<HDC>(wp), BarScheme().ThrobberBack);
        SetBkColor(reinterpret_cast<HDC>(wp), Color());
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace skycast
