/*
 * Builds the request addresses for the portal, the translator and the public forecast service, and
 * checks the base addresses and coordinates the user types. Each base is trimmed before a fixed
 * path is appended. Values from settings that enter a path or query are percent-encoded, so a page
 * address travels whole inside the translator's query. Coordinates are accepted only as plain
 * decimal degrees within range.
 */
#include "weather_urls.h"

#include <charconv>
#include <cstdio>

#include "core/text.h"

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
      // Each byte splits into two hex digits: a space (0x20) becomes "%20", a "?" (0x3F) becomes
      // "%3F".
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

bool IsWebAddress(std::string_view address) {
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F) return false;
  std::size_t skip = 0;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (address.size() >= scheme.size() && quarnel::EqualsNoCase(address.substr(0, scheme.size()), scheme))
      skip = scheme.size();
  }
  if (!skip) return false;
  const std::string_view rest = address.substr(skip);
  const std::size_t host_end = rest.find_first_of("/?#");
  std::string_view host = rest.substr(0, host_end);
  if (const std::size_t at = host.rfind('@'); at != host.npos) host.remove_prefix(at + 1);
  return !host.empty() && host.front() != ':';
}

std::string GeocodingUrl(std::string_view geocoding_base, std::string_view place, std::string_view language_letters) {
  return TrimBase(geocoding_base) + "/v1/search?name=" + PercentEncode(place) + "&count=1&language=" +
         std::string(language_letters) + "&format=json";
}

std::string ForecastUrl(std::string_view forecast_base, double latitude, double longitude, int days) {
  char point[80];
  // Four decimals are written, e.g. latitude 52.52 as "latitude=52.5200".
  std::snprintf(point, sizeof point, "latitude=%.4f&longitude=%.4f", latitude, longitude);
  return TrimBase(forecast_base) + "/v1/forecast?" + point +
         "&current=temperature_2m,relative_humidity_2m,dew_point_2m,pressure_msl,weather_code,wind_speed_10m,"
         "wind_direction_10m,wind_gusts_10m,is_day"
         "&daily=weather_code,temperature_2m_max,temperature_2m_min&timezone=auto&forecast_days=" +
         std::to_string(days);
}

std::string_view PlaceLanguageLetters(int language) {
  static constexpr std::string_view kLetters[] = {"en", "de", "fr", "is", "it", "es", "sv", "fi"};
  // Any language outside the table falls back to "en".
  return language >= 0 && language < int(std::size(kLetters)) ? kLetters[language] : kLetters[0];
}

namespace {
std::optional<double> Degrees(std::string_view text, double limit) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // One leading "+" is allowed; a misplaced "-" or "." passes the character check but fails the
  // end check, as "1-2" parses only "1".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Plain decimal degrees only: no exponents, no "inf" or "nan".
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Out-of-range values fail: "91,0" gives latitude 91 above the limit 90, so ParseCoordinates
  // returns nullopt.
  if (error != std::errc() || end != text.data() + text.size() || value < -limit || value > limit)
    return std::nullopt;
  return value;
}
}  // namespace

std::optional<Coordinates> ParseCoordinates(std::string_view text) {
  const std::size_t comma = text.find(',');
  // The split is at the first comma; a second comma stays in the longitude text, which the
  // character check refuses.
  if (comma == text.npos) return std::nullopt;
  const auto latitude = Degrees(text.substr(0, comma), 90), longitude = Degrees(text.substr(comma + 1), 180);
  if (!latitude || !longitude) return std::nullopt;
  return Coordinates{*latitude, *longitude};
}

std::string_view TranslatorLetters(int language) {
  // Languages 0, 3, 6 and 7 get empty letters, so their pages are fetched untranslated.
  switch (language) {
    case 1: return "de";
    case 2: return "fr";
    case 4: return "it";
    case 5: return "es";
    default: return {};
  }
}

}  // namespace skycast
