#pragma once
// What the launcher's menu starts: the control-panel pages and the screensaver settings, as the
// program and parameters handed to the shell. Pure data and text, no windows.
#include <string>

namespace napkick {

struct PanelPage {
  const char* caption;
  const char* file;
};

// The "&Control Panel" sub-menu, in menu order.
inline constexpr PanelPage kPanelPages[] = {
    {"Add/Remove Programs", "appwiz.cpl"}, {"Display", "desk.cpl"},      {"Internet", "inetcpl.cpl"},
    {"Mouse", "main.cpl"},                 {"Multimedia", "mmsys.cpl"},  {"Network", "netcpl.cpl"},
    {"Regional Settings", "intl.cpl"},     {"System", "sysdm.cpl"},      {"Time/Date", "timedate.cpl"},
};

struct ShellCommand {
  std::string file;
  std::string parameters;
  // The whole command line: file, a space, parameters.
  std::string CommandLine() const { return parameters.empty() ? file : file + " " + parameters; }
};

// "rundll32.exe shell32.dll,Control_RunDLL <page>"
ShellCommand PanelPageCommand(const std::string& page);
// The display page opened on its screensaver tab.
ShellCommand ScreensaverSettingsCommand();

// The about window's line for a random number: one of six, picked anew on every show.
const char* AboutLine(unsigned random);
inline constexpr int kAboutLineCount = 6;

}  // namespace napkick
