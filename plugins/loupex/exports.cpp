// The magnifier's entry points.
#include "exports.h"

#include "MainWnd.h"
#include "SettingsWnd.h"
#include "capture_side.h"
#include "captform.h"
#include "frmColPick.h"
#include "frmZoom.h"

namespace loupex {
// The four references that the other files reach through exports.h; CloseModule frees each of
// them, and captform after them.
quarnel::plugin::WindowRef<TMainWnd> MainWnd;
quarnel::plugin::WindowRef<Tsettingswnd> settingswnd;
quarnel::plugin::WindowRef<TfrmZoom> frmZoom;
quarnel::plugin::WindowRef<TfrmColPick> frmColPick;
}  // namespace loupex

using namespace loupex;

// Only StartModuleEx and StartSettings open windows: the main tile goes under the given parent,
// and the settings window is opened on its own. StartModule and StartSettingsEx just return 0.
QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(HWND) StartSettings() { return quarnel::plugin::StartExtra(settingswnd); }
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] {
    // A running upload stops first; its handler then leaves the windows alone.
    CaptureSideClosing();
    MainWnd.Free();
    settingswnd.Free();
    frmZoom.Free();
    frmColPick.Free();
    captform.Free();
  });
}
