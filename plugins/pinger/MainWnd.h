#pragma once
// The ping monitor's bar window: an icon or a skinned "Ping" button that opens and closes the
// host list window.
#include <memory>

#include "plugin/contract.h"
#include "skin/color_panel.h"
#include "win/form.h"
#include "win/menu.h"

namespace pinger {

// The bar icon: a small radar, drawn in code.
class TPingIcon : public quarnel::win::GraphicControl {
 public:
  void Paint(HDC dc) override;
};

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;
  void UpdateWidth() override;

  // The click on the icon or the button: opens the list window, or closes it and the add window.
  void ToggleTable();
  // Raised while the list window is closed, lowered while it is open.
  void SetButtonDown(bool down);
  bool ButtonLook() const { return button_look_; }

  TPingIcon icon;
  quarnel::skin::TColorPanel btn{quarnel::skin::PanelVariant::NoNotification};
  quarnel::win::PopupMenu PopupMenu;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void SetLook(bool button);
  void miStyleClick(bool button);

  bool button_look_ = false;
};

}  // namespace pinger
