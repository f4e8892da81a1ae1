// The ping monitor's entry points.
#include "exports.h"

#include "AddWnd.h"
#include "MainWnd.h"
#include "TableWnd.h"

namespace pinger {
quarnel::plugin::WindowRef<TMainWnd> MainWnd;
quarnel::plugin::WindowRef<TtableWnd> tableWnd;
quarnel::plugin::WindowRef<TaddWnd> addWnd;
}  // namespace pinger

using namespace pinger;

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(kNames, MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(HWND) Starttable() {
  try {
    TtableWnd& w = tableWnd.GetOrCreate();
    w.Open();
    return w.hwnd();
  } catch (...) {
    return nullptr;
  }
}
QUARNEL_EXPORT(int) StarttableEx() { return 0; }
QUARNEL_EXPORT(HWND) Startadd() { return quarnel::plugin::StartExtra(addWnd); }
QUARNEL_EXPORT(int) StartaddEx() { return 0; }
// The bar window skips UpdateWidth here: its width changes only with its look.
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(kNames, MainWnd, false); }
QUARNEL_EXPORT(void) CloseModule() {
  quarnel::plugin::CloseAll(kNames, [] {
    MainWnd.Free();
    tableWnd.Free();  // gives up the echo in flight first
    addWnd.Free();
  });
}
