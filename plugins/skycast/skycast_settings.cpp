#include "skycast_settings.h"

#include "core/text.h"
#include "plugin/quarnapi.h"
#include "weather_update.h"
#include "weather_urls.h"

namespace skycast {

namespace {
bool Flag(const char* key, bool fallback) { return (LoadSettingC(kModule, key, fallback ? -1 : 0) & 0xFF) != 0; }
std::string Text(const char* key, const char* fallback) {
  const char* v = LoadSettingA(kModule, key, fallback);
  return v ? v : fallback;
}
void SaveFlag(const char* key, bool v) { SaveSettingC(kModule, key, v ? -1 : 0); }
}  // namespace

SkycastSettings SkycastSettings::Load() {
  SkycastSettings s;
  s.us_intl = LoadSettingB(kModule, "USIntl", 0) == 1 ? 1 : 0;
  // Stored as text; a text that is no number keeps the default.
  const auto minutes = quarnel::ParseInt(Text("UpdFreq", "15"));
  s.upd_freq = ClampUpdateMinutes(minutes ? *minutes : 15);
  s.code = Text("Code", "07090");
  s.source = LoadSettingB(kModule, "Source", 0) == 1 ? 1 : 0;
  s.use_f = Flag("UseF", true);
  s.use_abbrev = Flag("UseAbbrev", true);
  s.auto_update = Flag("AutoUpdate", false);
  s.timer_update = Flag("TimerUpdate", true);
  s.language = ValidLanguage(LoadSettingB(kModule, "Language", 0));
  s.url = Text("URL", "");
  s.abbrev_wind = Flag("AbbrevWind", true);
  s.use_icons = Flag("UseIcons", false);
  s.show_text = Flag("ShowText", true);
  s.portal_base = Text("PortalURL", kDefaultPortalBase);
  s.translator_base = Text("TranslatorURL", kDefaultTranslatorBase);
  const int timeout = LoadSettingB(kModule, "FetchTimeout", 20000);
  s.fetch_timeout_ms = timeout < 500 ? 500 : timeout > 300000 ? 300000 : timeout;
  return s;
}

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
}

}  // namespace skycast
