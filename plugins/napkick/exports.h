/*
 * The module's names, handed to every plug-in helper call and error report.
 */
#pragma once
#include "plugin/contract.h"

namespace napkick {
inline constexpr quarnel::plugin::Names kNames{"wzDebug", "wzDebug"};
}  // namespace napkick
