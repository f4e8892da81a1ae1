#pragma once
// Where the host services keep what the tests and the tools read back.
namespace quarnel {

// Settings modules are keys below HKEY_CURRENT_USER\<kSettingsRoot>; "a\b" is a sub-key.
inline constexpr const char* kSettingsRoot = "Software\\Quarnel\\Settings";
// The debug log sits beside QuarnAPI.dll; one line per call:
// "YYYY-MM-DD hh:mm:ss.mmm" TAB module TAB level TAB text
inline constexpr const char* kDebugLogName = "QuarnAPI.log";

}  // namespace quarnel
