#pragma once
#include "plugin/contract.h"

namespace netsweep {

// Routine lines go out as "Net Sweep"; errors are swallowed.
inline constexpr quarnel::plugin::Names kNames{"Net Sweep", nullptr};

class TMainWnd;
class TtableWnd;
class TsettingsWnd;
class TSearchWnd;
class TmsendWnd;
class ThelpWnd;

// The plug-in's process-wide window references (created on demand, freed by CloseModule).
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<TtableWnd> tableWnd;
extern quarnel::plugin::WindowRef<TsettingsWnd> settingsWnd;
extern quarnel::plugin::WindowRef<TSearchWnd> SearchWnd;
extern quarnel::plugin::WindowRef<TmsendWnd> msendWnd;
extern quarnel::plugin::WindowRef<ThelpWnd> helpWnd;

}  // namespace netsweep
