#pragma once
// "about zapproc": the plug-in's name and version.
#include "win/form.h"
#include "win/gdi.h"

namespace zapproc {

class TAboutWnd : public quarnel::win::Form {
 public:
  TAboutWnd();
  quarnel::win::Label lblName, lblVersion;
  HWND btnOk = nullptr;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace zapproc
