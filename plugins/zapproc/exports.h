#pragma once
#include "plugin/contract.h"

namespace zapproc {

// Routine lines go out as "wzDebug"; the plug-in's own lines and its errors as "zapproc".
inline constexpr quarnel::plugin::Names kNames{"wzDebug", "zapproc"};
inline constexpr quarnel::plugin::Names kOwnNames{"zapproc", "zapproc"};
// The settings module.
inline constexpr const char* kModule = "zapproc";

class TMainWnd;
class TSettingsWnd;
class TAboutWnd;

// The plug-in's process-wide window references (created on demand, freed by CloseModule).
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<TSettingsWnd> SettingsWnd;
extern quarnel::plugin::WindowRef<TAboutWnd> AboutWnd;

}  // namespace zapproc
