#pragma once
#include "plugin/contract.h"

namespace peerstat {
// Routine lines go out as "Ostrix"; errors are swallowed.
inline constexpr quarnel::plugin::Names kNames{"Ostrix", nullptr};
inline constexpr const char* kSettingsModule = "peerstat";
inline constexpr const char* kStatsModule = "peerstat\\stats";
}  // namespace peerstat
