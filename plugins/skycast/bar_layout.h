#pragma once
// The bar window's width from its widest line: room for the icon and the text, the icon alone,
// or the text alone; never wider than the bar gives a plug-in.
#include <algorithm>

namespace skycast {

inline constexpr int kMaxBarWidth = 300;

constexpr int BarWidth(int widest_line, bool use_icons, bool show_text) {
  const int w = use_icons ? (show_text ? widest_line + 36 : 34) : widest_line + 4;
  return std::min(w, kMaxBarWidth);
}

}  // namespace skycast
