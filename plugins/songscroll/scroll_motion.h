#pragma once
// How the song scroller moves its two title copies: the entry of a new title, the ticker that
// runs a long title round, the bounce that swings it to and fro, and the slide of a title that
// fits. Pure state, stepped by the window's timers, so each motion is checked without a window.
#include <string>

namespace songscroll {

enum ScrollStyle : int { kBounce = 0, kTicker = 1 };

struct TitleCopy {
  std::string text;
  int width = 0;  // pixels of the text in the title font
  int left = 0;
  bool visible = true;
};

struct ScrollState {
  int window_width = 0;  // W
  int style = kTicker;   // S
  int prev_style = kBounce;
  bool moving_left = true;  // D
  bool second_moves = false;  // the second copy swings along in bounce style
  bool bevel_visible = false;
  TitleCopy label1, label2;

  // Step 3: a title different from the one shown arrives.
  void NewTitle(const std::string& title, int title_width);
  // Steps 5 to 8: one step of the motion.
  void Step();
  // Nothing would move on the next step: the motion timer may rest.
  bool Settled() const;
};

// Settings as read: out-of-range values come back to their ranges or defaults.
int ClampWidth(int width);            // 10 ... 600
int ClampFontSize(int points);        // 4 ... 10
int ScrollPeriod(int stored);         // 0 ... 99, otherwise 20
std::string FontName(const std::string& stored);  // empty: "Small Fonts"

}  // namespace songscroll
