// The colour reference's entry points.
#include "exports.h"

#include "AboutWnd.h"
#include "MainWnd.h"

namespace tintchart {
// This is defined outside the anonymous namespace because AboutWnd.h declares it extern and
// MainWnd.cpp uses it.
quarnel::plugin::WindowRef<TAboutWnd> AboutWnd;
}

namespace {
quarnel::plugin::WindowRef<tintchart::TMainWnd> MainWnd;
}

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(tintchart::kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(tintchart::kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(tintchart::kNames, [] {
    MainWnd.Free();
    // Freeing the about box here makes an open or hidden about box go away with the module.
    tintchart::AboutWnd.Free();
  });
}
