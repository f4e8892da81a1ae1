#pragma once
// Cutting values out of weather pages. Everything here works on views into the page: a field is
// found by searching for its marker and is handed back as a view, so parsing a page of megabytes
// never copies the rest of the page behind a marker.
#include <optional>
#include <string>
#include <string_view>

namespace skycast {

// The text starting `skip` characters after the start of the first `marker`; empty when the
// marker does not occur or the skip runs past the end. (A missing marker never yields a stray
// piece of the page.)
std::string_view TextFrom(std::string_view text, std::string_view marker, std::size_t skip);
// The characters before the first `stop`; empty when `stop` does not occur.
std::string_view TextBefore(std::string_view text, std::string_view stop);
// The text after the first `stop`; empty when `stop` does not occur.
std::string_view TextAfter(std::string_view text, std::string_view stop);
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }

// Replaces every occurrence, scanning left to right over the original text.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Replaces the first occurrence of `from` found without regard to ASCII case; answers whether
// one was found.
bool ReplaceFirstNoCase(std::string& text, std::string_view from, std::string_view to);

// Whole degrees Fahrenheit as whole degrees Celsius, rounded to the nearest (a ninth is never a
// half); nullopt when the text is not a whole number that fits 32 bits.
std::optional<std::string> FahrenheitToCelsius(std::string_view fahrenheit);

}  // namespace skycast
