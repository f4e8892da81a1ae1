#pragma once
// "Loupex Colour Picker": a small stay-on-top window with a 6x view at the pointer, ten swatches
// that are set by dragging from them onto any screen pixel, the last picked colour in three
// notations and a menu that copies them.
#include <windows.h>

#include <array>
#include <string>

#include "ImageView.h"
#include "loupex_logic.h"
#include "win/form.h"
#include "win/menu.h"

namespace loupex {

class TfrmColPick : public quarnel::win::Form {
 public:
  TfrmColPick();

  TImageView infozoom;
  quarnel::win::Label Label1, Label2, Label3, Label4, Label5;  // POS, AREA, RGB, HEX, COL
  quarnel::win::Label lblPos, lblArea, rgblabel, hexlabel, collabel;
  quarnel::win::Label lblTitle;
  quarnel::win::PopupMenu savemenu;
  std::array<quarnel::Color, 10> col{};

  static constexpr int kWidth = 165, kHeight = 117;
  static RECT SwatchRect(int tag);
  static RECT SaveRect() { return RECT{144, 81, 160, 97}; }
  static RECT TitleRect() { return RECT{0, 0, kWidth, 14}; }
  static RECT CurColRect() { return RECT{0, 104, kWidth, 117}; }
  quarnel::Color CurCol() const { return curcol_; }
  int SwatchBeingSet() const { return setting_; }

  void Timer1Timer();
  void CopyRGBClick();
  void CopyHEXClick();
  void CopyTCOLORClick();

 protected:
  void FormShow() override;
  void PaintContent(HDC dc, const RECT& client) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void SwatchPicked(quarnel::Color c);
  void Copy(const quarnel::win::Label& from, const char* prefix);
  void Running(bool on);

  UINT_PTR timer1_ = 0;
  int setting_ = -1;  // the swatch that holds the mouse, or -1
  quarnel::Color curcol_ = 0;
  quarnel::win::Font font_{"Tahoma", -9};
};

}  // namespace loupex
