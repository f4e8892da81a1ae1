#include "weather_urls.h"

namespace skycast {

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string TrimBase(std::string_view base) {
  while (!base.empty() && (base.back() == '/' || base.back() == ' ')) base.remove_suffix(1);
  while (!base.empty() && base.front() == ' ') base.remove_prefix(1);
  return std::string(base);
}

std::string PortalMainUrl(std::string_view portal_base, std::string_view code) {
  return TrimBase(portal_base) + "/weather/local/" + PercentEncode(code);
}

std::string PortalNarrativeUrl(std::string_view portal_base, std::string_view code) {
  return TrimBase(portal_base) + "/weather/narrative/" + PercentEncode(code);
}

std::string TranslatedUrl(std::string_view translator_base, std::string_view language_letters,
                          std::string_view page_url) {
  return TrimBase(translator_base) + "/translate_c?hl=" + std::string(language_letters) +
         "&sl=en&u=" + PercentEncode(page_url);
}

std::string_view TranslatorLetters(int language) {
  switch (language) {
    case 1: return "de";
    case 2: return "fr";
    case 4: return "it";
    case 5: return "es";
    default: return {};
  }
}

}  // namespace skycast
