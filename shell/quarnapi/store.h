#pragma once
// The settings store behind QuarnAPI and TolvaReg: HKCU\<root>\<module>, one value per key,
// every value kept as text. The registry gives case-insensitive names and persistence; "\" in a
// module name makes a sub-key.
#include <cstdint>
#include <optional>
#include <string>

namespace quarnel::store {

// Null or absent module/key, or one the registry refuses (too long), reads as absent.
std::optional<std::string> LoadText(const char* module, const char* key);
bool SaveText(const char* module, const char* key, const char* value);

std::string LoadTextOr(const char* module, const char* key, const char* default_value);
std::int32_t LoadInt(const char* module, const char* key, std::int32_t default_value);
bool LoadBool(const char* module, const char* key, bool default_value);
void SaveInt(const char* module, const char* key, std::int32_t value);
void SaveBool(const char* module, const char* key, bool value);

// The module holding the colour scheme; saves to it move the scheme generation on.
inline constexpr const char* kSchemeModule = "ColorScheme";

}  // namespace quarnel::store
