#pragma once
// The character map's bar window: a large preview of the chosen character, "Copy", "Show Table"
// and the list of the installed screen fonts.
#include <string>
#include <vector>

#include "plugin/contract.h"
#include "skin/color_panel.h"
#include "win/gdi.h"

namespace glyphpick {

// The installed screen fonts' family names, sorted, each once (vertical "@" faces left out).
std::vector<std::string> ScreenFontNames();

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;

  std::string SelectedFace() const;
  void SetPreview(const std::string& text);
  // Where "Show Table" puts a table of this size: below a bar near the top of the screen,
  // above it otherwise, left of the bar window by its width, and always inside the work area.
  POINT TablePlace(SIZE table) const;

  quarnel::skin::TColorPanel ColorPanel3, ColorPanel1, ColorPanel2;
  HWND ComboBox1 = nullptr;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CopyClick();
  void ShowTableClick();
  void FontChange();
  quarnel::win::Brush combo_brush_;
};

}  // namespace glyphpick
