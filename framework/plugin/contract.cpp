/*
 * The shared steps of the plug-in entry points: debug lines sent to the host under the plug-in's
 * names, the close sequence, the hookup of the failure log, and the main window's colour loading
 * and borderless creation. Every logging path checks its name first, so a plug-in with null names
 * sends nothing.
 */
#include "plugin/contract.h"

#include "win/failure_log.h"

namespace quarnel::plugin {

void LogRoutine(const Names& names, const char* text) {
  if (names.routine) SendDebugMessage(names.routine, text, 1);
}

std::string ReportLink(const char* module) {
  // The module name fills the link's subject. A null module falls back to a fixed name, so the
  // concatenation never reads a null pointer.
  return std::string(" <a href=\"mailto:bugs@quarnel.invalid?subject=") + (module ? module : "Quarnel") +
         "%20fault\">Report this problem</a>";
}

void ReportError(const Names& names, const std::string& text) {
  if (!names.error) return;
  SendDebugMessage(names.error, (text + ReportLink(names.error)).c_str(), 2);
}

void CloseAll(const Names& names, const std::function<void()>& free_all) {
  try {
    // The open boxes end before any window is freed, so no box is still running over a window that
    // is gone.
    win::EndModals();
    free_all();
    // No window of the library is left; its classes must not outlive it.
    win::Window::UnregisterClasses();
    LogRoutine(names, "Plugin closed");
  } catch (...) {
    ReportError(names, "Problem closing module.");
  }
}

void LogFailuresTo(const Names& names) {
  // The lambda gets its own copy of the names, so it still works once the caller's struct is gone.
  // Only the pointers are copied, so the strings they point to must outlive the log.
  const Names copy = names;
  win::SetFailureLog([copy](const std::string& text) {
    if (copy.error)
      ReportError(copy, text);
    else if (copy.routine)
      SendDebugMessage(copy.routine, text.c_str(), 2);
    else
      OutputDebugStringA((text + "\n").c_str());
  });
}

void MainWindow::LoadScheme() {
  ColorScheme loaded{};
  LoadColorScheme(&loaded);
  scheme = loaded;
  SetColor(scheme.WorkareaBack);
}

void MainWindow::CreateBorderless(const win::WideText& class_name, int width, int height, UINT class_style) {
  win::WindowSpec spec;
  spec.class_name = class_name;
  spec.class_style = class_style;
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.width = width;
  spec.height = height;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("window not created");
}

}  // namespace quarnel::plugin
