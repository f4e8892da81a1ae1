#pragma once
// The add window: a display name with an IP address or a host name and a reply timeout.
#include <windows.h>

#include <string>

#include "skin/color_panel.h"
#include "plugin/quarnapi.h"
#include "win/form.h"
#include "win/gdi.h"

namespace pinger {

class TaddWnd : public quarnel::win::Form {
 public:
  TaddWnd();
  // Hides the window (it is freed only by CloseModule).
  void CloseWindow() { Hide(); }

  quarnel::skin::TColorPanel pnlTitle{quarnel::skin::PanelVariant::NoNotification};
  quarnel::win::Label lblCaption, lblName, lblIP, lblHostname, lblTimeout, lblMs;
  HWND edName = nullptr, edIP = nullptr, edHostname = nullptr, cbTimeout = nullptr;
  HWND btnAdd = nullptr, btnClose = nullptr;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND MakeControl(const char* cls, const char* caption, DWORD style, int id, int x, int y, int w, int h);
  void ClearEdits();
  void btnAddClick();
  void btnCloseClick();
  void edIPChange();
  void edHostnameChange();

  quarnel::win::Font font_;
  ColorScheme scheme_{};  // as loaded when the window last showed
  quarnel::win::Brush edit_brush_;
  bool clearing_ = false;  // one field is being cleared because the other was typed in
};

}  // namespace pinger
