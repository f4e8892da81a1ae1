#pragma once
// Where TColorCheckBox puts its check field and its rotated text block: plain arithmetic on
// sizes and angles, kept apart from the window so each rule can be checked with a table.
#include <windows.h>

#include <cstdint>
#include <vector>

namespace quarnel::skin {

enum class TColorCheckBoxTextHAlign { iaccthaLeft, iaccthaRight, iaccthaCenter };
enum class TColorCheckBoxTextVAlign { iacctvaTop, iacctvaBottom, iacctvaCenter };

namespace check_geometry {

// Tenths of a degree, folded into -1799..1800 (3700 -> 100, -1800 -> 1800). Any 64-bit input.
int NormalizeAngle(std::int64_t tenths);

// Per channel c1 + part * (c2 - c1) / total, truncated towards zero, limited to 0..255;
// total 0 answers c1.
COLORREF ColorBlend(COLORREF c1, COLORREF c2, int total, int part);
// The sum of the channel differences is below `limit`.
bool ColorsClose(COLORREF c1, COLORREF c2, int limit);

// x to the nearest integer; halves go to the even neighbour, as the platform's rounding does.
int Rnd(double x);

struct Trig {
  double c, s;
};
Trig TrigOf(int angle);

// The block w x h turned by `angle`: the size of its upright bounding box.
SIZE RotatedBox(SIZE block, int angle);
// Where the first line starts inside that box.
POINT RotationOrigin(SIZE block, int angle);

struct Placement {
  POINT field;  // F: check field origin
  POINT text;   // T: text box origin
  SIZE needed;  // the size AutoSize gives the control
};
// `box` is the rotated box (W, H), `field` the check field size (fw, fh), `gap` the pixels
// between them.
Placement Place(TColorCheckBoxTextHAlign h, TColorCheckBoxTextVAlign v, SIZE box, SIZE field, int gap);

// The offset of line `index` inside the rotated block: `heights` and `widths` per line,
// `block_width` the widest line. An index beyond the list answers (0, 0).
POINT LineOffset(const std::vector<int>& widths, const std::vector<int>& heights, int block_width, int index,
                 TColorCheckBoxTextHAlign align, int angle);

// The four corners of a w x h rectangle turned by `angle` about `start` (its first corner).
struct Quad {
  POINT p[4];
};
Quad RotatedRect(POINT start, SIZE size, int angle);
// The focus frame: the text rectangle inset by 2 pixels, turned with the text.
Quad FocusFrame(POINT text_start, SIZE block, int angle);

}  // namespace check_geometry
}  // namespace quarnel::skin
