/*
 * Formats the file view's three space-led status-bar panel texts and sizes the first panel.
 */
#include "status_text.h"

#include <cmath>

namespace tolva {

PanelTexts FileViewStatus(int count, int selected, const std::wstring& first_name) {
  PanelTexts t{L" ", L" ", L" "};
  if (selected <= 0) {
    t[0] = L" " + std::to_wstring(count) + L" object(s)";
  } else {
    t[0] = L" " + std::to_wstring(selected) + L" object(s) selected";
    t[2] = L" " + first_name;
  }
  return t;
}

int FirstPanelWidth(bool web_view, int bar_width) {
  // Example: a 500-pixel bar in the web view gives lround(350.0) = 350.
  return web_view ? int(std::lround(bar_width * 0.7)) : 400;
}

}  // namespace tolva
