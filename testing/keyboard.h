#pragma once
// Keys typed for real: through SendInput into the X server and back as the focused window's
// messages, as a user's keys arrive (the hooks and the loop see them on the way).
#include <windows.h>

#include <initializer_list>
#include <vector>

namespace quarnel::testing {

// Presses `key` while holding `mods` (VK_SHIFT, VK_CONTROL, VK_MENU), then lets all go.
inline void PressKey(WORD key, std::initializer_list<WORD> mods = {}) {
  std::vector<INPUT> in;
  auto add = [&](WORD vk, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  for (WORD m : mods) add(m, false);
  add(key, false);
  add(key, true);
  for (auto it = std::rbegin(mods); it != std::rend(mods); ++it) add(*it, true);
  SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

}  // namespace quarnel::testing
