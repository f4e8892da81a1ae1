#pragma once
// The shell's host-services library, imported by name at load time in the host's convention.
// Text results belong to the library and stay valid until the next call on the same thread:
// copy them at once.
#include <windows.h>

#include <cstdint>

#include "core/regcall.h"

// Six colours, 0x00BBGGRR. Throbber colours dress button-like elements, Workarea colours the
// bar background; Back fills, Light is the top-left highlight, Dark the bottom-right shadow.
struct ColorScheme {
  std::uint32_t ThrobberBack;
  std::uint32_t ThrobberDark;
  std::uint32_t ThrobberLight;
  std::uint32_t WorkareaBack;
  std::uint32_t WorkareaDark;
  std::uint32_t WorkareaLight;
};
static_assert(sizeof(ColorScheme) == 24);

// Booleans cross as 32-bit values, -1 true and 0 false; LoadSettingC answers 1 or 0.
#ifdef QUARNAPI_BUILD
#define QUARNAPI_API(ret) QUARNEL_EXPORT(ret)
#else
#define QUARNAPI_API(ret) QUARNEL_IMPORT(ret)
#endif

QUARNAPI_API(void) LoadColorScheme(ColorScheme* scheme);
QUARNAPI_API(const char*) LoadSettingA(const char* module, const char* key, const char* default_value);
QUARNAPI_API(std::int32_t) LoadSettingB(const char* module, const char* key, std::int32_t default_value);
QUARNAPI_API(std::uint32_t) LoadSettingC(const char* module, const char* key, std::int32_t default_value);
QUARNAPI_API(void) SaveSettingA(const char* module, const char* key, const char* value);
QUARNAPI_API(void) SaveSettingB(const char* module, const char* key, std::int32_t value);
QUARNAPI_API(void) SaveSettingC(const char* module, const char* key, std::int32_t value);
QUARNAPI_API(void) SendDebugMessage(const char* module, const char* text, std::int32_t level);
QUARNAPI_API(void) SendDebugMessageEx(const char* module, const char* text, std::int32_t value, std::int32_t level);
QUARNAPI_API(void) SendUpdateMessageToQuarnBar(HWND handle);
QUARNAPI_API(void) SendMessageTo(const char* name, UINT message, WPARAM wparam, LPARAM lparam);
QUARNAPI_API(void) QuarnExecute(const char* text);

namespace quarnel {
// The shell's broadcast when the colour scheme changed.
inline constexpr UINT kSchemeChangedMessage = 0x81FA;
// What the bar host listens for: a plug-in window's size changed (wParam: that window).
inline constexpr const char* kBarUpdateMessageName = "QuarnBarUpdateSlot";
}  // namespace quarnel
