// The start button's entry points.
#include "exports.h"

#include "MainWnd.h"

namespace {
quarnel::plugin::WindowRef<launchtree::TMainWnd> MainWnd;
}

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(launchtree::kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(int) StartSettings() { return 0; }  // the start button has no settings window
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(launchtree::kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(launchtree::kNames, [] { MainWnd.Free(); });
}
