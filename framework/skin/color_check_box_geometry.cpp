/*
 * Computes where the skinned check box draws its field and its rotated text, and blends and
 * compares colours, using plain integer and double arithmetic on sizes, points and angles in
 * tenths of a degree. TrigOf turns an angle into cosine and sine, and RotatedBox, RotationOrigin,
 * LineOffset, RotatedRect and FocusFrame all project through it. Rnd rounds each projected
 * coordinate separately. Place then lays the rotated box and the check field side by side or
 * stacked and reports the size they need together. None of the functions keeps state, so they can
 * be called in any order.
 */
#include "skin/color_check_box_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace quarnel::skin::check_geometry {

int NormalizeAngle(std::int64_t tenths) {
  // Done in 64 bits so INT_MIN and INT_MAX fold like any other value.
  std::int64_t r = (tenths + 1799) % 3600;
  // The C++ remainder keeps the sign of the dividend, so negative inputs are lifted: -1800 + 1799
  // = -1 becomes 3599, which answers 1800.
  if (r < 0) r += 3600;
  return int(r - 1799);
}

COLORREF ColorBlend(COLORREF c1, COLORREF c2, int total, int part) {
  if (total == 0) return c1;
  auto channel = [&](int shift) {
    const int a = int((c1 >> shift) & 0xFF), b = int((c2 >> shift) & 0xFF);
    // Integer division truncates towards zero, e.g. grey 128 towards white at 30 of 100 gives 128
    // + 3810 / 100 = 166, and towards black gives 128 - 38 = 90.
    const int v = a + part * (b - a) / total;
    return COLORREF(std::clamp(v, 0, 255)) << shift;
  };
  // Only the three low bytes are built, so any high byte in c1 or c2 is dropped from the result.
  return channel(0) | channel(8) | channel(16);
}

bool ColorsClose(COLORREF c1, COLORREF c2, int limit) {
  int sum = 0;
  for (int shift : {0, 8, 16}) sum += std::abs(int((c1 >> shift) & 0xFF) - int((c2 >> shift) & 0xFF));
  // The comparison is strict: grey 128 against black sums to 384, which is not below a limit of
  // 384, while 127, 128, 128 sums to 383 and is.
  return sum < limit;
}

int Rnd(double x) { return int(std::nearbyint(x)); }

Trig TrigOf(int angle) {
  // 1800 tenths are half a turn, so this converts tenths of a degree to radians.
  const double a = angle * std::numbers::pi / 1800.0;
  return {std::cos(a), std::sin(a)};
}

SIZE RotatedBox(SIZE block, int angle) {
  const Trig t = TrigOf(angle);
  const double w = block.cx, h = block.cy;
  // Bounding box of the turned rectangle, e.g. 60 x 14 at 450: 60 * 0.707 + 14 * 0.707 = 52.3, so
  // 52 x 52.
  return {Rnd(std::fabs(t.c * w) + std::fabs(t.s * h)), Rnd(std::fabs(t.s * w) + std::fabs(t.c * h))};
}

POINT RotationOrigin(SIZE block, int angle) {
  const Trig t = TrigOf(angle);
  const SIZE box = RotatedBox(block, angle);
  const double w = block.cx;
  // The signs of sine and cosine pick the quadrant; e.g. 450 starts at (0, Rnd(60 * 0.707)) = (0,
  // 42), and 900 lands here because its cosine is a tiny positive double, giving (0, 60).
  if (t.s >= 0 && t.c >= 0) return {0, Rnd(w * t.s)};
  // Second quadrant: the cosine is negative, so the negated product is a positive x, e.g. 1350
  // gives (42, 52).
  if (t.s >= 0) return {-Rnd(w * t.c), box.cy};
  if (t.c >= 0) return {Rnd(box.cx - w * t.c), 0};
  return {box.cx, Rnd(w * t.s + box.cy)};
}

Placement Place(TColorCheckBoxTextHAlign h, TColorCheckBoxTextVAlign v, SIZE box, SIZE field, int gap) {
  using H = TColorCheckBoxTextHAlign;
  using V = TColorCheckBoxTextVAlign;
  const int W = box.cx, Hh = box.cy, fw = field.cx, fh = field.cy;
  Placement p{};
  // Left and right put the field beside the text; only the vertical alignment then shifts the
  // shorter of the two down.
  if (h == H::iaccthaLeft || h == H::iaccthaRight) {
    int fy = 0, ty = 0;
    // At most one of fy and ty is non-zero: box 50 x 14 with a 20 x 20 field gives fy 0 and ty 6.
    if (v == V::iacctvaBottom) fy = std::max(0, Hh - fh), ty = std::max(0, fh - Hh);
    if (v == V::iacctvaCenter) fy = std::max(0, (Hh - fh) / 2), ty = std::max(0, (fh - Hh) / 2);
    if (h == H::iaccthaLeft) {
      p.field = {0, fy};
      p.text = {fw + gap, ty};
    } else {
      p.field = {W + gap, fy};
      p.text = {0, ty};
    }
    p.needed = {fw + W + gap, std::max(fh, Hh)};
    return p;
  }
  // Centre alignment stacks the field and text; the narrower one is centred in the wider, e.g. (50
  // - 20) / 2 = 15 for the field.
  const int fx = std::max(0, (W - fw) / 2), tx = std::max(0, (fw - W) / 2);
  switch (v) {
    case V::iacctvaTop:
      p.field = {fx, 0};
      p.text = {tx, fh + gap};
      p.needed = {std::max(fw, W), fh + Hh + gap};
      break;
    case V::iacctvaBottom:
      p.field = {fx, Hh + gap};
      p.text = {tx, 0};
      p.needed = {std::max(fw, W), fh + Hh + gap};
      break;
    case V::iacctvaCenter:
      // Field centred over the text, both centred in the larger of the two.
      p.field = {fx, std::max(0, (Hh - fh) / 2)};
      p.text = {tx, std::max(0, (fh - Hh) / 2)};
      p.needed = {std::max(fw, W), std::max(fh, Hh)};
      break;
  }
  return p;
}

POINT LineOffset(const std::vector<int>& widths, const std::vector<int>& heights, int block_width, int index,
                 TColorCheckBoxTextHAlign align, int angle) {
  if (index < 0 || std::size_t(index) >= widths.size() || std::size_t(index) >= heights.size()) return {0, 0};
  double dy = 0;
  // Earlier lines stack along the unrotated y axis, so the offset down is the sum of their
  // heights.
  for (int i = 0; i < index; ++i) dy += heights[std::size_t(i)];
  double dx = 0;
  const int line = widths[std::size_t(index)];
  if (align == TColorCheckBoxTextHAlign::iaccthaRight) dx = block_width - line;
  // The halving is integer division, so a 9-pixel spare width gives 4.
  if (align == TColorCheckBoxTextHAlign::iaccthaCenter) dx = (block_width - line) / 2;
  const Trig t = TrigOf(angle);
  // Turns (dx, dy) by the angle with y growing downwards, e.g. dx 20, dy 10 at 900 gives (10,
  // -20).
  return {Rnd(dx * t.c + dy * t.s), Rnd(-dx * t.s + dy * t.c)};
}

Quad RotatedRect(POINT start, SIZE size, int angle) {
  const Trig t = TrigOf(angle);
  const double w = size.cx, h = size.cy;
  Quad q;
  q.p[0] = start;
  // Each edge is rounded on its own, so p2 is built from p1 and p3 from p0; at 900 from (0, 60)
  // with 60 x 14 the corners are (0, 60), (0, 0), (14, 0), (14, 60).
  q.p[1] = {q.p[0].x + Rnd(t.c * w), q.p[0].y - Rnd(t.s * w)};
  q.p[2] = {q.p[1].x + Rnd(t.s * h), q.p[1].y + Rnd(t.c * h)};
  q.p[3] = {q.p[0].x + Rnd(t.s * h), q.p[0].y + Rnd(t.c * h)};
  return q;
}

Quad FocusFrame(POINT text_start, SIZE block, int angle) {
  const Trig t = TrigOf(angle);
  // The start moves 2 pixels in along both rotated axes; at angle 0 from (24, 0) with a 60 x 14
  // block the corners run from (26, 2) to (82, 12).
  const POINT start{text_start.x + Rnd(2 * t.c + 2 * t.s), text_start.y + Rnd(-2 * t.s + 2 * t.c)};
  return RotatedRect(start, {block.cx - 4, block.cy - 4}, angle);
}

}  // namespace quarnel::skin::check_geometry
