#pragma once
#include "plugin/contract.h"

namespace loupex {

// Routine lines go out as "loupex", errors as "Ostrel".
inline constexpr quarnel::plugin::Names kNames{"loupex", "Ostrel"};
// The settings module.
inline constexpr const char* kModule = "loupex";
// The module text of the magnifier's own debug lines (history and capture side), level 2.
inline constexpr const char* kLineModule = "loupex: ";
// Written into the user-data slot of every shown top-level window, by which the shell knows its
// family.
inline constexpr LONG_PTR kShellWindowMarker = 0x49474541;

class TMainWnd;
class Tsettingswnd;
class TfrmZoom;
class TfrmColPick;

// The plug-in's process-wide window references (created on demand, freed by CloseModule).
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<Tsettingswnd> settingswnd;
extern quarnel::plugin::WindowRef<TfrmZoom> frmZoom;
extern quarnel::plugin::WindowRef<TfrmColPick> frmColPick;

}  // namespace loupex
