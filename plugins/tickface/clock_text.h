#pragma once
// How the clock turns the system's formatted time into its three digit groups.
#include <string>
#include <string_view>

namespace tickface {

struct ClockDigits {
  std::string hours;    // right-aligned: a one-digit hour shows as the digit and a space
  std::string minutes;  // always two digits
  std::string seconds;  // always two digits; a trailing designator is dropped
  bool operator==(const ClockDigits&) const = default;
};

// Splits a formatted time ("14:05:09", "2:05:09 PM") into hours, minutes and seconds: digits go
// to the current group, the first non-digit after a group moves on to the next, and nothing after
// the seconds' digits is kept. The hours get a trailing space; a one-character group gets a
// leading "0".
ClockDigits SplitTime(std::string_view formatted);

// The blink phase runs 1, 2, 1, 2...: the colon shows in phase 1.
struct Blink {
  int phase = 1;
  // Answers whether the colon shows on this tick and moves the phase on.
  bool Tick() {
    bool show = phase == 1;
    phase = phase == 1 ? 2 : 1;
    return show;
  }
};

// The date and time control panel as the clock opens it, given the Windows folder (which ends
// in a backslash).
struct PanelCommand {
  std::string file;
  std::string parameters;
};
PanelCommand TimeDatePanel(const std::string& windows_folder);

// Makes sure a folder ends in exactly one trailing backslash.
std::string WithTrailingBackslash(std::string folder);

}  // namespace tickface
