#pragma once
// Where the list window and its parts go, as numbers only.
#include <optional>

namespace pinger {

inline constexpr int kTableWidth = 129;
inline constexpr int kRowHeight = 16;
inline constexpr int kListPanelHeight = 153;

struct TableLayout {
  int list_height;     // the list box
  int upper_height;    // the upper panel
  int buttons_top;     // "Add" and "Ping"
  int strip_top;       // the strip that shows or hides the list panel
  int mode_top;        // "Online Mode"
  int panel_top;       // the list panel, right below the upper panel
  int window_height;
};
TableLayout LayoutFor(int rows, bool list_panel_shown);

struct Point {
  int x, y;
  bool operator==(const Point&) const = default;
};
// The list window's top-left corner for a bar window whose top-left is at `bar` on a work area
// `work_width` wide: below the bar near the top of the screen, above it otherwise; centred under
// the bar unless that would cross the left or right edge.
Point PlaceBeside(Point bar, int bar_width, int width, int height, int work_width);

// Half of a width, to the nearest integer, halves to the even neighbour.
int RoundHalf(int value);

// The progress bar's filled height after the host shown in row `row` (-1: not shown) of `rows`
// rows in a list box `height` pixels high; nothing when no row is shown, which leaves the bar.
std::optional<int> ProgressFill(int height, int rows, int row);

// The animation: the next height of a growing window, and whether it has reached its size.
struct GrowStep {
  int height;
  bool done;
};
inline constexpr int kGrowStep = 25;
GrowStep Grow(int current, int target);

}  // namespace pinger
