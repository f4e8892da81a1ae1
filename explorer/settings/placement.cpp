/*
 * Makes stored window placement and pane sizes usable. FitPlacement limits the size to between the
 * minimum and the work area and bounds the coordinates; only a rectangle that touches no monitor
 * is pulled into the work area. FitPlacementOnScreen uses the work area of the monitor nearest the
 * rectangle, falls back to the primary screen size, and passes the system's monitor test.
 */
#include "settings/placement.h"

#include <algorithm>

namespace tolva {

TPlacement FitPlacement(TPlacement p, const RECT& work, bool (*on_a_monitor)(const RECT&)) {
  // Raising the work size to at least the minimum keeps std::clamp's upper bound from falling
  // below its lower one.
  const int work_w = std::max(int(work.right - work.left), kMinWindowWidth);
  const int work_h = std::max(int(work.bottom - work.top), kMinWindowHeight);
  p.width = std::clamp(p.width, kMinWindowWidth, work_w);
  p.height = std::clamp(p.height, kMinWindowHeight, work_h);
  // Far-out coordinates would overflow the right and bottom edges.
  p.left = std::clamp(p.left, -1000000, 1000000);
  p.top = std::clamp(p.top, -1000000, 1000000);
  const RECT r{p.left, p.top, p.left + p.width, p.top + p.height};
  if (!on_a_monitor(r)) {
    // Off every monitor, the window moves inside the work area: -20000, 30000 at 719 by 463 in a
    // 1024 by 740 area gives left 0 (range 0..305) and top 277 (range 0..277).
    p.left = std::clamp(p.left, int(work.left), int(work.left) + work_w - p.width);
    p.top = std::clamp(p.top, int(work.top), int(work.top) + work_h - p.height);
  }
  return p;
}

namespace {
bool TouchesAMonitor(const RECT& r) { return MonitorFromRect(&r, MONITOR_DEFAULTTONULL) != nullptr; }
}  // namespace

TPlacement FitPlacementOnScreen(TPlacement p) {
  const int left = std::clamp(p.left, -1000000, 1000000), top = std::clamp(p.top, -1000000, 1000000);
  const RECT r{left, top, left + std::clamp(p.width, 1, 1000000), top + std::clamp(p.height, 1, 1000000)};
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  return FitPlacement(p, work, &TouchesAMonitor);
}

// The upper bound never drops below `lo`: (5000, 30, 719, 60) gives 659, and (100, 30, 50, 60)
// gives 30.
int ClampPane(int value, int lo, int whole, int keep) { return std::clamp(value, lo, std::max(lo, whole - keep)); }

}  // namespace tolva
