#include "core/hotkey_text.h"

#include <array>

namespace quarnel {
namespace {

struct Modifier {
  std::string_view word;
  bool HotKey::*flag;
};

constexpr std::array<Modifier, 4> kModifiers{{
    {"Ctrl + ", &HotKey::ctrl},
    {"Alt + ", &HotKey::alt},
    {"Shift + ", &HotKey::shift},
    {"Win + ", &HotKey::win},
}};

}  // namespace

std::string HotKeyToText(const HotKey& hk) {
  std::string text;
  for (const auto& m : kModifiers)
    if (hk.*m.flag) text += m.word;
  if (hk.key) text += char(hk.key);
  return text;
}

std::optional<HotKey> TextToHotKey(std::string_view text) {
  HotKey hk;
  for (const auto& m : kModifiers) {
    // The key character itself may look like the start of a word, so only strip a word
    // when something is left behind it.
    if (text.size() > m.word.size() && text.starts_with(m.word)) {
      hk.*m.flag = true;
      text.remove_prefix(m.word.size());
    }
  }
  if (text.size() != 1 || text[0] == '\0') return std::nullopt;
  hk.key = std::uint8_t(text[0]);
  return hk;
}

}  // namespace quarnel
