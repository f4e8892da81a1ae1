#pragma once
#include "plugin/contract.h"

namespace pinger {

// Routine lines go out as "Echo Watch"; errors are swallowed.
inline constexpr quarnel::plugin::Names kNames{"Echo Watch", nullptr};
// The settings module, and the caption of the plug-in's messages.
inline constexpr const char* kModule = "Echo Watch";

class TMainWnd;
class TtableWnd;
class TaddWnd;

// The plug-in's process-wide window references (created on demand, freed by CloseModule).
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<TtableWnd> tableWnd;
extern quarnel::plugin::WindowRef<TaddWnd> addWnd;

}  // namespace pinger
