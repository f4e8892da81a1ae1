/*
 * Turns the skycast module's stored values into a SkycastSettings and writes them back under the
 * same keys. Load replaces missing or bad values with defaults or holds them in range. Flags are
 * stored as -1 or 0, and update frequency and addresses as text. A base address equal to its
 * default is saved empty, and Load reads that back as the default.
 */
#include "skycast_settings.h"

#include "core/text.h"
#include "plugin/quarnapi.h"
#include "weather_update.h"
#include "weather_urls.h"

namespace skycast {

namespace {
// Only the low byte of the stored value is tested, so -1 reads as true and 256 reads as false.
bool Flag(const char* key, bool fallback) { return (LoadSettingC(kModule, key, fallback ? -1 : 0) & 0xFF) != 0; }
std::string Text(const char* key, const char* fallback) {
  const char* v = LoadSettingA(kModule, key, fallback);
  // A null result from the host falls back to the default text.
  return v ? v : fallback;
}
std::string Address(const char* key, const char* fallback) {
  std::string v = Text(key, fallback);
  // Unlike Text, an empty stored address also gives the default, while an empty "URL" stays empty.
  return v.empty() ? fallback : v;
}
void SaveFlag(const char* key, bool v) { SaveSettingC(kModule, key, v ? -1 : 0); }
}  // namespace

SkycastSettings SkycastSettings::Load() {
  SkycastSettings s;
  s.us_intl = LoadSettingB(kModule, "USIntl", 0) == 1 ? 1 : 0;
  // Stored as text; a text that is no number keeps the default.
  const auto minutes = quarnel::ParseInt(Text("UpdFreq", "15"));
  // A text that is not a number, such as "abc", becomes 15 before clamping.
  s.upd_freq = ClampUpdateMinutes(minutes ? *minutes : 15);
  s.code = Text("Code", "07090");
  const int source = LoadSettingB(kModule, "Source", 2);
  // A stored 3 reads as 0, and a missing value reads as 2.
  s.source = source == 1 || source == 2 ? source : 0;
  s.use_f = Flag("UseF", true);
  s.use_abbrev = Flag("UseAbbrev", true);
  s.auto_update = Flag("AutoUpdate", false);
  s.timer_update = Flag("TimerUpdate", true);
  s.language = ValidLanguage(LoadSettingB(kModule, "Language", 0));
  s.url = Text("URL", "");
  s.abbrev_wind = Flag("AbbrevWind", true);
  s.use_icons = Flag("UseIcons", false);
  s.show_text = Flag("ShowText", true);
  s.portal_base = Address("PortalURL", kDefaultPortalBase);
  s.translator_base = Address("TranslatorURL", kDefaultTranslatorBase);
  s.forecast_base = Address("ForecastURL", kDefaultForecastBase);
  s.geocoding_base = Address("GeocodingURL", kDefaultGeocodingBase);
  const int timeout = LoadSettingB(kModule, "FetchTimeout", 20000);
  // Held to 500..300000, so a stored 100 becomes 500 and 1000000 becomes 300000.
  s.fetch_timeout_ms = timeout < 500 ? 500 : timeout > 300000 ? 300000 : timeout;
  return s;
}

// Leaves out upd_freq, auto_update, timer_update, show_text and fetch_timeout_ms, so changing only
// these does not count as different weather.
bool SkycastSettings::SameWeatherAs(const SkycastSettings& o) const {
  return us_intl == o.us_intl && code == o.code && source == o.source && use_f == o.use_f &&
         use_abbrev == o.use_abbrev && language == o.language && url == o.url && abbrev_wind == o.abbrev_wind &&
         use_icons == o.use_icons && portal_base == o.portal_base && translator_base == o.translator_base &&
         forecast_base == o.forecast_base && geocoding_base == o.geocoding_base;
}

// fetch_timeout_ms is not written here.
void SkycastSettings::Save() const {
  SaveSettingB(kModule, "USIntl", us_intl);
  SaveSettingA(kModule, "UpdFreq", std::to_string(upd_freq).c_str());
  SaveSettingA(kModule, "Code", code.c_str());
  SaveSettingB(kModule, "Source", source);
  SaveFlag("UseF", use_f);
  SaveFlag("UseAbbrev", use_abbrev);
  SaveFlag("AutoUpdate", auto_update);
  SaveFlag("TimerUpdate", timer_update);
  SaveSettingB(kModule, "Language", language);
  SaveSettingA(kModule, "URL", url.c_str());
  SaveFlag("AbbrevWind", abbrev_wind);
  SaveFlag("UseIcons", use_icons);
  SaveFlag("ShowText", show_text);
  // A default is stored as empty, so it follows the plug-in's default should that change.
  auto save_address = [](const char* key, const std::string& v, const char* fallback) {
    SaveSettingA(kModule, key, v == fallback ? "" : v.c_str());
  };
  save_address("PortalURL", portal_base, kDefaultPortalBase);
  save_address("TranslatorURL", translator_base, kDefaultTranslatorBase);
  save_address("ForecastURL", forecast_base, kDefaultForecastBase);
  save_address("GeocodingURL", geocoding_base, kDefaultGeocodingBase);
}

}  // namespace skycast
