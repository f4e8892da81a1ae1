/*
 * Reads, writes and removes the values of a settings module straight in the registry under
 * HKEY_CURRENT_USER, each module being a subkey of kSettingsRoot built by ModuleKey, so tests can
 * prepare or check stored settings without going through the host services.
 */
#include "testing/settings.h"

#include <windows.h>

#include "core/handles.h"
#include "core/host_paths.h"

namespace quarnel::testing {
namespace {
std::string ModuleKey(const std::string& module) { return std::string(kSettingsRoot) + "\\" + module; }
}  // namespace

void ClearSettingsModule(const std::string& module) {
  // RegDeleteTreeA empties the key of its subkeys and values but leaves the key itself, so
  // RegDeleteKeyA then removes the empty key; errors are ignored, so clearing an absent module
  // does nothing.
  RegDeleteTreeA(HKEY_CURRENT_USER, ModuleKey(module).c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, ModuleKey(module).c_str());
}

std::string RawSetting(const std::string& module, const std::string& key) {
  char buf[4096];
  DWORD size = sizeof buf;
  // RRF_RT_REG_SZ accepts only string values, so a missing key, a value of another type or one
  // over 4096 bytes all give the empty string.
  if (RegGetValueA(HKEY_CURRENT_USER, ModuleKey(module).c_str(), key.c_str(), RRF_RT_REG_SZ, nullptr, buf,
                   &size) != ERROR_SUCCESS)
    return {};
  return buf;
}

void SetRawSetting(const std::string& module, const std::string& key, const std::string& value) {
  win::RegKey k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, ModuleKey(module).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(),
                      nullptr) != ERROR_SUCCESS)
    return;
  // The size counts the terminating NUL, which REG_SZ data carries.
  RegSetValueExA(k.get(), key.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 DWORD(value.size() + 1));
}

}  // namespace quarnel::testing
