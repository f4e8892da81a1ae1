#include "settings/ShortcutFile.h"

#include <windows.h>

namespace tolva {

std::wstring ReadShortcutUrl(const std::wstring& file) {
  if (file.empty()) return {};
  // Addresses are rarely longer than the engines take (2083); a value that fills the buffer is
  // read again with more room, up to a bound that keeps a huge file from costing much.
  for (DWORD size = 2100; size <= 70000; size *= 4) {
    std::wstring value(size, L'\0');
    const DWORD n = GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", value.data(), size, file.c_str());
    if (n < size - 1) {
      value.resize(n);
      return value;
    }
  }
  return {};
}

bool WriteShortcutUrl(const std::wstring& file, const std::wstring& url) {
  return WritePrivateProfileStringW(L"InternetShortcut", L"URL", url.c_str(), file.c_str()) != FALSE;
}

std::wstring MenuText(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    out += c;
    if (c == L'&') out += L'&';
  }
  return out;
}

std::wstring FavoriteCaption(const std::wstring& file_name) {
  std::wstring caption = file_name.size() >= 4 ? file_name.substr(0, file_name.size() - 4) : std::wstring();
  if (caption.size() > 40) caption = caption.substr(0, 40) + L"...";
  return MenuText(caption);
}

std::wstring SafeFileName(const std::wstring& name) {
  std::wstring out = name;
  for (wchar_t& c : out)
    if (wcschr(L"\\/:*?\"<>|", c) && c) c = L'_';
  return out;
}

std::wstring WithoutExtension(const std::wstring& name) {
  const auto dot = name.find_last_of(L'.');
  if (dot == std::wstring::npos || dot == 0) return name;
  return name.substr(0, dot);
}

}  // namespace tolva
