#pragma once
// The dialog's pictures, drawn with GDI so the program carries no image files: the program
// icon, the padlock and the bevelled rule. Each is a windowless control the form paints.
#include "win/form.h"

namespace byebox {

// A power symbol on a round badge.
class ProgramIcon : public quarnel::win::GraphicControl {
 public:
  void Paint(HDC dc) override;
};

// A small closed padlock.
class Padlock : public quarnel::win::GraphicControl {
 public:
  void Paint(HDC dc) override;
};

// A lowered line: shadow on top, highlight below.
class Bevel : public quarnel::win::GraphicControl {
 public:
  void Paint(HDC dc) override;
};

}  // namespace byebox
