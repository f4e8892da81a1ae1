#pragma once
// TSearchWnd: looks a domain, computer or share up in the last collected tree.
#include <functional>

#include "ToolWnd.h"

namespace netsweep {

// The find box: a one-line edit in which Enter runs OnEnter (a plain edit only beeps at it).
class TFindEdit : public quarnel::win::Window {
 public:
  void AttachTo(HWND edit) { Attach(edit); }
  std::function<void()> OnEnter;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

class TSearchWnd : public TToolWnd {
 public:
  TSearchWnd();
  void btn_searchClick();
  std::vector<std::string> Results() const;

  quarnel::win::Label lblKind, lblFind, lblResult;
  HWND cobo_kind = nullptr, ed_find = nullptr, lb_result = nullptr;
  TFindEdit findEdit;
  TColorPanel btn_search{quarnel::skin::PanelVariant::NoNotification};
  quarnel::win::PopupMenu resultMenu;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace netsweep
