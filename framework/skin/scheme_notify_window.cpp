/*
 * Keeps a hidden, zero-size popup tool window whose one handled message, kSchemeChangedMessage,
 * runs the callback given at construction. Every other message goes to Default.
 */
#include "skin/scheme_notify_window.h"

#include <stdexcept>

#include "plugin/quarnapi.h"

namespace quarnel::skin {

SchemeNotifyWindow::SchemeNotifyWindow(std::function<void()> on_scheme_changed)
    : on_scheme_changed_(std::move(on_scheme_changed)) {
  win::WindowSpec spec;
  spec.class_name = "TColorPanelNotify";
  spec.style = WS_POPUP;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.width = 0;
  spec.height = 0;
  Create(spec);
  // Throws rather than leave an object with no window.
  if (!hwnd()) throw std::runtime_error("scheme notification window not created");
}

LRESULT SchemeNotifyWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kSchemeChangedMessage) {
    if (on_scheme_changed_) on_scheme_changed_();
    return 0;
  }
  return Default(msg, wp, lp);
}

}  // namespace quarnel::skin
