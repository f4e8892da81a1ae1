#pragma once
// The texts of the status bar's panels in the file view.
#include <array>
#include <string>

namespace tolva {

using PanelTexts = std::array<std::wstring, 3>;

// `selected` items of `count`; `first_name` is the first selected item's display name.
PanelTexts FileViewStatus(int count, int selected, const std::wstring& first_name);
// Width of the first panel: 70 % of the bar in the web view, 400 pixels in the file view.
int FirstPanelWidth(bool web_view, int bar_width);

}  // namespace tolva
