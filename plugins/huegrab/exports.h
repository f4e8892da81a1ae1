#pragma once
#include "plugin/contract.h"

namespace huegrab {
// Routine lines go out as "Hue Grab"; errors are swallowed.
inline constexpr quarnel::plugin::Names kNames{"Hue Grab", nullptr};
inline constexpr const char* kSettingsModule = "Hue Grab";
}  // namespace huegrab
