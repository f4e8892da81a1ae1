/*
 * Holds the remote's window-free rules. It clamps stored settings into their ranges, keeps the
 * constant table of twenty hot-key settings with the command each sends, and computes the bar
 * geometry for a title budget W. It also maps slider presses to values and builds hot-key texts.
 * None of these functions keeps state between calls.
 */
#include "deck_logic.h"

#include <algorithm>
#include <cmath>

#include "core/hotkey_text.h"

namespace ampdeck {

// For example, a stored width of 500 reads as 200 and 5 reads as 20.
int ClampWidth(int width) { return std::clamp(width, 20, 200); }
int ClampScrollSpeed(int speed) { return std::clamp(speed, 1, 6); }
bool UiStyleOne(const std::string& stored) { return stored == "1"; }

// Every double quote is dropped, wherever it stands in the text, not only at the ends.
std::string WinampFile(const std::string& stored) {
  std::string out;
  for (char c : stored)
    if (c != '"') out += c;
  return out;
}

const std::array<HotKeyAction, 20> kHotKeys{{
    {"HKPREVTRACK", 40044, false},   {"HKPLAY", 40045, false},       {"HKPAUSE", 40046, false},
    {"HKSTOP", 40047, false},        {"HKNEXTTRACK", 40048, false},  {"HKOPENFILE", 40029, true},
    {"HKCLOSEWINAMP", 40001, false}, {"HKTCONFIG", 40012, true},     {"HKTEQ", 40036, true},
    {"HKTPLAYLISTED", 40040, true},  {"HKTMWINDOW", 40258, true},    {"HKTREPEAT", 40022, false},
    {"HKTSHUFFLE", 40023, false},    {"HKVOLUP", 40058, false},      {"HKVOLDOWN", 40059, false},
    {"HKF5SECS", 40148, false},      {"HKR5SECS", 40144, false},     {"HKJUMPTOTIME", 40193, true},
    {"HKJUMPTOFILE", 40194, true},   {"HKTOGGLEPL", 0, false},
}};

// For W = 100: the window is 203 wide, the buttons stand edge to edge over x 1..69, the title
// panel spans 73..153 and the time panel 157..198. The progress bar spans 73..198, ending with the
// time panel, and the marquee spans 76..149 inside the title.
DeckLayout LayoutFor(int W) {
  DeckLayout l{};
  l.window_width = W + 103;
  for (int i = 0; i < 4; ++i) l.buttons[i] = RECT{1 + 17 * i, 13, 1 + 17 * i + 17, 13 + 14};
  l.volume_panel = RECT{2, 4, 2 + 65, 4 + 4};
  l.title_panel = RECT{73, 3, 73 + (W - 20), 3 + 14};
  l.time_panel = RECT{l.title_panel.right + 4, 3, l.title_panel.right + 4 + 41, 3 + 14};
  l.progress_panel = RECT{73, 13 + 14 - 6, 73 + W + 25, 13 + 14 - 6 + 5};
  l.marquee = RECT{l.title_panel.left + 3, 3, l.title_panel.left + 3 + (W - 27), 3 + 14};
  l.launch = RECT{3, 2, 3 + 23, 2 + 23};
  return l;
}

// For x = 50 in a panel 200 wide over 0..100, f = 0.25 and the value is 25. Presses beyond either
// edge clamp to the ends, and a zero width or an empty range answers minimum.
int SliderValueAt(int x, int width, int minimum, int maximum) {
  if (width <= 0 || maximum <= minimum) return minimum;
  const double f = std::clamp(double(x) / double(width), 0.0, 1.0);
  return minimum + int(std::lround(f * (maximum - minimum)));
}

std::string RecordHotKeyText(bool ctrl, bool alt, bool shift, bool win, unsigned vk) {
  // VK_LSHIFT through VK_RMENU are the left and right Shift, Ctrl and Alt codes, so a
  // side-specific modifier alone is rejected as well.
  const bool modifier_key = vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_LWIN || vk == VK_RWIN ||
                            (vk >= VK_LSHIFT && vk <= VK_RMENU);
  // Codes above 0xFF are refused here, so the uint8_t cast below never truncates.
  if (modifier_key || !(ctrl || alt || shift || win) || vk == 0 || vk > 0xFF) return {};
  quarnel::HotKey hk;
  hk.ctrl = ctrl, hk.alt = alt, hk.shift = shift, hk.win = win, hk.key = std::uint8_t(vk);
  return quarnel::HotKeyToText(hk);
}

}  // namespace ampdeck
