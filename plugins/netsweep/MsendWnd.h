#pragma once
// TmsendWnd: sends a short text to another computer through the messenger.
#include "ToolWnd.h"

namespace netsweep {

class TmsendWnd : public TToolWnd {
 public:
  TmsendWnd();
  ~TmsendWnd() override;
  // The computer box's list: every computer of the collected tree.
  void FillComputers(const std::vector<std::string>& labels);
  void SetTarget(const std::string& label);
  void btn_sendClick();

  quarnel::win::Label lblTarget, lblMessage;
  HWND cobo_computer = nullptr, memo = nullptr;
  TColorPanel btn_send{quarnel::skin::PanelVariant::NoNotification};

 protected:
  void FormShow() override;
};

}  // namespace netsweep
