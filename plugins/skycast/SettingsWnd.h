#pragma once
// "skycast Settings": source and location, update frequency, units, language and the display
// switches. Changing the language re-labels the window at once, before "&Ok".
#include <string>

#include "skycast_settings.h"
#include "win/form.h"
#include "win/gdi.h"

namespace skycast {

class TSettingsWnd : public quarnel::win::Form {
 public:
  TSettingsWnd();
  // Control ids, for keyboard users' tools and the tests' lookups.
  enum : int {
    kTitle = 10, kSource, kCodeType, kCodeLabel, kCode, kReadme, kUrlLabel, kUrl, kFreqLabel, kFreq, kTempGroup,
    kFahrenheit, kCelsius, kLanguage, kAbbrevCountry, kAutoUpdate, kUseIcons, kAbbrevWind, kShowText, kUpdateOnLoad,
    kPortalLabel, kPortal, kTranslatorLabel, kTranslator, kForecastLabel, kForecast, kGeocodingLabel, kGeocoding,
    kAddressError,
    kOk = IDOK, kCancel = IDCANCEL
  };
  HWND Item(int id) const { return GetDlgItem(hwnd(), id); }
  // Re-labels every control in language `language` (the language box's index).
  void Localise(int language);

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND Control(const wchar_t* cls, const std::string& text, DWORD style, int x, int y, int w, int h, int id);
  void LoadControls();
  void ApplySourceRule();
  void ApplyFrequencyRule();
  void cbUseIconsClick();
  void btnOkClick();
  // False (and the window says which) when an address edit holds something other than an http
  // or https address; an empty edit stands for the default.
  bool CheckAddresses();
  bool Checked(int id) const;
  void Check(int id, bool on);
  std::string TextOf(int id) const;
  void SetText(int id, const std::string& text);
  void ResetCombo(int id, const std::vector<std::string>& items, int selected);

  quarnel::win::Font font_{"Tahoma", -11};
  quarnel::win::Font title_font_{"Tahoma", -16, true};
};

}  // namespace skycast
