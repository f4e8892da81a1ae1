/*
 * Converts colours and booleans to and from the texts the settings hold: named or "$"-hex
 * literals, "RRGGBB" hex, dash-joined decimal, and "-1"/"0" flags. Every reader gives an empty
 * optional instead of guessing, and every digit run goes through one bounded helper that rejects
 * empty input, over-long input and any character outside its base.
 */
#include "core/color_text.h"

#include <array>
#include <cstdio>

#include "core/text.h"

namespace quarnel {
namespace {

struct NamedColor {
  const char* name;
  Color value;
};

// Values are in 0x00BBGGRR order, so clRed sits in the low byte (0x0000FF) and clBlue in the high
// one (0xFF0000).
constexpr std::array<NamedColor, 16> kStandardColors{{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
}};

// The length cap keeps the result within 32 bits: eight hex digits reach at most 0xFFFFFFFF and
// three decimal ones at most 999, so the multiply never wraps; "FF" in base 16 gives 15*16+15 =
// 255.
std::optional<std::uint32_t> ParseUnsigned(std::string_view digits, int base, std::size_t max_len) {
  if (digits.empty() || digits.size() > max_len) return std::nullopt;
  std::uint32_t value = 0;
  for (char ch : digits) {
    int d = HexDigitValue(ch);
    if (d < 0 || d >= base) return std::nullopt;
    value = value * std::uint32_t(base) + std::uint32_t(d);
  }
  return value;
}

}  // namespace

std::string ColorToLiteral(Color c) {
  for (const auto& nc : kStandardColors)
    if (nc.value == c) return nc.name;
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", unsigned(c));
  return buf;
}

std::optional<Color> LiteralToColor(std::string_view text) {
  for (const auto& nc : kStandardColors)
    if (EqualsNoCase(text, nc.name)) return nc.value;
  if (text.size() >= 2 && text[0] == '$') return ParseUnsigned(text.substr(1), 16, 8);
  return std::nullopt;
}

std::string ColorToHexText(Color c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

std::optional<Color> HexTextToColor(std::string_view text) {
  if (!text.empty() && (text[0] == '#' || text[0] == '$')) text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  auto rgb = ParseUnsigned(text, 16, 6);
  if (!rgb) return std::nullopt;
  // The text reads red first, so "123456" gives red 0x12, green 0x34, blue 0x56, stored as
  // 0x563412.
  return MakeColor(std::uint8_t(*rgb >> 16), std::uint8_t(*rgb >> 8), std::uint8_t(*rgb));
}

std::string ColorToRgbText(Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u-%u-%u", RedOf(c), GreenOf(c), BlueOf(c));
  return buf;
}

std::optional<Color> RgbTextToColor(std::string_view text) {
  std::array<std::uint8_t, 3> parts{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The first two parts end at the next dash and the last takes the whole rest, so "1-2-3-4"
    // fails on "3-4" and "1--3" fails on its empty middle part.
    std::size_t dash = i + 1 < parts.size() ? text.find('-') : text.size();
    if (dash == std::string_view::npos) return std::nullopt;
    auto v = ParseUnsigned(text.substr(0, dash), 10, 3);
    if (!v || *v > 255) return std::nullopt;
    parts[i] = std::uint8_t(*v);
    text.remove_prefix(dash == text.size() ? dash : dash + 1);
  }
  return MakeColor(parts[0], parts[1], parts[2]);
}

std::string BoolToText(bool b) { return b ? "-1" : "0"; }

std::optional<bool> TextToBool(std::string_view text) {
  auto n = ParseInt(text);
  if (!n) return std::nullopt;
  return *n != 0;
}

}  // namespace quarnel
