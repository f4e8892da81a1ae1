#pragma once
// "About skycast": name and version. A double click on the name asks for an icon number and
// shows that icon, so every picture can be seen without a matching weather report.
#include "win/form.h"
#include "win/gdi.h"

namespace skycast {

class TAboutWnd : public quarnel::win::Form {
 public:
  TAboutWnd();
  quarnel::win::Label lblTitle, lblVersion;
  HWND btnOk = nullptr;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void lblTitleDblClick();
};

// The about box's answer to a typed icon number: the number, or the conversion error's text.
struct IconNumber {
  bool ok = false;
  int value = 0;
  std::string error;
};
IconNumber ParseIconNumber(const std::string& text);

}  // namespace skycast
