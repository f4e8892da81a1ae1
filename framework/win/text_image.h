#pragma once
// A line of text drawn once on a plain background and kept in a memory DC: a moving title copies
// these pixels at every step instead of drawing the text again (selecting the font and placing
// every glyph), which under Wine costs more than the whole copy. A margin on either side keeps
// glyphs that reach past the measured width.
#include <windows.h>

#include <string>

#include "win/gdi.h"

namespace quarnel::win {

struct TextLook {
  std::string text;
  HFONT font = nullptr;
  COLORREF fore = 0, back = 0;
  int width = 0;   // the text's measured width
  int height = 0;  // of the image
  int top = 0;     // of the text in the image
  bool operator==(const TextLook&) const = default;
};

class TextImage {
 public:
  static constexpr int kMargin = 4;
  TextImage() = default;
  ~TextImage();
  TextImage(const TextImage&) = delete;
  TextImage& operator=(const TextImage&) = delete;

  bool Holds(const TextLook& look) const { return bitmap_ && look == look_; }
  // Draws the text anew, as TextOut draws it transparently on the background.
  void Draw(const TextLook& look, HDC reference);
  // Copies the text, its left at `x` and the image's top at `y`, into `dc`, within the columns
  // [from, to) only.
  void CopyTo(HDC dc, int x, int y, int from, int to) const;

 private:
  TextLook look_;
  Bitmap bitmap_;
  MemoryDC dc_;
  HGDIOBJ old_ = nullptr;
};

}  // namespace quarnel::win
