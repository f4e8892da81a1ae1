#include "string_table.h"

namespace skycast {

StringTable StringTable::FromModule(HMODULE module) {
  StringTable table;
  // Every block of both tables lies below this id; the table is small, so reading each id once
  // is cheaper than walking the resource directory.
  constexpr int kLastId = WeatherTextId(kLanguageCount - 1, 84);
  for (int id = 1; id <= kLastId; ++id) {
    const wchar_t* text = nullptr;
    // Length 0 asks for a read-only pointer into the resource itself.
    int n = LoadStringW(module, UINT(id), reinterpret_cast<LPWSTR>(&text), 0);
    if (n > 0 && text) table.Set(id, Narrow1252(std::wstring(text, std::size_t(n))));
  }
  return table;
}

std::wstring WideFrom1252(const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(1252, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(std::size_t(n), L'\0');
  MultiByteToWideChar(1252, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

std::string Narrow1252(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(1252, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(1252, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace skycast
