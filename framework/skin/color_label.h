#pragma once
// TColorlabel: a windowless label that draws its caption embossed when disabled, the top copy
// one pixel down-right in TopColor and the caption itself in BottomColor over it.
#include <windows.h>

#include <optional>
#include <string>

#include "win/form.h"
#include "win/gdi.h"

namespace quarnel::skin {

class TColorlabel : public win::GraphicControl {
 public:
  TColorlabel() = default;
  TColorlabel(RECT bounds, std::string caption, win::Font font, COLORREF font_color = GetSysColor(COLOR_WINDOWTEXT));

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  const win::Font& GetFont() const { return font_; }
  void SetFont(const win::Font& f);
  COLORREF FontColor() const { return font_color_; }
  void SetFontColor(COLORREF c);
  // The form's colour until a colour of its own is set.
  COLORREF Color() const;
  void SetColor(COLORREF c);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool RightToLeft() const { return right_to_left_; }
  void SetRightToLeft(bool v);

  // These two store and repaint at once, without comparing.
  COLORREF TopColor() const { return top_color_; }
  void SetTopColor(COLORREF c);
  COLORREF BottomColor() const { return bottom_color_; }
  void SetBottomColor(COLORREF c);

  // Invalidates and paints the form's part under the label now.
  void Repaint();
  void Paint(HDC dc) override;

 private:
  std::string caption_;
  win::Font font_;
  COLORREF font_color_ = GetSysColor(COLOR_WINDOWTEXT);
  std::optional<COLORREF> color_;
  bool transparent_ = false;
  bool enabled_ = true;
  bool right_to_left_ = false;
  COLORREF top_color_ = RGB(0, 0, 0);
  COLORREF bottom_color_ = RGB(0, 0, 0);
};

}  // namespace quarnel::skin
