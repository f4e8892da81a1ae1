#pragma once
// Stored window placement and pane sizes made safe to apply: values from an older screen, a
// hand-edited store or a broken write must not put the window or a pane out of reach.
#include <windows.h>

namespace tolva {

struct TPlacement {
  int left = 0, top = 0, width = 0, height = 0;
};

// The smallest window the explorer's bars and panes still fit in.
inline constexpr int kMinWindowWidth = 240, kMinWindowHeight = 160;

// Width and height are kept between the minimum and the size of the nearest monitor's work
// area; a window that then lies on no monitor at all moves into the nearest work area.
// `nearest_work` is that work area, `on_a_monitor` whether the rectangle touches any monitor
// (the caller asks the system; tests pass their own).
TPlacement FitPlacement(TPlacement p, const RECT& nearest_work, bool (*on_a_monitor)(const RECT&));
// The same against the monitors of this machine.
TPlacement FitPlacementOnScreen(TPlacement p);

// A pane width or height kept within its window: at least `lo`, at most `whole - keep` (but
// never below `lo`).
int ClampPane(int value, int lo, int whole, int keep);

}  // namespace tolva
