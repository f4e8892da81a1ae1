/*
 * Builds the shell command behind each launcher menu entry and picks the about window's line by
 * index.
 */
#include "launch_commands.h"

namespace napkick {

ShellCommand PanelPageCommand(const std::string& page) {
  // The page file follows one space, so "desk.cpl" gives the parameters
  // "shell32.dll,Control_RunDLL desk.cpl".
  return {"rundll32.exe", "shell32.dll,Control_RunDLL " + page};
}

ShellCommand ScreensaverSettingsCommand() { return {"rundll32", "shell32.dll,Control_RunDLL desk.cpl,,1"}; }

const char* AboutLine(unsigned random) {
  static const char* const kLines[kAboutLineCount] = {
      "Click the icon and let the screen take a nap.",
      "Every panel of the system, one right-click away.",
      "Screensavers were invented for a reason.",
      "Made for people who tidy their bar.",
      "Less digging through folders, more getting on.",
      "The moon on the icon means the screen is resting.",
  };
  // The remainder keeps any number in range: 7 picks index 1, and 0 to 11 visit each line twice.
  return kLines[random % kAboutLineCount];
}

}  // namespace napkick
