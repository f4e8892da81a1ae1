#pragma once
// Secrets at rest (FTP passwords): protected for the current user by the platform's data
// protection, stored as a marker and hex digits so the settings store keeps them as text.
// A value without the marker is a plain value from before: it reads as itself, and the caller
// should store it again protected. A protected value that does not decrypt (damaged, or
// another user's) reads as empty.
#include <string>
#include <string_view>

namespace quarnel {

inline constexpr std::string_view kProtectedTextMarker = "dpapi:";

// "" stays "" (nothing to hide). Throws std::runtime_error when the platform refuses.
std::string ProtectText(std::string_view plain);
std::string UnprotectText(std::string_view stored);
bool IsProtectedText(std::string_view stored);

}  // namespace quarnel
