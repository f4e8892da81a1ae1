#pragma once
// TSearchWnd: looks a domain, computer or share up in the last collected tree.
#include "ToolWnd.h"

namespace netsweep {

class TSearchWnd : public TToolWnd {
 public:
  TSearchWnd();
  void btn_searchClick();
  std::vector<std::string> Results() const;

  quarnel::win::Label lblKind, lblFind, lblResult;
  HWND cobo_kind = nullptr, ed_find = nullptr, lb_result = nullptr;
  TColorPanel btn_search{quarnel::skin::PanelVariant::NoNotification};
  quarnel::win::PopupMenu resultMenu;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace netsweep
