#pragma once
// The module contract every bar plug-in honours towards the host: the entry points' common
// steps, their guards and log lines, and the house routines of a plug-in main window.
// A plug-in's exports.cpp states its names once and calls these.
#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "plugin/quarnapi.h"
#include "win/form.h"
#include "win/modal.h"

namespace quarnel::plugin {

// The debug names of one plug-in: `routine` for level-1 lines, `error` for ReportError.
// A null name means that plug-in sends no such line (errors are swallowed).
struct Names {
  const char* routine;
  const char* error;
};

// Level-1 line under the routine name (nothing when the plug-in has none).
void LogRoutine(const Names& names, const char* text);
// Level-2 line under the error name: the text, then a link inviting the user to report it.
void ReportError(const Names& names, const std::string& text);
// The markup appended to every error line.
std::string ReportLink(const char* module);

// A plug-in main window: borderless, parented into a bar slot, with the house routines.
class MainWindow : public win::Form {
 public:
  virtual void LoadSettings() = 0;
  // Sets the width, tells the bar, repaints. A plug-in whose width never changes keeps this.
  virtual void UpdateWidth() {}
  // The shell's colours as last loaded.
  const ColorScheme& Scheme() const { return scheme; }

 protected:
  // Creates the borderless window with no owner at the designed client size. A window that draws
  // outside its paints many times a second asks for a DC of its own (CS_OWNDC): a shared one is
  // set up afresh at every GetDC, which under Wine asks the server each time.
  void CreateBorderless(const win::WideText& class_name, int width, int height, UINT class_style = CS_DBLCLKS);
  // Reads the shell's colour scheme into `scheme` and fills the background with its work-area
  // colour; a plug-in's LoadSettings calls it first and dresses its controls from `scheme`.
  void LoadScheme();
  ColorScheme scheme{};
};

// Failures inside the plug-in's windows (handlers, timers, menu commands) go to the host's
// debug log under these names. StartMain sets this up; other entry points may call it first.
void LogFailuresTo(const Names& names);

// One process-wide window reference: empty at load, created on first demand, freed by Free().
// Freed while a handler of the plug-in still runs (the host closed it from inside a box of
// its), the window goes at once and the object once that handler has returned.
template <class T>
class WindowRef {
 public:
  T* get() const { return window_.get(); }
  T& GetOrCreate() {
    if (!window_) window_ = std::make_unique<T>();
    return *window_;
  }
  void Free() { win::Window::Dispose(std::move(window_)); }

 private:
  std::unique_ptr<T> window_;
};

// StartModuleEx, common form: create once, re-parent on every call, show, log, answer the handle;
// any failure is reported as "Problem creating window." and answers 0.
template <class T>
HWND StartMain(const Names& names, WindowRef<T>& main, HWND parent) {
  const win::CodeScope running;
  try {
    win::AllowModals();
    LogFailuresTo(names);
    T& w = main.GetOrCreate();
    w.SetParentWindow(parent);
    w.Show();
    HWND handle = w.hwnd();
    LogRoutine(names, "Window created.");
    return handle;
  } catch (...) {
    ReportError(names, "Problem creating window.");
    return nullptr;
  }
}

// CloseModule: end the plug-in's boxes and dialogs that are open (the host may close it from
// inside one), run `free_all` (main window first, then the extra windows), log "Plugin closed".
void CloseAll(const Names& names, const std::function<void()>& free_all);

// Recycle: LoadSettings, UpdateWidth (unless the plug-in skips it), repaint, log.
template <class T>
void RecycleMain(const Names& names, WindowRef<T>& main, bool update_width = true) {
  const win::CodeScope running;
  try {
    if (T* w = main.get()) {
      w->LoadSettings();
      if (update_width) w->UpdateWidth();
      w->Refresh();
    }
    LogRoutine(names, "Plugin recycled");
  } catch (...) {
    ReportError(names, "Problem recycling module.");
  }
}

// StartSettings and the extra Start* entries: create once with no owner, show, answer the
// handle. No exception may reach the host, which is not C++: a failure answers 0.
template <class T>
HWND StartExtra(WindowRef<T>& ref) {
  const win::CodeScope running;
  try {
    win::AllowModals();
    T& w = ref.GetOrCreate();
    w.Show();
    return w.hwnd();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace quarnel::plugin
