#pragma once
// The launcher's about window: name, version and a line that changes each time it is looked at.
#include <random>

#include "plugin/contract.h"
#include "win/form.h"

namespace napkick {

class TAboutWnd : public quarnel::win::Form {
 public:
  TAboutWnd();
  quarnel::win::Label lblName, lblVersion, lblLine;
  HWND btnOk = nullptr;

 protected:
  void FormShow() override { PickLine(); }
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void PickLine();
  quarnel::win::Font font_;
  std::minstd_rand random_;
};

// Created on first demand, freed by CloseModule.
extern quarnel::plugin::WindowRef<TAboutWnd> AboutWnd;

}  // namespace napkick
