/*
 * Checks that hot keys write and read back as the same text; that misordered, repeated, lower-case
 * or unspaced modifier words give no value; and that a bare key reads back.
 */
#include "core/hotkey_text.h"

#include <gtest/gtest.h>

namespace quarnel {
namespace {

TEST(HotKeyText, ModifierWordsInOrderThenKeyCharacter) {
  const struct { HotKey hk; const char* text; } cases[] = {
      {{true, true, false, false, 'Z'}, "Ctrl + Alt + Z"},
      {{true, true, true, true, 'Q'}, "Ctrl + Alt + Shift + Win + Q"},
      {{false, false, true, false, '1'}, "Shift + 1"},
      {{false, false, false, true, 0x70 /* F1 */}, "Win + p"},
      {{true, false, false, false, ' '}, "Ctrl +  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HotKeyToText(c.hk), c.text);
    EXPECT_EQ(TextToHotKey(c.text), c.hk) << c.text;
  }
}

TEST(HotKeyText, MalformedTextGivesNoHotKey) {
  // "Ctrl + " fails because a word is stripped only when a character follows it, which leaves
  // seven characters rather than one.
  for (const char* text : {"", "none", "Ctrl + ", "Ctrl + AB", "Alt + Ctrl + Z", "Ctrl+Z",
                           "Ctrl + Ctrl + Z", "ctrl + Z"}) {
    EXPECT_FALSE(TextToHotKey(text).has_value()) << '"' << text << '"';
  }
}

TEST(HotKeyText, BareKeyReadsBackWithoutModifiers) {
  EXPECT_EQ(TextToHotKey("A"), (HotKey{false, false, false, false, 'A'}));
  // A key character that happens to be "C" is not mistaken for the start of "Ctrl + ".
  EXPECT_EQ(TextToHotKey("Alt + C"), (HotKey{false, true, false, false, 'C'}));
}

}  // namespace
}  // namespace quarnel
