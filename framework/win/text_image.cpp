/*
 * Draws a text line once into a bitmap in a memory DC and copies clipped column spans of it out;
 * CopyTo shows nothing before Draw.
 */
#include "win/text_image.h"

#include <algorithm>

namespace quarnel::win {

TextImage::~TextImage() {
  if (old_) SelectObject(dc_, old_);
}

void TextImage::Draw(const TextLook& look, HDC reference) {
  look_ = look;
  if (old_) SelectObject(dc_, old_);
  const int width = look.width + 2 * kMargin;
  bitmap_.reset(CreateCompatibleBitmap(reference, width, look.height));
  old_ = SelectObject(dc_, bitmap_);
  FillSolid(dc_, RECT{0, 0, width, look.height}, look.back);
  Selected font(dc_, look.font);
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, look.fore);
  TextOutA(dc_, kMargin, look.top, look.text.c_str(), int(look.text.size()));
}

void TextImage::CopyTo(HDC dc, int x, int y, int from, int to) const {
  // With x 10, width 50 and margin 4, the image spans columns 6 to 64, cut to [from, to); the
  // source column is left minus 6.
  const int left = std::max(from, x - kMargin), right = std::min(to, x + look_.width + kMargin);
  if (!bitmap_ || right <= left) return;
  BitBlt(dc, left, y, right - left, look_.height, dc_, left - (x - kMargin), 0, SRCCOPY);
}

}  // namespace quarnel::win
