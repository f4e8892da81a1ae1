/*
 * Builds the start button's label and widths as pure functions, with no window involved; the main
 * window passes in the stored texts, the clock and the locale separators.
 */
#include "label_text.h"

#include <algorithm>
#include <cstdio>

#include "core/text.h"

namespace launchtree {

bool ShowsInLabel(std::string_view stored) { return stored == "-1"; }

bool TickedInMenu(std::string_view stored) {
  const auto n = quarnel::ParseInt(stored);
  // A text that does not parse as a number counts as ticked, so "" and "yes" tick the item.
  return n ? *n != 0 : true;
}

std::string LabelText(const LabelParts& parts, std::string_view caption, const LabelClock& now,
                      std::string_view time_sep, std::string_view date_sep) {
  std::string label;
  if (parts.caption) {
    label += ' ';
    // substr clamps at the caption's end, so a 300-character caption gives 255 characters and a
    // short one stays whole.
    label += caption.substr(0, kCaptionLimit);
    label += ' ';
  }
  auto two = [](int v) {
    char buf[8];
    // v % 100 keeps the output to two digits, which fits in buf.
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return std::string(buf);
  };
  if (parts.time) {
    label += ' ' + two(now.hour);
    label += time_sep;
    label += two(now.minute);
    label += time_sep;
    label += two(now.second) + ' ';
  }
  if (parts.date) {
    // Day and month are not padded: the 3rd of December gives " 3/12 ".
    label += ' ' + std::to_string(now.day);
    label += date_sep;
    label += std::to_string(now.month) + ' ';
  }
  return label;
}

int ButtonWidth(std::string_view label) { return int(label.size()) * 6 + 10; }

int WindowWidth(int button_width) { return std::min(button_width + 4, kMaxWindowWidth); }

}  // namespace launchtree
