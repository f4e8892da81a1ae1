// The character map's entry points.
#include "exports.h"

#include "MainWnd.h"
#include "TableWnd.h"

namespace glyphpick {
// TtableWnd reaches the bar window's preview and face through MainWnd.
quarnel::plugin::WindowRef<TMainWnd> MainWnd;
quarnel::plugin::WindowRef<TtableWnd> tableWnd;
}  // namespace glyphpick

using glyphpick::kNames;

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) { return quarnel::plugin::StartMain(kNames, glyphpick::MainWnd, parent); }
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(void) Recycle() { quarnel::plugin::RecycleMain(kNames, glyphpick::MainWnd, false); }
QUARNEL_EXPORT(void) CloseModule() {
  // Closing the module frees the table as well as the bar window.
  quarnel::plugin::CloseAll(kNames, [] {
    glyphpick::MainWnd.Free();
    glyphpick::tableWnd.Free();
  });
}
// The table can open before any bar window exists; it then draws in its default face.
QUARNEL_EXPORT(HWND) Starttable() { return quarnel::plugin::StartExtra(glyphpick::tableWnd); }
QUARNEL_EXPORT(int) StarttableEx() { return 0; }
