#pragma once
#include "plugin/contract.h"

namespace glyphpick {
// Routine lines go out as "CharTable"; errors are swallowed.
inline constexpr quarnel::plugin::Names kNames{"CharTable", nullptr};

class TMainWnd;
class TtableWnd;
extern quarnel::plugin::WindowRef<TMainWnd> MainWnd;
extern quarnel::plugin::WindowRef<TtableWnd> tableWnd;
}  // namespace glyphpick
