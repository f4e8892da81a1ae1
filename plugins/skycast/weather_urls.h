#pragma once
// The addresses an update fetches. The base addresses are settings; paths and query keys are
// fixed. Everything taken from settings is percent-encoded where it enters a path or a query, so
// a "?" or "&" in a location code or a page address cannot cut the request short.
#include <optional>
#include <string>
#include <string_view>

namespace skycast {

// Placeholders until the user names real services.
inline constexpr const char* kDefaultPortalBase = "http://weather.example.com";
inline constexpr const char* kDefaultTranslatorBase = "http://translate.example.com";
// The public forecast service and its place search: both answer JSON and need no key.
inline constexpr const char* kDefaultForecastBase = "https://api.open-meteo.com";
inline constexpr const char* kDefaultGeocodingBase = "https://geocoding-api.open-meteo.com";

// Every byte except the unreserved characters (letters, digits, "-", ".", "_", "~") as %XX.
std::string PercentEncode(std::string_view text);
// The base address without trailing slashes.
std::string TrimBase(std::string_view base);

std::string PortalMainUrl(std::string_view portal_base, std::string_view code);
std::string PortalNarrativeUrl(std::string_view portal_base, std::string_view code);
std::string TranslatedUrl(std::string_view translator_base, std::string_view language_letters,
                          std::string_view page_url);

// Whether a base address can be fetched: http or https, a host, and no spaces or control
// characters anywhere.
bool IsWebAddress(std::string_view address);

// The place search for `place` (one best match, names in `language_letters`) and the forecast
// of one point: current values and `days` days of highs and lows, in the service's own units
// (degrees Celsius, km/h, hPa) and the place's local time.
std::string GeocodingUrl(std::string_view geocoding_base, std::string_view place, std::string_view language_letters);
std::string ForecastUrl(std::string_view forecast_base, double latitude, double longitude, int days);
// The place's language letters for the place search: every interface language has its own.
std::string_view PlaceLanguageLetters(int language);

// "latitude,longitude" in decimal degrees (spaces allowed around either); nullopt for anything
// else, a place name included.
struct Coordinates {
  double latitude = 0, longitude = 0;
};
std::optional<Coordinates> ParseCoordinates(std::string_view text);

// "de", "fr", "it", "es" for the languages the translator serves; empty for the others, which
// are fetched untranslated.
std::string_view TranslatorLetters(int language);

}  // namespace skycast
