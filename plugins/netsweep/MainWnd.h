#pragma once
// The bar window: a small picture or a "LAN" button that opens and closes the browse window.
#include "plugin/contract.h"
#include "skin/color_panel.h"
#include "win/form.h"
#include "win/menu.h"

namespace netsweep {

// The 18 by 18 picture of the bar window, drawn in code.
class TImage : public quarnel::win::GraphicControl {
 public:
  void Paint(HDC dc) override;
};

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;
  void UpdateWidth() override;
  bool ShowsButton() const { return button_style_; }
  // Switches the look, stores "Button Style", repaints and tells the bar.
  void SetButtonStyle(bool button);
  // Opens the browse window beside the bar, or closes it with its message and search windows.
  void ToggleTable();

  TImage Image1;
  quarnel::skin::TColorPanel btnLAN{quarnel::skin::PanelVariant::NoNotification};
  quarnel::win::PopupMenu PopupMenu1;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ApplyLook();
  bool button_style_ = false;
};

}  // namespace netsweep
