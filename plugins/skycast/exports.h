#pragma once
#include "plugin/contract.h"

namespace skycast {

inline constexpr quarnel::plugin::Names kNames{"skycast", "skycast"};
inline constexpr const char* kVersion = "version 1.0";

class TMainWnd;
class TDetailWnd;
class TSettingsWnd;
class TAboutWnd;

// The plug-in's process-wide window references (created on demand, freed by CloseModule).
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<TDetailWnd> DetailWnd;
extern quarnel::plugin::WindowRef<TSettingsWnd> SettingsWnd;
extern quarnel::plugin::WindowRef<TAboutWnd> AboutWnd;

}  // namespace skycast
