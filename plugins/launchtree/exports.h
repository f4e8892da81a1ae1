#pragma once
#include "plugin/contract.h"

namespace launchtree {
// Routine lines go out as "Plugin"; the error routine is empty, so errors are swallowed.
inline constexpr quarnel::plugin::Names kNames{"Plugin", nullptr};
inline constexpr const char* kSettingsModule = "launchtree";
// The shell's menu window and what opens the start menu at a screen point (wParam, lParam).
inline constexpr const char* kMenuWindowName = "QuarnMenuWMForm";
inline constexpr UINT kOpenStartMenu = 0x8211;
}  // namespace launchtree
