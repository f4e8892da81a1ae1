#pragma once
// The colour dialog's sixteen custom colours, kept as 16 lines of "RRGGBB".
#include <windows.h>

#include <array>
#include <string>

namespace huegrab {

using CustomColors = std::array<COLORREF, 16>;
inline constexpr COLORREF kBlankCustomColor = RGB(255, 255, 255);

// Missing lines, lines that are not six hex digits and a file that cannot be read at all give
// white entries: the dialog always gets sixteen usable colours and the user no error box.
CustomColors ReadCustomColors(const std::string& path);
// Writes through a temporary file beside it, so a failed write never leaves half a list;
// answers whether the file now holds the colours.
bool WriteCustomColors(const std::string& path, const CustomColors& colors);

}  // namespace huegrab
