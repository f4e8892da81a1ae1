#pragma once
// The add-on menu's bar window: one flat drop-down button whose menu lists the programs in the
// "Addons" folder beside the host program, rebuilt each time it opens.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "plugin/quarnapi.h"
#include "win/form.h"
#include "win/menu.h"

namespace toolfan {

class TForm1 : public quarnel::win::Form {
 public:
  TForm1();
  ~TForm1() override;
  // Recycle: the scheme again, the window in WorkareaBack.
  void LoadColors();

  HWND ToolBar1 = nullptr;
  HIMAGELIST ImageList1 = nullptr;  // the button's picture
  HIMAGELIST ImageList2 = nullptr;  // one icon per program in the menu
  quarnel::win::PopupMenu PopupMenu1;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool OnToolBarNotify(NMHDR* header, LRESULT& result);
  bool OnMeasureMenuItem(MEASUREITEMSTRUCT& measure);
  bool OnDrawMenuItem(const DRAWITEMSTRUCT& draw);
  void CreateToolBar();
  void ToolButton1DropDown();
  void PopupMenu1Popup();
  void ItemClick(std::size_t tag);

  // Full paths of the programs found, in menu order; an item's tag is its index here.
  std::vector<std::string> paths_;
};

}  // namespace toolfan
