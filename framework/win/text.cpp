/*
 * Converts between the system ANSI code page and UTF-16; empty input or a failed conversion
 * answers an empty string.
 */
#include "win/text.h"

namespace quarnel::win {

std::wstring Widen(std::string_view ansi) {
  if (ansi.empty()) return {};
  std::wstring out(ansi.size(), L'\0');
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), out.data(), int(out.size()));
  out.resize(std::size_t(n > 0 ? n : 0));
  return out;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  // Measures first, since one UTF-16 unit may need two ANSI bytes, then converts into a buffer of
  // exactly that size.
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace quarnel::win
