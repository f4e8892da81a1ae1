#pragma once
// TmsendWnd: sends a short text to another computer through the messenger. The send runs on a
// worker: the messenger may wait on the network for as long as it likes, the bar does not.
#include "ToolWnd.h"
#include "win/worker.h"

namespace netsweep {

class TmsendWnd : public TToolWnd {
 public:
  TmsendWnd();
  ~TmsendWnd() override;
  // The computer box's list: every computer of the collected tree.
  void FillComputers(const std::vector<std::string>& labels);
  void SetTarget(const std::string& label);
  void btn_sendClick();
  bool Sending() const { return sending_; }

  quarnel::win::Label lblTarget, lblMessage;
  HWND cobo_computer = nullptr, memo = nullptr;
  TColorPanel btn_send{quarnel::skin::PanelVariant::NoNotification};

 protected:
  void FormShow() override;

 private:
  void SendDone(std::uint32_t result, const std::string& memo_sent);
  bool sending_ = false;
  quarnel::win::Worker sender_;
};

}  // namespace netsweep
