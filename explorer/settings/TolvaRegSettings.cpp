/*
 * Adapts the settings store interface to a settings library loaded at run time. The constructor
 * loads the library from a full path and looks up six exported functions, keeping the module only
 * when all six are found. So `lib_` being set means every pointer may be called. Each Load and
 * Save method converts the key, and any text value, to the ANSI code page before the call. When
 * nothing was loaded, loads answer their fallback and saves do nothing.
 */
#include "settings/TolvaRegSettings.h"

#include "win/module.h"

namespace tolva {

// Two passes: the first asks for the byte count and the second converts into a string of exactly
// that size. The length is passed explicitly, so no terminator is written into the result. A
// failed count (n <= 0) gives an empty string.
std::string ToAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The input is read up to its terminator (length -1), so the count n includes the null. The buffer
// is cut at its first null, so the result never carries it. A failed count leaves a one-character
// buffer that is cut to empty.
std::wstring FromAnsi(const char* text) {
  if (!text || !*text) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(std::size_t(n > 0 ? n : 1), L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), n);
  out.resize(wcsnlen(out.c_str(), out.size()));
  return out;
}

TTolvaRegSettings::TTolvaRegSettings(const std::wstring& library) {
  // Only a full path is taken: the library next to the program, never one found by name.
  if (library.size() < 3 || (library[1] != L':' && library.rfind(L"\\\\", 0) != 0)) return;
  // A drive path such as C:\app\TolvaReg.dll passes the check by its colon, and a share path
  // passes by its two leading backslashes. A bare "TolvaReg.dll" fails, since its second character
  // is 'o'. LOAD_WITH_ALTERED_SEARCH_PATH makes the library's own dependencies be searched from
  // its folder.
  HMODULE lib = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!lib) return;
  using quarnel::win::GetProc;
  load_a_ = GetProc<LoadA>(lib, "LoadSettingA");
  load_b_ = GetProc<LoadB>(lib, "LoadSettingB");
  load_c_ = GetProc<LoadC>(lib, "LoadSettingC");
  save_a_ = GetProc<SaveA>(lib, "SaveSettingA");
  save_b_ = GetProc<SaveB>(lib, "SaveSettingB");
  // SaveSettingC has the same shape as SaveSettingB (module, key, 32-bit integer), so it shares
  // the SaveB type.
  save_c_ = GetProc<SaveB>(lib, "SaveSettingC");
  // All or nothing: because `lib_` is set only here, the methods test `lib_` alone before calling
  // any of the six pointers.
  if (load_a_ && load_b_ && load_c_ && save_a_ && save_b_ && save_c_) {
    lib_ = lib;
  } else {
    FreeLibrary(lib);
    // Pointers into the freed module are cleared so that a partial load leaves nothing callable.
    load_a_ = nullptr, load_b_ = nullptr, load_c_ = nullptr, save_a_ = nullptr, save_b_ = nullptr, save_c_ = nullptr;
  }
}

TTolvaRegSettings::~TTolvaRegSettings() {
  if (lib_) FreeLibrary(lib_);
}

std::wstring TTolvaRegSettings::BesideProgram() {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    // A result equal to the buffer size means the path was cut, so the buffer doubles (260, 520,
    // ...) until the whole path fits.
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
    if (n < self.size()) {
      self.resize(n);
      break;
    }
    self.resize(self.size() * 2);
  }
  // Keeps the folder up to and including the last slash; with no slash, npos + 1 is 0 and only the
  // library name remains.
  return self.substr(0, self.find_last_of(L"\\/") + 1) + L"TolvaReg.dll";
}

bool TTolvaRegSettings::LoadBool(const std::wstring& key, bool fallback) {
  // The fallback travels as -1 for true and 0 for false, the same encoding SaveBool writes.
  if (!lib_) return fallback;
  // Only the low byte says anything.
  return (load_c_(kSettingsModule, ToAnsi(key).c_str(), fallback ? -1 : 0) & 0xFF) != 0;
}

int TTolvaRegSettings::LoadInt(const std::wstring& key, int fallback) {
  if (!lib_) return fallback;
  return load_b_(kSettingsModule, ToAnsi(key).c_str(), fallback);
}

std::wstring TTolvaRegSettings::LoadText(const std::wstring& key, const std::wstring& fallback) {
  if (!lib_) return fallback;
  // The default is held in a named string so its buffer stays alive for the whole library call.
  const std::string def = ToAnsi(fallback);
  // The result belongs to the library until its next call: copied at once.
  return FromAnsi(load_a_(kSettingsModule, ToAnsi(key).c_str(), def.c_str()));
}

void TTolvaRegSettings::SaveBool(const std::wstring& key, bool value) {
  // True is written as -1 (all bits set) and false as 0.
  if (lib_) save_c_(kSettingsModule, ToAnsi(key).c_str(), value ? -1 : 0);
}

void TTolvaRegSettings::SaveInt(const std::wstring& key, int value) {
  if (lib_) save_b_(kSettingsModule, ToAnsi(key).c_str(), value);
}

void TTolvaRegSettings::SaveText(const std::wstring& key, const std::wstring& value) {
  if (lib_) save_a_(kSettingsModule, ToAnsi(key).c_str(), ToAnsi(value).c_str());
}

}  // namespace tolva
