#pragma once
// The plug-in's stored settings, one default per key (the bar window's), read and written the
// same way by the bar window and the settings window.
#include <string>

namespace skycast {

inline constexpr const char* kModule = "skycast";

struct SkycastSettings {
  int us_intl = 0;          // "USIntl": 0 US ZIP code, 1 international code
  int upd_freq = 15;        // "UpdFreq", minutes, held to 1..35,791
  std::string code = "07090";
  int source = 0;           // "Source": 0 or 1; anything else reads as 0
  bool use_f = true;
  bool use_abbrev = true;
  bool auto_update = false;
  bool timer_update = true;
  int language = 0;         // 0..7; anything else reads as 0
  std::string url;
  bool abbrev_wind = true;
  bool use_icons = false;
  bool show_text = true;
  std::string portal_base;      // "PortalURL"
  std::string translator_base;  // "TranslatorURL"
  int fetch_timeout_ms = 20000;  // "FetchTimeout": how long a silent server is waited for

  static SkycastSettings Load();
  // Writes what the settings window edits.
  void Save() const;
};

}  // namespace skycast
