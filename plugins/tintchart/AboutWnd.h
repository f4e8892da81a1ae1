#pragma once
// The about box: a tool window with the plug-in's name and version, created once and hidden
// (not destroyed) when closed.
#include "plugin/contract.h"
#include "skin/color_label.h"
#include "win/form.h"

namespace tintchart {

inline constexpr const char* kVersion = "1.0";

class TAboutWnd : public quarnel::win::Form {
 public:
  TAboutWnd();
  quarnel::skin::TColorlabel lblName, lblVersion;
};

extern quarnel::plugin::WindowRef<TAboutWnd> AboutWnd;

}  // namespace tintchart
