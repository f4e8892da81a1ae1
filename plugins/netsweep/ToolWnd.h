#pragma once
// What the message, search, help and settings windows share: borderless, always on top, a
// title panel that drags the window, a "Close" button that hides it and raises its button in
// the browse window, centred on the screen when first shown, the system controls in the
// scheme's light colour.
#include <windows.h>

#include <memory>
#include <string>

#include "TableWnd.h"
#include "fx/drag.h"
#include "skin/color_panel.h"
#include "ui.h"
#include "win/form.h"

namespace netsweep {

class TToolWnd : public quarnel::win::Form {
 public:
  TColorPanel TitlePanel{quarnel::skin::PanelVariant::NoNotification};
  TColorPanel btn_close{quarnel::skin::PanelVariant::NoNotification};
  virtual void btn_closeClick();

 protected:
  TToolWnd(const char* class_name, const std::string& caption, const std::string& title, int width, int height,
           TtableWnd::Tool tool);
  // Loads the scheme into `scheme` and colours the window; subclasses colour their controls.
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  // A caption over a group, in the throbber colour.
  void AddCaption(quarnel::win::Label& label, RECT r, const std::string& text);

  ColorScheme scheme{};
  ColorBrush light_brush;

 private:
  TtableWnd::Tool tool_;
  bool placed_ = false;
  std::unique_ptr<quarnel::fx::TitleDrag> drag_;
  std::vector<quarnel::win::Label*> captions_;
};

}  // namespace netsweep
