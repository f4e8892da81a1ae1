#pragma once
// "songscroll Settings": width and scroll speed take effect (and are stored) at once; the title
// font is tried out at once and stored by "&Ok".
#include <windows.h>

#include <string>

#include "win/form.h"
#include "win/gdi.h"

namespace songscroll {

class TSettingsWnd : public quarnel::win::Form {
 public:
  TSettingsWnd();
  enum : int { kWidth = 10, kWidthValue, kSpeed, kSpeedValue, kFontList, kSizeList, kSwatch };

  HWND tbWidth = nullptr, lblWidth = nullptr, tbSpeed = nullptr, lblSpeed = nullptr;
  HWND cbFont = nullptr, cbSize = nullptr, shpColor = nullptr;
  HWND btnOk = nullptr, btnCancel = nullptr;

  void btnOkClick();
  void btnCancelClick();

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND Control(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 0);
  void tbWidthChange();
  void tbSpeedChange();
  void FontChange();
  std::string ChosenFont() const;
  int ChosenSize() const;

  quarnel::win::Font font_{"MS Sans Serif", -11};
  quarnel::win::Brush swatch_;
};

}  // namespace songscroll
