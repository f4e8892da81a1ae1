#pragma once
// The drop zone's settings: what they hold, how the texts typed into the dialog become values,
// and reading and writing them under HKCU "Software\Oxb\Quarnel\flingbox". Each value has its own
// default, so one missing or malformed value never costs the others.
#include <windows.h>

#include <string>

namespace flingbox {

inline constexpr const wchar_t* kSettingsKey = L"Software\\Oxb\\Quarnel\\flingbox";
inline constexpr int kDefaultPort = 21;
extern const char* const kDefaultAscii;

struct Settings {
  std::wstring Host;
  int Port = kDefaultPort;
  std::wstring User;
  std::wstring Password;  // plain in memory; protected in the registry
  std::wstring HostDir;
  bool Lowercase = false;
  bool Passive = false;
  std::wstring Ascii;
  Settings();
};

// "pub/in" -> "/pub/in"; "" stays empty; a leading "/" is kept as it is.
std::wstring NormalizeHostDir(const std::wstring& typed);
// The port edit's text as a port: 21 unless it is a number from 1 to 65535.
int ParsePort(const std::wstring& typed);
// Whether `name` travels in binary: its extension (with the dot) is not among the ";"-separated
// entries of `ascii` (line breaks removed, case ignored). Empty entries match nothing.
bool IsBinary(const std::wstring& name, const std::wstring& ascii);
// The name a dropped path is stored under: its last component, lower-cased on request.
std::wstring RemoteName(const std::wstring& path, bool lowercase);

// Reads every value on its own; a missing or mistyped one takes its default.
Settings ReadSettings();
void WriteSettings(const Settings& s);

}  // namespace flingbox
