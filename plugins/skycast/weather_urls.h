#pragma once
// The addresses an update fetches. The base addresses are settings; paths and query keys are
// fixed. Everything taken from settings is percent-encoded where it enters a path or a query, so
// a "?" or "&" in a location code or a page address cannot cut the request short.
#include <string>
#include <string_view>

namespace skycast {

// Placeholders until the user names real services.
inline constexpr const char* kDefaultPortalBase = "http://weather.example.com";
inline constexpr const char* kDefaultTranslatorBase = "http://translate.example.com";

// Every byte except the unreserved characters (letters, digits, "-", ".", "_", "~") as %XX.
std::string PercentEncode(std::string_view text);
// The base address without trailing slashes.
std::string TrimBase(std::string_view base);

std::string PortalMainUrl(std::string_view portal_base, std::string_view code);
std::string PortalNarrativeUrl(std::string_view portal_base, std::string_view code);
std::string TranslatedUrl(std::string_view translator_base, std::string_view language_letters,
                          std::string_view page_url);

// "de", "fr", "it", "es" for the languages the translator serves; empty for the others, which
// are fetched untranslated.
std::string_view TranslatorLetters(int language);

}  // namespace skycast
