#include "store.h"

#include <windows.h>

#include "core/color_text.h"
#include "core/handles.h"
#include "core/host_paths.h"
#include "core/text.h"
#include "scheme_generation.h"

namespace quarnel::store {
namespace {

// The key path of a module, with stray, doubled or trailing separators dropped so that
// "\a\\b\" and "a\b" name the same module.
// A module without a name part (null, "", "\\") is refused rather than taken as the settings root.
std::optional<std::string> ModulePath(const char* module) {
  if (!module) return std::nullopt;
  std::string path = kSettingsRoot;
  std::string part;
  std::string m = module ? module : "";
  for (std::size_t i = 0; i <= m.size(); ++i) {
    if (i == m.size() || m[i] == '\\' || m[i] == '/') {
      if (!part.empty()) path += "\\" + part;
      part.clear();
    } else {
      part += m[i];
    }
  }
  if (path.size() == std::char_traits<char>::length(kSettingsRoot) || path.size() > 250 * 4) return std::nullopt;
  return path;
}

bool ValidKey(const char* key) { return key && *key && std::char_traits<char>::length(key) < 16383; }

}  // namespace

std::optional<std::string> LoadText(const char* module, const char* key) {
  auto path = ModulePath(module);
  if (!path || !ValidKey(key)) return std::nullopt;
  quarnel::win::RegKey k;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path->c_str(), 0, KEY_QUERY_VALUE, k.put()) != ERROR_SUCCESS)
    return std::nullopt;
  // Another thread or process may rewrite the value between asking its size and reading it;
  // a value that grew meanwhile answers ERROR_MORE_DATA with its new size, so read again with
  // that size rather than take the setting as absent.
  DWORD type = 0, size = 0;
  LSTATUS status = RegQueryValueExA(k.get(), key, nullptr, &type, nullptr, &size);
  std::string data;
  for (int attempt = 0; status == ERROR_SUCCESS || (status == ERROR_MORE_DATA && attempt < 100); ++attempt) {
    data.assign(size + 1, '\0');
    DWORD got = size + 1;
    status = RegQueryValueExA(k.get(), key, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got);
    if (status == ERROR_SUCCESS) {
      data.resize(got);
      break;
    }
    size = got > size + 1 ? got : 2 * (size + 1);
  }
  std::optional<std::string> result;
  if (status == ERROR_SUCCESS) {
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      result = data.c_str();
    } else if (type == REG_DWORD && data.size() == 4) {
      // Values written by other tools as numbers still read back through every form.
      result = std::to_string(*reinterpret_cast<const std::int32_t*>(data.data()));
    }
  }
  return result;
}

bool SaveText(const char* module, const char* key, const char* value) {
  auto path = ModulePath(module);
  if (!path || !ValidKey(key)) return false;
  quarnel::win::RegKey k;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path->c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, k.put(), nullptr) !=
      ERROR_SUCCESS)
    return false;
  std::string v = value ? value : "";
  bool ok = RegSetValueExA(k.get(), key, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), DWORD(v.size() + 1)) ==
            ERROR_SUCCESS;
  k.reset();
  if (ok && module && EqualsNoCase(*ModulePath(module), std::string(kSettingsRoot) + "\\" + kSchemeModule))
    BumpSchemeGeneration();
  return ok;
}

std::string LoadTextOr(const char* module, const char* key, const char* default_value) {
  auto text = LoadText(module, key);
  return text ? *text : std::string(default_value ? default_value : "");
}

std::int32_t LoadInt(const char* module, const char* key, std::int32_t default_value) {
  auto text = LoadText(module, key);
  if (!text) return default_value;
  auto n = ParseInt(*text);
  return n ? *n : default_value;
}

bool LoadBool(const char* module, const char* key, bool default_value) {
  auto text = LoadText(module, key);
  if (!text) return default_value;
  auto b = TextToBool(*text);
  return b ? *b : default_value;
}

void SaveInt(const char* module, const char* key, std::int32_t value) {
  SaveText(module, key, std::to_string(value).c_str());
}

void SaveBool(const char* module, const char* key, bool value) { SaveText(module, key, BoolToText(value).c_str()); }

}  // namespace quarnel::store
