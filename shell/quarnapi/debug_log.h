#pragma once
#include <cstdint>

namespace quarnel::store {

// Appends one line to the debug log beside this library: time, module, level, text, separated
// by tabs. Line breaks inside the texts become spaces so a call is always one line.
void AppendDebugLine(const char* module, const char* text, std::int32_t level);

}  // namespace quarnel::store
