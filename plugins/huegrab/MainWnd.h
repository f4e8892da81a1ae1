#pragma once
// The colour copy's bar window: a swatch with its code and channel values, "Change" to pick a
// colour in the system's colour dialog and "Copy" to put it on the clipboard.
#include <array>
#include <string>

#include "custom_colors.h"
#include "plugin/contract.h"
#include "skin/color_label.h"
#include "skin/color_panel.h"
#include "win/menu.h"

namespace huegrab {

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;

  quarnel::skin::TColorlabel Colorlabel2, ColorLabel1, cl_r, cl_g, cl_b;
  quarnel::skin::TColorPanel ColorPanel, ColorPanel1, ColorPanel2;
  quarnel::win::PopupMenu PopupMenu1;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ChangeClick();
  void CopyClick();
  void LanguageClick(int stored);
  void FormatClick(int format);
  void ApplyLanguage();
  void CheckFormat(int format);
  void ShowColor(COLORREF c);
  // The custom colours file, or empty when its folder cannot be made.
  static std::string CustomColorsPath();

  COLORREF color_ = RGB(255, 255, 255);  // the dialog opens on what the swatch shows
  CustomColors custom_{};
  std::string colors_file_;
  HMENU language_menu_ = nullptr, format_menu_ = nullptr;
  UINT copy_item_ = 0;
  std::array<UINT, 4> format_items_{};
};

}  // namespace huegrab
