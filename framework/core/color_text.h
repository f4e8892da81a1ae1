#pragma once
// The shell's colour texts. Colours are 0x00BBGGRR, as the platform stores them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

using Color = std::uint32_t;

constexpr Color MakeColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Color(r) | (Color(g) << 8) | (Color(b) << 16);
}
constexpr std::uint8_t RedOf(Color c) { return std::uint8_t(c); }
constexpr std::uint8_t GreenOf(Color c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t BlueOf(Color c) { return std::uint8_t(c >> 16); }

// "clWhite" for one of the sixteen standard colours, otherwise "$" and eight upper-case hex
// digits of the 0x00BBGGRR value.
std::string ColorToLiteral(Color c);
// Reads a literal back: a standard name in any letter case, or "$" and one to eight hex digits.
// Anything else (empty, unknown name, stray characters, overflow) gives no value.
std::optional<Color> LiteralToColor(std::string_view text);

// Red, green and blue as two upper-case hex digits each: "563412"-style "RRGGBB".
std::string ColorToHexText(Color c);
// Exactly six hex digits, either case, optionally behind "#" or "$".
std::optional<Color> HexTextToColor(std::string_view text);

// Red, green and blue in decimal joined by "-": "18-52-86".
std::string ColorToRgbText(Color c);
// Three decimal numbers 0..255 joined by "-".
std::optional<Color> RgbTextToColor(std::string_view text);

// Settings hold booleans as "-1" (true) and "0" (false).
std::string BoolToText(bool b);
// "-1" and "0" only; other whole numbers count as true when not zero, as the store reads them.
std::optional<bool> TextToBool(std::string_view text);

}  // namespace quarnel
