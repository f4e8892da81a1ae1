/*
 * Splits a formatted time into the clock's three digit groups with a three-state scan: each
 * non-digit moves the scan to the next group, and non-digits in the seconds are skipped. It also
 * builds the date and time control panel command from a folder that ends in a backslash.
 */
#include "clock_text.h"

namespace tickface {

ClockDigits SplitTime(std::string_view formatted) {
  ClockDigits d;
  int state = 1;
  for (char c : formatted) {
    const bool digit = c >= '0' && c <= '9';
    // The order of these checks matters: a separator only switches state.
    if (state == 3) {
      if (digit) d.seconds += c;
    } else if (state == 2) {
      if (!digit)
        state = 3;
      else
        d.minutes += c;
    } else {
      if (!digit)
        state = 2;
      else
        d.hours += c;
    }
  }
  // The space goes on before the padding, so a one-digit hour such as "9" becomes "9 " and gets no
  // zero, while an empty hour becomes "0 ".
  d.hours += ' ';
  for (std::string* part : {&d.hours, &d.minutes, &d.seconds})
    if (part->size() == 1) *part = "0" + *part;
  return d;
}

PanelCommand TimeDatePanel(const std::string& windows_folder) {
  return {windows_folder + "CONTROL.EXE", windows_folder + "SYSTEM\\timedate.cpl"};
}

std::string WithTrailingBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

}  // namespace tickface
