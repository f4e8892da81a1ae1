// The song scroller's entry points.
#include "exports.h"

#include "MainWnd.h"
#include "SettingsWnd.h"

namespace songscroll {
// These are shared through exports.h. SettingsWnd.cpp reaches the main window with MainWnd.get()
// and checks it for null before each use.
quarnel::plugin::WindowRef<TMainWnd> MainWnd;
quarnel::plugin::WindowRef<TSettingsWnd> SettingsWnd;
}  // namespace songscroll

using namespace songscroll;

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(HWND) StartSettings() { return quarnel::plugin::StartExtra(SettingsWnd); }
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(kNames, MainWnd); }
// Both windows are freed inside the callback handed to CloseAll, the main one first.
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] {
    MainWnd.Free();
    SettingsWnd.Free();
  });
}
