// The colour copy's entry points.
#include "exports.h"

#include "MainWnd.h"

namespace {
// This is the plug-in's single bar window, made by StartModuleEx and freed by CloseModule.
quarnel::plugin::WindowRef<huegrab::TMainWnd> MainWnd;
}

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(huegrab::kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(huegrab::kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(huegrab::kNames, [] { MainWnd.Free(); });
}
