#pragma once
// Hot keys as the settings store them: modifier words in a fixed order, then one character whose
// code is the virtual-key code ("Ctrl + Alt + Z"; F1 is stored as the character 0x70).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quarnel {

struct HotKey {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool win = false;
  std::uint8_t key = 0;  // virtual-key code
  bool operator==(const HotKey&) const = default;
};

std::string HotKeyToText(const HotKey& hk);
// Modifier words, each at most once and in their order, then exactly one key character.
// Empty text, "none", a missing key or anything unexpected gives no value.
std::optional<HotKey> TextToHotKey(std::string_view text);

}  // namespace quarnel
