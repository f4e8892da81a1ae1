// The eMule rates plug-in's entry points.
#include "exports.h"

#include "MainWnd.h"
#include "win/failure_log.h"

namespace {
// Holds the single main window between calls: StartMain fills it, and CloseAll's callback frees
// it.
quarnel::plugin::WindowRef<peerstat::TMainWnd> MainWnd;
}  // namespace

QUARNEL_EXPORT(HWND) StartModuleEx(HWND parent) {
  return quarnel::plugin::StartMain(peerstat::kNames, MainWnd, parent);
}
// Answers 0 and does nothing; StartModuleEx does the starting.
QUARNEL_EXPORT(int) StartModule() { return 0; }
QUARNEL_EXPORT(void) Recycle() {
  try {
    if (peerstat::TMainWnd* w = MainWnd.get()) {
      // Settings are reread into an open window, and the run statistics are saved whether or not a
      // window exists.
      w->LoadSettings();
      w->Refresh();
    }
    peerstat::SaveRunningStats(peerstat::ThisRun());
  } catch (...) {
    quarnel::win::LogCurrentFailure("peerstat Recycle");
  }
}
QUARNEL_EXPORT(void) CloseModule() {
  // The window is freed before the final save, which works on ThisRun and not on the window.
  quarnel::plugin::CloseAll(peerstat::kNames, [] { MainWnd.Free(); });
  try {
    peerstat::SaveRunningStats(peerstat::ThisRun());
  } catch (...) {
    quarnel::win::LogCurrentFailure("peerstat CloseModule");
  }
}
