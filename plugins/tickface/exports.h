#pragma once
#include "plugin/contract.h"

namespace tickface {
// Routine lines and errors go out as "Plugin"; colour errors as "Ostrel".
inline constexpr quarnel::plugin::Names kNames{"Plugin", "Plugin"};
inline constexpr quarnel::plugin::Names kColorErrorNames{"Plugin", "Ostrel"};
}  // namespace tickface
