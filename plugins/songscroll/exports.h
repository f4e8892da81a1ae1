#pragma once
#include "plugin/contract.h"

namespace songscroll {

// Routine lines and errors go out as "Plugin"; settings live under "songscroll".
inline constexpr quarnel::plugin::Names kNames{"Plugin", "Plugin"};
inline constexpr const char* kModule = "songscroll";

class TMainWnd;
class TSettingsWnd;
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<TSettingsWnd> SettingsWnd;

}  // namespace songscroll
