#pragma once
// The song scroller's bar window: the playing song's title in two copies that scroll, bounce
// or slide, and a thin progress bar below that seeks when clicked. The player is watched four
// times a second (its clock asked off the window thread); the motion runs at the "ScrollSpeed"
// period and rests when nothing moves. Nobody sees a hidden or minimised window: it then runs no
// timer and asks the player nothing.
#include <string>

#include "media/player_watch.h"
#include "media/winamp_ctl.h"
#include "plugin/contract.h"
#include "scroll_motion.h"
#include "skin/gauge.h"
#include "win/form.h"
#include "win/menu.h"
#include "win/seen_watch.h"
#include "win/text_image.h"

namespace songscroll {

// A title copy drawn at its own left, clipped to the window.
class TitleLabel : public quarnel::win::GraphicControl {
 public:
  const TitleCopy* copy = nullptr;
  quarnel::win::Font font;
  COLORREF color = 0;
  void Paint(HDC dc) override;
};

// The classic lowered frame that marks the progress area.
class TBevel : public quarnel::win::GraphicControl {
 public:
  COLORREF top = 0, bottom = 0;
  void Paint(HDC dc) override;
};

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  void LoadSettings() override;
  void UpdateWidth() override;

  TitleLabel Label1, Label2;
  TBevel Bevel1;
  quarnel::skin::TGauge Gauge2;
  UINT_PTR Timer1 = 0;  // the motion, every "ScrollSpeed" milliseconds
  UINT_PTR Timer2 = 0;  // watching the player
  quarnel::win::PopupMenu PopupMenu1;

  // For the settings window: applied at once.
  void SetWindowWidth(int width);
  void SetPeriod(int ms);
  int Period() const { return period_; }
  void SetTitleFont(const std::string& name, int points);
  const ScrollState& State() const { return state_; }

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Timer1Timer();
  void Timer2Timer();
  void WatchPlayer();
  void FormMouseDown(UINT button, int x, int y);
  int TextWidth(const std::string& text) const;
  void SyncLabels();
  void KeepMotion();
  void DrawTitleStrip();
  void TimesSeen(const quarnel::media::PlayerTimes& times);
  void SeenChanged(bool seen);

  quarnel::media::PlayerWatch watch_;
  quarnel::win::SeenWatch seen_;
  ScrollState state_;
  int stored_width_ = 150;
  int period_ = 20;
  double fraction_ = 0.0;
  bool running_ = false;
  UINT motion_ms_ = 0;  // the period the motion timer runs at; 0 while it rests
  // The title strip is composed here and put on the window in one copy: kept from step to
  // step, so a step creates no GDI object. (The bitmap outlives the DC it is selected into.)
  quarnel::win::Bitmap strip_bitmap_;
  quarnel::win::MemoryDC strip_dc_;
  HGDIOBJ strip_old_ = nullptr;
  int strip_width_ = 0;
  // The copies' texts, drawn once (both copies show one text while a title runs round).
  quarnel::win::TextImage images_[2];
  int next_image_ = 0;
  const quarnel::win::TextImage& ImageOf(const TitleLabel& label, HDC reference);
};

}  // namespace songscroll
