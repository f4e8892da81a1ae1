#pragma once
// TsettingsWnd: alpha blending of the plug-in's windows and the bar window's look.
#include "ToolWnd.h"
#include "skin/color_check_box.h"

namespace netsweep {

class TsettingsWnd : public TToolWnd {
 public:
  TsettingsWnd();
  int AlphaValue() const;
  // Shows a value without storing it (the browse window reads the stored one into it).
  void SetAlphaValue(int value);
  void TrackBar1Change();
  void btn_closeClick() override;

  quarnel::win::Label lblAlphaGroup, lblAlphaCaption, lblAlphaValue, lblStyleGroup;
  HWND TrackBar1 = nullptr;
  quarnel::skin::TColorCheckBox cbButton, cbIcon;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace netsweep
