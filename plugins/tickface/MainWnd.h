#pragma once
// The clock's bar window: LCD-style hours and minutes, small seconds, a colon blinking once a
// second, all with a one-pixel shadow.
#include <string>

#include "clock_text.h"
#include "plugin/contract.h"
#include "win/form.h"
#include "win/menu.h"

namespace tickface {

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;
  void UpdateWidth() override {}

  // Shadow labels come first: they are painted first and lie behind the front labels.
  quarnel::win::Label Label3, Label6, Label8, Label4;  // shadows
  quarnel::win::Label Label1, Label5, Label7, Label2;  // hours, colon, minutes, seconds
  UINT_PTR Timer1 = 0;
  quarnel::win::PopupMenu PopupMenu1;

 protected:
  void FormShow() override;

 private:
  void Timer1Timer();
  void Settings1Click();
  static std::string ReadWindowsFolder();

  Blink blink_;
  std::string windows_folder_;
};

}  // namespace tickface
