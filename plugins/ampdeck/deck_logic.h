#pragma once
// The remote's rules without windows: settings as read, the twenty hot keys, the layout for a
// title budget W, what a press on a slider means, and the hot-key texts the settings window
// records.
#include <windows.h>

#include <array>
#include <string>

namespace ampdeck {

// Settings as read: out-of-range values come back to their ranges.
int ClampWidth(int width);        // "Width" 20 ... 200
int ClampScrollSpeed(int speed);  // "ScrollSpeed" 1 ... 6
bool UiStyleOne(const std::string& stored);  // "uistyle": only "1" is style 1
// "winampfile": the double quotes a pasted path brings are removed.
std::string WinampFile(const std::string& stored);

// One of the twenty hot keys: its setting, the player command (0: the playlist window) and
// whether the player is restored first.
struct HotKeyAction {
  const char* setting;
  int command;
  bool restore_first;
};
extern const std::array<HotKeyAction, 20> kHotKeys;

// The bar window's geometry for title budget W while the player runs.
struct DeckLayout {
  int window_width;
  RECT buttons[4];
  RECT volume_panel, title_panel, time_panel, progress_panel;
  RECT marquee;   // inside the title panel, in window co-ordinates
  RECT launch;    // the launcher state's picture
};
DeckLayout LayoutFor(int W);
inline constexpr int kLauncherWidth = 31;
inline constexpr int kDeckHeight = 29;

// The value a slider takes for a press at `x` pixels into a panel `width` wide: the thumb's
// centre covers the panel from edge to edge.
int SliderValueAt(int x, int width, int minimum, int maximum);

// What a hot-key edit shows for a key pressed with these modifiers: empty without a modifier
// or for a modifier key alone.
std::string RecordHotKeyText(bool ctrl, bool alt, bool shift, bool win, unsigned vk);

}  // namespace ampdeck
