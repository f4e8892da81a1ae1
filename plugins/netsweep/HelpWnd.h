#pragma once
// ThelpWnd: the fixed help texts.
#include "ToolWnd.h"

namespace netsweep {

class ThelpWnd : public TToolWnd {
 public:
  ThelpWnd();
  quarnel::win::Label lblDescription, lblFeatures, lblNotes, lblVersion;
  HWND txtDescription = nullptr, txtFeatures = nullptr, txtNotes = nullptr, txtVersion = nullptr;
};

}  // namespace netsweep
