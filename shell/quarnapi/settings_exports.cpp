// The six setting operations, compiled into both QuarnAPI.dll and TolvaReg.dll: the shell's
// plug-ins and the explorer read and write the same store the same way.
#include <cstdint>
#include <string>

#include "core/regcall.h"
#include "store.h"

QUARNEL_EXPORT(const char*) LoadSettingA(const char* module, const char* key, const char* default_value) {
  // Text results stay valid until the next call on the same thread.
  thread_local std::string result;
  result = quarnel::store::LoadTextOr(module, key, default_value);
  return result.c_str();
}

QUARNEL_EXPORT(std::int32_t) LoadSettingB(const char* module, const char* key, std::int32_t default_value) {
  return quarnel::store::LoadInt(module, key, default_value);
}

QUARNEL_EXPORT(std::uint32_t) LoadSettingC(const char* module, const char* key, std::int32_t default_value) {
  return quarnel::store::LoadBool(module, key, default_value != 0) ? 1 : 0;
}

QUARNEL_EXPORT(void) SaveSettingA(const char* module, const char* key, const char* value) {
  quarnel::store::SaveText(module, key, value);
}

QUARNEL_EXPORT(void) SaveSettingB(const char* module, const char* key, std::int32_t value) {
  quarnel::store::SaveInt(module, key, value);
}

QUARNEL_EXPORT(void) SaveSettingC(const char* module, const char* key, std::int32_t value) {
  quarnel::store::SaveBool(module, key, value != 0);
}
