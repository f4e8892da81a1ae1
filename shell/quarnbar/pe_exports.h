#pragma once
// The names a Windows library exports, read from its bytes. The bar looks at every library in
// its folder this way, so picking the plug-ins out runs no code of the others.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarnel::bar {

// The export names of a PE image as stored in a file (32- or 64-bit); nothing when the bytes
// are not a PE image or its export table points outside them.
std::optional<std::vector<std::string>> ExportNamesOfImage(std::span<const std::uint8_t> file);

// The same for a file; nothing when it cannot be read or is larger than any plug-in would be.
std::optional<std::vector<std::string>> ExportNamesOfFile(const std::string& path);

// Whether the file is a PE image exporting `name`.
bool FileExports(const std::string& path, const std::string& name);

}  // namespace quarnel::bar
