#pragma once
// The magnifier's bar tile: a live lens at the pointer, the colour under the pointer in three
// notations with two swatches, the five hot keys, and the door to the big window.
#include <array>
#include <memory>
#include <string>

#include "ImageView.h"
#include "loupex_logic.h"
#include "plugin/contract.h"
#include "skin/color_label.h"
#include "skin/color_panel.h"
#include "skin/gauge.h"
#include "win/form.h"
#include "win/hotkey.h"
#include "win/menu.h"

namespace loupex {

// A TShape with a clear brush: a one-pixel outline drawn over whatever lies beneath, made as a
// window whose region is only its frame.
class TOutline : public quarnel::win::Window {
 public:
  void CreateIn(HWND parent, int left, int top, int width, int height, COLORREF pen = RGB(0, 0, 0));
  void SetBounds(int left, int top, int width, int height);
  void SetVisible(bool v) { v ? Show() : Hide(); }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ShapeRegion();
  COLORREF pen_ = RGB(0, 0, 0);
};

// The colour panel beside the view: swatches at its left edge, captions and values beside them.
class TColPanel : public quarnel::win::Form {
 public:
  void CreateIn(HWND parent, int left, int top, int width, int height);
};

// The upload gauge along the view's foot: a small form that paints the gauge, so it lies over
// the view's window. Hidden except while an upload runs.
class TProgress : public quarnel::win::Form {
 public:
  void CreateIn(HWND parent, int left, int top, int width, int height);
  // Shows or hides the gauge with its range 0..total and position.
  void Set(bool shown, long long total, long long done);
  quarnel::skin::TGauge gauge;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  ~TMainWnd() override;
  void LoadSettings() override;
  void UpdateWidth() override;
  // Registers or frees one hot key (`index` 0..4 for HK1..HK5) from a stored text.
  void ApplyHotKey(const std::string& text, int index);

  // panZoom holds the view, the black stand-in that replaces it under the pointer, the outline
  // and the upload gauge (shown only during an upload).
  quarnel::skin::TColorPanel panZoom{quarnel::skin::PanelVariant::NoNotification};
  TImageView zoom;
  quarnel::skin::TColorPanel panDetach{quarnel::skin::PanelVariant::NoNotification};
  TOutline Shape1;
  TProgress progress;
  TColPanel colpanel;
  quarnel::skin::TColorPanel panCurColor{quarnel::skin::PanelVariant::NoNotification};
  quarnel::skin::TColorPanel pancapcol1{quarnel::skin::PanelVariant::NoNotification};
  TOutline Shape2, Shape3;  // outlines of the two swatches
  quarnel::skin::TColorlabel Label1, Label2, Label3;  // "RGB:", "HEX:", "COL:"
  quarnel::skin::TColorlabel rgblabel, hexlabel, collabel;
  quarnel::win::PopupMenu PopupMenu1;
  // HK1 and HK2 take screenshots (the capture side hooks OnScreenshot and OnRegionScreenshot);
  // HK3 to HK5 copy the colour under the pointer.
  std::array<std::unique_ptr<quarnel::win::GlobalHotKey>, 5> HK;
  std::function<void()> OnScreenshot, OnRegionScreenshot;

  // The tick: fast while the pointer moves, slow at rest.
  static constexpr UINT kFastTick = 10, kSlowTick = 250;
  UINT TickInterval() const { return tick_interval_; }
  // One tick's work, as the timer runs it (tests call it to step the tile).
  void updatezoomTimer();

  void panDetachMouseDown();
  void HK1HotKey();
  void HK2HotKey();
  void HK3HotKey();
  void HK4HotKey();
  void HK5HotKey();

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void UpdateVals(POINT pt, bool force);
  void CaptureColour(const std::string& prefix, std::string (*format)(quarnel::Color));
  void SetTick(UINT ms);
  void Settings1Click();
  void About1Click();

  UINT_PTR tick_ = 0;
  UINT tick_interval_ = 0;
  POINT last_pointer_{-1, -1};
  int rest_ticks_ = 0;
  quarnel::Color current_ = 0;
  bool have_current_ = false;
  ULONGLONG last_readout_ = 0;
  bool readout_stale_ = true;
};

// The shell's colours as the tile last loaded them (all zero while no tile is open): the big
// window, the colour picker and the region window paint with these.
const ColorScheme& TileScheme();

}  // namespace loupex
