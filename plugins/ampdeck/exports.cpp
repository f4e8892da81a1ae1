// The player remote's entry points.
#include "exports.h"

#include "MainWnd.h"
#include "SettingsWnd.h"
#include "frmPl.h"

namespace ampdeck {
// These three shared window references are declared in exports.h; CloseModule frees all of them.
quarnel::plugin::WindowRef<TMainWnd> MainWnd;
quarnel::plugin::WindowRef<TSettingsWnd> SettingsWnd;
quarnel::plugin::WindowRef<TfrmPl> frmPl;

void Log(const char* text) { SendDebugMessage(kModule, text, 2); }
}  // namespace ampdeck

using namespace ampdeck;

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(kNames, MainWnd, parent); }
// StartModule and StartSettingsEx only answer 0; the windows are made through StartModuleEx and
// StartSettings.
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(HWND) StartSettings() { return quarnel::plugin::StartExtra(SettingsWnd); }
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  // The main window is freed first, then the settings window, then the playlist window.
  quarnel::plugin::CloseAll(kNames, [] {
    MainWnd.Free();
    SettingsWnd.Free();
    frmPl.Free();
  });
}
