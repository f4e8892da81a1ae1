// The launcher's entry points.
#include "exports.h"

#include "AboutWnd.h"
#include "MainWnd.h"

namespace {
// The module's single bar window, shared by the entry points below and freed only in CloseModule.
quarnel::plugin::WindowRef<napkick::TMainWnd> MainWnd;
}

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(napkick::kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(napkick::kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  // The about window is freed here together with the bar window, so neither outlives the module.
  quarnel::plugin::CloseAll(napkick::kNames, [] {
    MainWnd.Free();
    napkick::AboutWnd.Free();
  });
}
