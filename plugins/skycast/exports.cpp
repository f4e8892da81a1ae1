// The weather plug-in's entry points.
#include "exports.h"

#include "AboutWnd.h"
#include "DetailWnd.h"
#include "MainWnd.h"
#include "SettingsWnd.h"

namespace skycast {
quarnel::plugin::WindowRef<TMainWnd> MainWnd;
quarnel::plugin::WindowRef<TDetailWnd> DetailWnd;
quarnel::plugin::WindowRef<TSettingsWnd> SettingsWnd;
quarnel::plugin::WindowRef<TAboutWnd> AboutWnd;
}  // namespace skycast

using namespace skycast;

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(HWND) StartSettings() { return quarnel::plugin::StartExtra(SettingsWnd); }
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(kNames, MainWnd); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] {
    // A fetch still waiting on the network is given a moment after its session is closed; one
    // that waits on (a silent server holds it until the receive time-out) ends by itself later,
    // and its thread's own reference keeps this library loaded until then.
    if (TMainWnd* main = MainWnd.get()) main->StopUpdates(1000);
    MainWnd.Free();
    DetailWnd.Free();
    SettingsWnd.Free();
    AboutWnd.Free();
  });
}
