#pragma once
// The colour reference's bar window: the six scheme colours as swatches beside their names.
#include "plugin/contract.h"
#include "skin/color_label.h"
#include "skin/color_panel.h"
#include "win/menu.h"

namespace tintchart {

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;
  void UpdateWidth() override;

  quarnel::skin::TColorlabel Label2, Label1, RamLabel, swpLabel;
  // Swatches in ColorScheme order: Throbber Back, Dark, Light, then Workarea.
  quarnel::skin::TColorPanel Panel1, Panel2, Panel3, Panel4, Panel5, Panel6;
  quarnel::win::PopupMenu PopupMenu1;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void About1Click();
};

}  // namespace tintchart
