#pragma once
// Whole small files read through the platform's own calls: the shipped binaries carry no stream
// library (its locale and stream code is most of a program's size).
#include <optional>
#include <string>

namespace quarnel::win {

// The bytes of `path` (ANSI path), or nothing when it cannot be opened or read or is larger than
// `max_bytes`. Opened with full sharing, so a writer elsewhere is never blocked by the read.
std::optional<std::string> ReadFileBytes(const std::string& path, size_t max_bytes = 16u << 20);

}  // namespace quarnel::win
