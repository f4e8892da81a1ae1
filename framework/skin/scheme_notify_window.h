#pragma once
// A hidden top-level window that hears the shell's scheme-change broadcast for one panel.
// Broadcasts reach top-level windows only, so a child panel cannot hear it itself, and a
// message-only window would not be reached either.
#include <functional>

#include "win/window.h"

namespace quarnel::skin {

class SchemeNotifyWindow : public win::Window {
 public:
  explicit SchemeNotifyWindow(std::function<void()> on_scheme_changed);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  std::function<void()> on_scheme_changed_;
};

}  // namespace quarnel::skin
