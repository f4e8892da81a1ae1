#pragma once
// "zapproc settings": the look, the width of the drop-down look and the custom icon.
#include <string>

#include "win/form.h"
#include "win/gdi.h"

namespace zapproc {

class TSettingsWnd : public quarnel::win::Form {
 public:
  TSettingsWnd();
  // Puts the stored settings into the controls and applies the custom icon at once; runs on
  // every show, and once from the main window without showing.
  void ApplyShowLogic();

  HWND rbDropDown = nullptr, rbPopup = nullptr;
  HWND lblWidth = nullptr, lblMin = nullptr, lblMax = nullptr, tbWidth = nullptr;
  HWND cbCustomIcon = nullptr, edIcon = nullptr, btnBrowse = nullptr, lblReload = nullptr;
  HWND btnOk = nullptr, btnCancel = nullptr;

  // Control ids, for the dialog-style lookups of tests and accessibility tools.
  enum : int { kDropDown = 10, kPopup, kWidthLabel, kMin, kMax, kWidth, kCustomIcon, kIconFile, kBrowse, kReload,
               kOk = IDOK, kCancel = IDCANCEL };

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND Control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id);
  void UpdateEnabled();
  void LoadIconFromField();
  void cbCustomIconClick();
  void btnBrowseClick();
  void btnOkClick();
  std::string IconPath() const;

  quarnel::win::Font font_{"MS Sans Serif", -11};
};

}  // namespace zapproc
