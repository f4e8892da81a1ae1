#pragma once
#include "plugin/contract.h"

namespace ampdeck {

// Routine lines go out as "ampdeck", errors as "Ostrel"; settings live under "ampdeck".
inline constexpr quarnel::plugin::Names kNames{"ampdeck", "Ostrel"};
inline constexpr const char* kModule = "ampdeck";
// The remote's own log lines (layout and colour trouble), level 2.
void Log(const char* text);

class TMainWnd;
class TSettingsWnd;
class TfrmPl;
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<TSettingsWnd> SettingsWnd;
extern quarnel::plugin::WindowRef<TfrmPl> frmPl;

}  // namespace ampdeck
