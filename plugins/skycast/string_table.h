#pragma once
// The plug-in's texts in eight languages, numbered as the string table of the library numbers
// them. Texts are single-byte Windows Latin (code page 1252), as the weather pages are.
#include <windows.h>

#include <map>
#include <string>

namespace skycast {

inline constexpr int kLanguageCount = 8;
// Languages outside 0..7 are read as English.
inline int ValidLanguage(int language) { return language >= 0 && language < kLanguageCount ? language : 0; }

// Settings block of language L: texts 1..20.
constexpr int SettingsTextId(int language, int k) { return 20 * language + k; }
// Weather words (1..36) and menu texts (75..84) of language L.
constexpr int WeatherTextId(int language, int k) { return 200 * language + 200 + k; }

namespace text {
// Settings block.
inline constexpr int kTemperatureIn = 1, kAbbreviateCountries = 2, kUsZip = 3, kInternational = 4, kCode = 5,
                     kReadmeHint = 6, kUpdateFrequency = 7, kCancel = 8, kOk = 9, kUpdating = 10,
                     kPressurePrefix = 11, kDewPointPrefix = 12, kUpdateOnLoad = 20;
// Weather and menu block.
inline constexpr int kNorth = 20, kUpdateNow = 75, kForecast = 76, kSettings = 77, kAbout = 78,
                     kAutoUpdate = 80, kUseIcons = 81, kAbbreviateWind = 82, kShowText = 83, kDetailed = 84;
}  // namespace text

class StringTable {
 public:
  void Set(int id, std::string text) { texts_[id] = std::move(text); }
  // Null when the table has no such text.
  const std::string* Find(int id) const {
    auto it = texts_.find(id);
    return it == texts_.end() ? nullptr : &it->second;
  }
  // The text, or `fallback` when the table has none.
  std::string Get(int id, std::string fallback = "") const {
    const std::string* t = Find(id);
    return t ? *t : fallback;
  }
  bool empty() const { return texts_.empty(); }

  // Every text of the library's string table, converted to code page 1252.
  static StringTable FromModule(HMODULE module);

 private:
  std::map<int, std::string> texts_;
};

// Single-byte page and table text as the window system's wide text, and back.
std::wstring WideFrom1252(const std::string& text);
std::string Narrow1252(const std::wstring& text);

}  // namespace skycast
