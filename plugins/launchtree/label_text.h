#pragma once
// The start button's label: the caption, the time and the date, each between blanks, chosen by
// stored texts; and the widths that follow from it.
#include <string>
#include <string_view>

namespace launchtree {

// A part shows only when its stored text is exactly "-1" (the menu writes "-1" and "0").
bool ShowsInLabel(std::string_view stored);
// A menu item's tick: any non-zero number is true; a text that is no number leaves the item
// as designed (ticked).
bool TickedInMenu(std::string_view stored);

// The longest caption the label carries.
inline constexpr std::size_t kCaptionLimit = 255;

struct LabelClock {
  int hour = 0, minute = 0, second = 0, day = 1, month = 1;
};

struct LabelParts {
  bool caption = true, time = true, date = true;
};

// " caption " + " hh:mm:ss " + " d/m ", each part only when shown; `time_sep` and `date_sep`
// are the system's separators.
std::string LabelText(const LabelParts& parts, std::string_view caption, const LabelClock& now,
                      std::string_view time_sep, std::string_view date_sep);

// Six pixels a character plus ten.
int ButtonWidth(std::string_view label);
// The button plus four, never wider than the bar slot allows.
int WindowWidth(int button_width);
inline constexpr int kMaxWindowWidth = 200;

}  // namespace launchtree
