// quarnbar.exe: the shell's bar. Loads the plug-ins into slots of a top-most bar and runs them
// until "Exit" (or WM_CLOSE to its window), then closes and unloads every one.
//
//   quarnbar [/list <file>] [/edge top|bottom]
//
// Without /list it reads "quarnbar.lst" beside itself (one library per line; ";" starts a
// comment line; relative names are taken against its folder), and without that file it loads
// every library beside itself that exports StartModuleEx.
#include <windows.h>

#include <string>
#include <vector>

#include "bar_window.h"
#include "menu_stand_in.h"

int main(int argc, char** argv) {
  using namespace quarnel::bar;
  std::vector<std::string> args(argv + 1, argv + argc);
  Options options = ParseOptions(args);
  for (const std::string& e : options.errors) SendDebugMessage(kDebugName, e.c_str(), 2);

  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  const std::string folder = FolderOf(std::string(self, n));
  // Nothing the plug-ins load may come from the folder the bar was started in.
  SetDllDirectoryA("");

  // The start button asks the shell's menu window for the start menu; the bar provides it.
  TQuarnMenu menu_window;
  TQuarnBar bar(options.edge);
  bar.quit_on_destroy = true;
  for (const std::string& path : PluginPaths(folder, options.list_file)) bar.AddPlugin(path);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    bar.Dispatch(msg);
  }
  return 0;
}
