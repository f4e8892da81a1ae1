/*
 * Searches and rewrites on page text. The three cutters return views into the text they are given,
 * ReplaceAll and ReplaceFirstNoCase build or edit copies, and FahrenheitToCelsius converts whole
 * degrees with integer arithmetic.
 */
#include "page_text.h"

#include <cstdint>

#include "core/text.h"

namespace skycast {

std::string_view TextFrom(std::string_view text, std::string_view marker, std::size_t skip) {
  const std::size_t p = text.find(marker);
  // A missing marker gives the empty view at the text's end, not the whole text. Comparing skip
  // with what follows the marker keeps p + skip inside the text.
  if (p == text.npos || skip > text.size() - p) return text.substr(text.size());
  return text.substr(p + skip);
}

std::string_view TextBefore(std::string_view text, std::string_view stop) {
  const std::size_t p = text.find(stop);
  return p == text.npos ? std::string_view() : text.substr(0, p);
}

std::string_view TextAfter(std::string_view text, std::string_view stop) {
  const std::size_t p = text.find(stop);
  return p == text.npos ? std::string_view() : text.substr(p + stop.size());
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  // An empty pattern would match at every position without advancing, so the text is copied as it
  // is.
  if (from.empty()) return std::string(text);
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t p; (p = text.find(from, start)) != text.npos; start = p + from.size()) {
    out.append(text.substr(start, p - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

bool ReplaceFirstNoCase(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty() || from.size() > text.size()) return false;
  for (std::size_t i = 0; i + from.size() <= text.size(); ++i) {
    if (quarnel::EqualsNoCase(std::string_view(text).substr(i, from.size()), from)) {
      text.replace(i, from.size(), to);
      return true;
    }
  }
  return false;
}

std::optional<std::string> FahrenheitToCelsius(std::string_view fahrenheit) {
  const auto f = quarnel::ParseInt(fahrenheit);
  if (!f) return std::nullopt;
  const std::int64_t num = (std::int64_t(*f) - 32) * 5;
  // Nearest integer of num / 9, rounding away from the middle on both sides of zero.
  const std::int64_t c = num >= 0 ? (num + 4) / 9 : -((-num + 4) / 9);
  return std::to_string(c);
}

}  // namespace skycast
