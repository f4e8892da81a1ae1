/*
 * Checks that protected text round-trips, hides the plain text, passes unmarked text through and
 * turns any damaged stored value into an empty string.
 */
#include "core/protected_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quarnel {
namespace {

TEST(ProtectedText, RoundTripsWithoutThePlainTextInTheStoredValue) {
  // Covers non-ASCII bytes, a long value and an embedded zero byte, which survive because the
  // blobs carry explicit lengths.
  for (const std::string& plain : {std::string("secret"), std::string("p\xE5ss w\xF8rd with spaces"), std::string(300, 'x'),
                                   std::string("a\0b", 3)}) {
    const std::string stored = ProtectText(plain);
    EXPECT_TRUE(IsProtectedText(stored));
    EXPECT_EQ(stored.find(plain), std::string::npos);
    EXPECT_EQ(UnprotectText(stored), plain);
  }
  EXPECT_NE(ProtectText("secret"), ProtectText("other!"));
}

TEST(ProtectedText, APlainValueFromBeforeReadsAsItselfAndIsMarkedForSavingAgain) {
  EXPECT_EQ(UnprotectText("hunter2"), "hunter2");
  EXPECT_FALSE(IsProtectedText("hunter2"));
  EXPECT_EQ(UnprotectText(""), "");
  EXPECT_EQ(ProtectText(""), "");
}

TEST(ProtectedText, ADamagedProtectedValueReadsAsEmpty) {
  std::string stored = ProtectText("secret");
  std::string flipped = stored;
  char& c = flipped[flipped.size() - 20];  // in the sealed part, past the header
  c = c == '0' ? '1' : '0';
  // Each case damages the stored text in a different way: a flipped digit, a dropped byte, an odd
  // digit count, non-hex digits and the marker alone.
  for (const std::string& bad : {flipped, stored.substr(0, stored.size() - 2), stored + "0",
                                 std::string(kProtectedTextMarker) + "zz", std::string(kProtectedTextMarker)})
    EXPECT_EQ(UnprotectText(bad), "") << bad;
}

}  // namespace
}  // namespace quarnel
