#pragma once
// "Detailed Forecast": a borderless, always-on-top window with a vertical title strip holding a
// small close button, and a read-only memo that the detail parsers fill.
#include <memory>
#include <string>
#include <vector>

#include "fx/drag.h"
#include "skin/color_panel.h"
#include "win/form.h"

namespace skycast {

class TDetailWnd : public quarnel::win::Form {
 public:
  TDetailWnd();
  ~TDetailWnd() override;
  void SetLines(const std::vector<std::string>& lines);
  std::string MemoText() const;

  quarnel::skin::TColorPanel pnlTitle{quarnel::skin::PanelVariant::NoNotification};
  quarnel::skin::TColorPanel pnlClose{quarnel::skin::PanelVariant::NoNotification};
  quarnel::skin::TColorPanel pnlWork{quarnel::skin::PanelVariant::NoNotification};
  HWND Memo1 = nullptr;
  static constexpr int kMemoId = 101;

 protected:
  void FormShow() override;

 private:
  void ApplyColors();
  void ResetClose();
  std::unique_ptr<quarnel::fx::TitleDrag> drag_title_, drag_work_;
  quarnel::win::Font font_{"Tahoma", -11};
};

}  // namespace skycast
