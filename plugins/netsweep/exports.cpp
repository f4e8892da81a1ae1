// The network browser's entry points.
#include "exports.h"

#include "HelpWnd.h"
#include "MainWnd.h"
#include "MsendWnd.h"
#include "SearchWnd.h"
#include "SettingsWnd.h"
#include "TableWnd.h"

namespace netsweep {
// These are the six references the entry points below create; CloseModule frees them in a fixed
// order.
quarnel::plugin::WindowRef<TMainWnd> MainWnd;
quarnel::plugin::WindowRef<TtableWnd> tableWnd;
quarnel::plugin::WindowRef<TsettingsWnd> settingsWnd;
quarnel::plugin::WindowRef<TSearchWnd> SearchWnd;
quarnel::plugin::WindowRef<TmsendWnd> msendWnd;
quarnel::plugin::WindowRef<ThelpWnd> helpWnd;
}  // namespace netsweep

using namespace netsweep;
using quarnel::plugin::StartExtra;

// Only the main window starts through StartMain with the plug-in's names. Each Ex variant returns
// 0 and creates nothing.
QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(HWND) StartSettings() { return StartExtra(settingsWnd); }
QUARNEL_EXPORT(int) StartSettingsEx() { return 0; }
QUARNEL_EXPORT(HWND) Starttable() { return StartExtra(tableWnd); }
QUARNEL_EXPORT(int) StarttableEx() { return 0; }
QUARNEL_EXPORT(HWND) StartSearch() { return StartExtra(SearchWnd); }
QUARNEL_EXPORT(int) StartSearchEx() { return 0; }
QUARNEL_EXPORT(HWND) StartMsend() { return StartExtra(msendWnd); }
QUARNEL_EXPORT(int) StartMsendEx() { return 0; }
QUARNEL_EXPORT(HWND) StartHelp() { return StartExtra(helpWnd); }
QUARNEL_EXPORT(int) StartHelpEx() { return 0; }
// The false is passed on to RecycleMain together with the names and the main window reference.
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(kNames, MainWnd, false); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] {
    // The collected tree goes first; a walk still running is told to stop and keeps its own.
    if (TtableWnd* t = tableWnd.get()) t->ReleaseData();
    // The tool windows are freed before the browse window. Their Close button raises a button
    // through tableWnd, so none of them outlives it, and the main window goes last.
    SearchWnd.Free();
    msendWnd.Free();
    helpWnd.Free();
    settingsWnd.Free();
    tableWnd.Free();
    MainWnd.Free();
  });
}
