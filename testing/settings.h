#pragma once
#include <string>

namespace quarnel::testing {

// Removes a settings module (and its sub-modules) from the store, so a test starts from defaults.
void ClearSettingsModule(const std::string& module);
// Reads a stored value straight from the registry, bypassing the host services; empty if absent.
std::string RawSetting(const std::string& module, const std::string& key);
// Writes a stored value straight into the registry.
void SetRawSetting(const std::string& module, const std::string& key, const std::string& value);

}  // namespace quarnel::testing
