/*
 * Gives this plug-in's log lines and errors the name "tintchart".
 */
#pragma once
#include "plugin/contract.h"

namespace tintchart {
inline constexpr quarnel::plugin::Names kNames{"tintchart", "tintchart"};
}  // namespace tintchart
