// Program entry of the explorer.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "fmMain.h"
#include "settings/TolvaRegSettings.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int show) {
  OleInitialize(nullptr);
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::wstring> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  LocalFree(argv);
  int exit_code = 0;
  {
    // The settings library beside the program keeps the choices between runs.
    auto form = std::make_unique<tolva::TfmMain>(
        std::make_unique<tolva::TTolvaRegSettings>(tolva::TTolvaRegSettings::BesideProgram()));
    form->QuitOnDestroy = true;
    const tolva::StartRequest start = tolva::ParseStartArguments(args);
    if (start.open_address) form->OpenAddress(start.address);
    // Before showing, so that only this folder is read; one that cannot be read leaves the file
    // view on its usual folder, which the show opens.
    else if (!start.folder.empty()) form->nav.BrowsePath(start.folder);
    form->Show(show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    exit_code = int(msg.wParam);
  }
  OleUninitialize();
  return exit_code;
}
