#pragma once
// Keys typed for real: through SendInput into the X server and back as the focused window's
// messages, as a user's keys arrive (the hooks and the loop see them on the way).
#include <windows.h>

#include <initializer_list>
#include <vector>

namespace quarnel::testing {

// Presses the keys in order and lets them go in reverse order: the modifiers first, the key last.
inline void PressChord(const std::vector<WORD>& keys) {
  std::vector<INPUT> in;
  auto add = [&](WORD vk, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  for (WORD k : keys) add(k, false);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) add(*it, true);
  SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

// Presses `key` while holding `mods` (VK_SHIFT, VK_CONTROL, VK_MENU), then lets all go.
inline void PressKey(WORD key, std::initializer_list<WORD> mods = {}) {
  std::vector<WORD> keys(mods);
  keys.push_back(key);
  PressChord(keys);
}

}  // namespace quarnel::testing
