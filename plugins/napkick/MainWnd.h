#pragma once
// The launcher's bar window: one picture. A click starts the screensaver; the pop-up menu opens
// control-panel pages, the screensaver settings and the about window.
#include <string>

#include "plugin/contract.h"
#include "win/form.h"
#include "win/menu.h"

namespace napkick {

// The built-in picture: a monitor resting under a crescent moon, stretched over its bounds.
class ScreenPicture : public quarnel::win::GraphicControl {
 public:
  void Paint(HDC dc) override;
};

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;
  void UpdateWidth() override;

  ScreenPicture ico;
  quarnel::win::PopupMenu PopupMenu;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void icoClick();
  void ControlPanelPageClick(const char* page);
  void ScreensaverPropertiesClick();
  void AboutClick();

  bool ico_pressed_ = false;
};

}  // namespace napkick
