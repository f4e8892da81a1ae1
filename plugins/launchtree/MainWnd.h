#pragma once
// The start button: a flat button whose label can carry a caption, the time and the date, and
// that grows and shrinks with it. Clicking it asks the shell's menu window for the start menu.
#include <optional>
#include <string>

#include "label_text.h"
#include "plugin/contract.h"
#include "skin/color_panel.h"
#include "win/menu.h"

namespace launchtree {

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;
  // The window follows the button; the bar is told whenever the width changes.
  void UpdateWidth() override;

  quarnel::skin::TColorPanel cmdStart;
  UINT_PTR Timer1 = 0;
  quarnel::win::PopupMenu menu;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Timer1Timer();
  void ReadLabelSettings();
  void UpdateLabel();
  void cmdStartClick();
  void cmdStartMouseDown();
  void cmdStartMouseUp();
  void SetButtonTextClick();
  void ShowItemClick(UINT item);
  void ApplyTimer();

  UINT time_item_ = 0, date_item_ = 0, caption_item_ = 0;
  bool ticking_ = false, ticking_wanted_ = true;
  UINT interval_ = 0;
  std::optional<std::string> shown_label_;
  LabelParts parts_;
  std::string caption_ = "Start";
};

}  // namespace launchtree
