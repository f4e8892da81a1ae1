#pragma once
// The explorer's settings kept by the settings library TolvaReg.dll, which sits beside the
// program file. The library is loaded from that full path only (a bare name would let any
// TolvaReg.dll on the search path answer); when it is missing every read answers its default
// and saves go nowhere.
#include <windows.h>

#include <cstdint>
#include <string>

#include "ExplorerSettings.h"
#include "core/regcall.h"

namespace tolva {

class TTolvaRegSettings : public TSettingsStore {
 public:
  // `library` is the full path of the settings library.
  explicit TTolvaRegSettings(const std::wstring& library);
  ~TTolvaRegSettings() override;
  TTolvaRegSettings(const TTolvaRegSettings&) = delete;
  TTolvaRegSettings& operator=(const TTolvaRegSettings&) = delete;

  // The library beside the running program.
  static std::wstring BesideProgram();
  // The library was found and offers all six operations.
  bool Loaded() const { return lib_ != nullptr; }

  bool LoadBool(const std::wstring& key, bool fallback) override;
  int LoadInt(const std::wstring& key, int fallback) override;
  std::wstring LoadText(const std::wstring& key, const std::wstring& fallback) override;
  void SaveBool(const std::wstring& key, bool value) override;
  void SaveInt(const std::wstring& key, int value) override;
  void SaveText(const std::wstring& key, const std::wstring& value) override;

 private:
  using LoadA = const char*(QUARNEL_REGCALL*)(const char*, const char*, const char*);
  using LoadB = std::int32_t(QUARNEL_REGCALL*)(const char*, const char*, std::int32_t);
  using LoadC = std::uint32_t(QUARNEL_REGCALL*)(const char*, const char*, std::int32_t);
  using SaveA = void(QUARNEL_REGCALL*)(const char*, const char*, const char*);
  using SaveB = void(QUARNEL_REGCALL*)(const char*, const char*, std::int32_t);

  HMODULE lib_ = nullptr;
  LoadA load_a_ = nullptr;
  LoadB load_b_ = nullptr;
  LoadC load_c_ = nullptr;
  SaveA save_a_ = nullptr;
  SaveB save_b_ = nullptr, save_c_ = nullptr;
};

// The module name the explorer's settings live under.
inline constexpr char kSettingsModule[] = "Tolva";

// Texts cross the library boundary in the ANSI code page.
std::string ToAnsi(const std::wstring& text);
std::wstring FromAnsi(const char* text);

}  // namespace tolva
