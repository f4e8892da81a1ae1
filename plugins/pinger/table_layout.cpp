/*
 * Turns a row count and panel state into pixel positions for the list window, places it beside a
 * bar window, and computes a progress fill and a grow-animation step. All rounding of halves goes
 * through RoundDiv.
 */
#include "table_layout.h"

#include <cstdint>

namespace pinger {

namespace {

// a / b to the nearest integer, halves to the even neighbour (b > 0, a >= 0).
std::int64_t RoundDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b, r = a % b;
  // Rounds up when the remainder is over half, or is exactly half with an odd quotient: 5/2 gives
  // 2 and 7/2 gives 4.
  if (2 * r > b || (2 * r == b && (q & 1))) ++q;
  return q;
}

}  // namespace

TableLayout LayoutFor(int rows, bool list_panel_shown) {
  TableLayout l{};
  // With 3 rows: list 50, upper panel 101, buttons at 67, strip at 88, and a window of 254 with
  // the list panel shown.
  l.list_height = kRowHeight * rows + 2;
  l.upper_height = kRowHeight * rows + 53;
  l.buttons_top = l.list_height + 17;
  l.strip_top = l.list_height + 38;
  l.mode_top = 8;
  l.panel_top = l.upper_height;
  l.window_height = l.upper_height + (list_panel_shown ? kListPanelHeight : 0);
  return l;
}

int RoundHalf(int value) {
  if (value < 0) return -RoundHalf(-value);
  return int(RoundDiv(value, 2));
}

Point PlaceBeside(Point bar, int bar_width, int width, int height, int work_width) {
  Point p{};
  p.y = bar.y <= 128 ? bar.y + 32 : bar.y - height;
  // P.x + w/2 > W and P.x - w/2 >= 0, kept in whole numbers.
  if (2 * bar.x + width > 2 * work_width)
    p.x = bar.x + bar_width - width;
  else if (2 * bar.x - width >= 0)
    p.x = bar.x + RoundHalf(bar_width) - RoundHalf(width);
  else
    p.x = bar.x;
  return p;
}

std::optional<int> ProgressFill(int height, int rows, int row) {
  if (rows <= 0) return std::nullopt;
  if (height <= 0 || row < -1) return 0;
  // The product is widened to 64 bits before dividing; 50 pixels, 3 rows and row 0 give 50/3,
  // rounded to 17.
  return int(RoundDiv(std::int64_t(height) * (row + 1), rows));
}

GrowStep Grow(int current, int target) {
  const int next = current + kGrowStep;
  if (next >= target) return {target, true};
  return {next, false};
}

}  // namespace pinger
