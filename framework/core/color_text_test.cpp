/*
 * Checks each colour and boolean text conversion in both directions with table-driven cases,
 * pairing every writer with its reader and feeding each reader texts it must reject. Expected
 * colours are 0x00BBGGRR values, so MakeColor(18, 52, 86) is 0x563412.
 */
#include "core/color_text.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

// The sixteen names are repeated here apart from the source table, so a changed entry in either
// breaks the round trip.
TEST(ColorLiteral, SixteenStandardNamesBothWays) {
  const struct { const char* name; Color value; } names[] = {
      {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
      {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
      {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
      {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
  };
  for (const auto& n : names) {
    EXPECT_EQ(ColorToLiteral(n.value), n.name);
    EXPECT_EQ(LiteralToColor(n.name), n.value) << n.name;
  }
}

TEST(ColorLiteral, OtherColoursAreDollarAndEightUpperHexDigits) {
  // 18, 52 and 86 are 0x12, 0x34 and 0x56; stored blue first that is 0x00563412, written with all
  // eight digits.
  EXPECT_EQ(ColorToLiteral(MakeColor(18, 52, 86)), "$00563412");
  EXPECT_EQ(ColorToLiteral(0x00ABCDEF), "$00ABCDEF");
  EXPECT_EQ(ColorToLiteral(0x00000001), "$00000001");
}

TEST(ColorLiteral, ReadingTable) {
  // Names match in any case but must match exactly; "$" needs one to eight hex digits, so "$"
  // alone, nine digits, a "G", a sign, a missing "$" and a leading space all fail.
  const struct { const char* text; std::optional<Color> expected; } cases[] = {
      {"clwhite", 0xFFFFFF},     {"CLRED", 0x0000FF},      {"$00563412", 0x563412},
      {"$00abcdef", 0xABCDEF},   {"$FF", 0xFF},            {"$FFFFFFFF", 0xFFFFFFFF},
      {"", std::nullopt},        {"$", std::nullopt},      {"$123456789", std::nullopt},
      {"$12G4", std::nullopt},   {"clWhitey", std::nullopt}, {"White", std::nullopt},
      {"00563412", std::nullopt}, {" clRed", std::nullopt}, {"$-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LiteralToColor(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ColorHexText, RedGreenBlueUpperCase) {
  EXPECT_EQ(ColorToHexText(MakeColor(0xFF, 0xFF, 0xFF)), "FFFFFF");
  // The hex text runs red-green-blue, the reverse of the stored byte order, which gives "123456"
  // here.
  EXPECT_EQ(ColorToHexText(MakeColor(18, 52, 86)), "123456");
  EXPECT_EQ(ColorToHexText(MakeColor(0xAB, 0x0C, 0x01)), "AB0C01");
  const struct { const char* text; std::optional<Color> expected; } cases[] = {
      {"123456", MakeColor(0x12, 0x34, 0x56)}, {"#ab0c01", MakeColor(0xAB, 0x0C, 0x01)},
      {"$FFFFFF", 0xFFFFFF}, {"12345", std::nullopt}, {"1234567", std::nullopt},
      {"12345G", std::nullopt}, {"", std::nullopt}, {"#", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(HexTextToColor(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ColorRgbText, DecimalJoinedByDash) {
  EXPECT_EQ(ColorToRgbText(MakeColor(18, 52, 86)), "18-52-86");
  EXPECT_EQ(ColorToRgbText(0), "0-0-0");
  EXPECT_EQ(ColorToRgbText(0xFFFFFF), "255-255-255");
  // Each part must be one to three decimal digits no greater than 255; "-1-2-3" fails because its
  // first part is empty.
  const struct { const char* text; std::optional<Color> expected; } cases[] = {
      {"18-52-86", MakeColor(18, 52, 86)}, {"0-0-0", 0u}, {"255-255-255", 0xFFFFFFu},
      {"256-0-0", std::nullopt}, {"1-2", std::nullopt}, {"1-2-3-4", std::nullopt},
      {"1--3", std::nullopt}, {"a-b-c", std::nullopt}, {"", std::nullopt}, {"-1-2-3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RgbTextToColor(c.text), c.expected) << '"' << c.text << '"';
}

TEST(BooleanText, MinusOneAndZero) {
  EXPECT_EQ(BoolToText(true), "-1");
  EXPECT_EQ(BoolToText(false), "0");
  // "1" reads as true just as "-1" does; non-numbers and "99999999999" give no value because
  // ParseInt gives none for them.
  const struct { const char* text; std::optional<bool> expected; } cases[] = {
      {"-1", true}, {"0", false}, {"1", true}, {"", std::nullopt},
      {"true", std::nullopt}, {"-", std::nullopt}, {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToBool(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace quarnel
