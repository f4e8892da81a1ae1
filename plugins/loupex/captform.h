#pragma once
// "captform": the frozen full-screen picture on which the user drags out the region to keep.
// The "Close Window" panel floats over it (and is part of a region that covers it).
#include <windows.h>

#include <functional>

#include "fx/dib.h"
#include "fx/drag.h"
#include "skin/color_panel.h"
#include "win/form.h"

namespace loupex {

class Tcaptform : public quarnel::win::Form {
 public:
  Tcaptform();
  ~Tcaptform() override;

  // Shows the frozen picture at (0, 0) with the screen's size.
  void ShowFrozen(quarnel::fx::DibBitmap picture);

  quarnel::fx::DibBitmap captscreen;
  quarnel::skin::TColorPanel panclose{quarnel::skin::PanelVariant::NoNotification};
  quarnel::skin::TColorPanel btnClose{quarnel::skin::PanelVariant::NoNotification};
  // Asks for an upload after the selection (the region hot key); cleared after use.
  bool FromHotKey = false;
  // The selection (start and end as dragged, screen co-ordinates) and its signed size, which
  // UpdatePos keeps while the window shows.
  POINT start{}, finish{};
  int width = 0, height = 0;
  // Runs with the grabbed region once the window has hidden.
  std::function<void(quarnel::fx::DibBitmap region, bool from_hot_key)> OnRegion;

  bool UpdatePosRunning() const { return update_pos_running_; }

 protected:
  void FormShow() override;
  void PaintContent(HDC dc, const RECT& client) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void UpdatePos();
  void DrawOutline();
  void MouseDown(POINT p);
  void MouseMove(POINT p, bool left_held);
  void MouseUp();
  void CloseWindowClick();
  quarnel::fx::DibBitmap Grab(int x, int y, int w, int h);

  UINT_PTR update_pos_ = 0;
  bool update_pos_running_ = false;
  bool selecting_ = false, outline_drawn_ = false;
  std::unique_ptr<quarnel::fx::TitleDrag> panel_drag_;
};

}  // namespace loupex
