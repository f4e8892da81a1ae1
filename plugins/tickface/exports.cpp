// The digital clock's entry points.
#include "exports.h"

#include "MainWnd.h"

namespace {
// Holds the one main window that the start, Recycle and close entry points share; CloseModule
// frees it.
quarnel::plugin::WindowRef<tickface::TMainWnd> MainWnd;
}

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(tickface::kNames, MainWnd, parent); }
// This entry point and StartSettingsEx do nothing but return 0.
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(tickface::kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(tickface::kNames, [] { MainWnd.Free(); });
}
