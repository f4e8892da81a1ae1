#pragma once
// The player remote's bar window: four buttons, the volume slider, the scrolling title, the
// time, the seek slider, and the launch picture while the player is not running. The player is
// watched four times a second (its clock asked off the window thread); twenty global hot keys
// send it commands. A hidden or minimised window runs no timer and asks the player nothing.
#include <array>
#include <memory>
#include <string>

#include "deck_controls.h"
#include "master_volume.h"
#include "media/player_watch.h"
#include "media/winamp_ctl.h"
#include "plugin/contract.h"
#include "win/form.h"
#include "win/hotkey.h"
#include "win/hints.h"
#include "win/menu.h"
#include "win/seen_watch.h"
#include "win/text_image.h"
#include "win/worker.h"

namespace ampdeck {

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  ~TMainWnd() override;
  void LoadSettings() override;
  void UpdateWidth() override;
  void LoadHotKeys();

  std::array<TPictureButton, 4> buttons;  // previous, play, pause, next (tags 1 ... 4)
  TEdgePanel pnlVolume, pnlTitle, pnlTime, pnlProgress;
  TTrackSlider volume, prog;
  TMarquee tracktitle;
  quarnel::win::Label lblTime;  // tag 9
  TPictureButton imgLaunch;     // tag 8
  UINT_PTR Timer1 = 0;  // watching the player
  UINT_PTR Timer2 = 0;  // the title's motion
  quarnel::win::PopupMenu PopupMenu1;
  std::array<std::unique_ptr<quarnel::win::GlobalHotKey>, 20> HotKeys;

  bool PlayerShown() const { return player_shown_; }
  bool PlayerToggle() const { return show_rev_; }
  int TitleBudget() const { return W_; }
  const std::string& Winampfile() const { return winampfile_; }
  // Show or hide the playlist window (the "HKTOGGLEPL" hot key).
  void TogglePlaylist();

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CreateControls();
  void ApplyScheme();
  void SkinButtons();
  void DrawLines();
  void Timer1Timer();
  void WatchPlayer();
  void Timer2Timer();
  void ShowPlayer(bool on);
  void KeepMarquee();
  void DrawMarquee();
  void ShowTime(long long seconds_elapsed, long long seconds_remaining);
  void LaunchClick();
  void tracktitleMouseDown(UINT msg);
  void lblTimeClick();
  void progChange(int value);
  void volumeChange(int value);
  void MouseDown(UINT msg, POINT p);
  void MouseMove(POINT p);
  void MouseUp(POINT p);
  void TimesSeen(const quarnel::media::PlayerTimes& times);
  void SeenChanged(bool seen);
  void PlaceHints();

  quarnel::media::PlayerWatch watch_;
  quarnel::win::Worker launcher_;
  quarnel::win::SeenWatch seen_;
  quarnel::win::Hints hints_;
  std::unique_ptr<MasterVolume> master_;
  std::array<quarnel::fx::DibBitmap, 4> designs_;
  quarnel::fx::DibBitmap launch_design_;
  int W_ = 102;
  bool show_rev_ = false;
  bool uistyle_one_ = false;
  std::string winampfile_;
  bool player_shown_ = true;
  long long length_s_ = 0;
  TTrackSlider* dragging_ = nullptr;
  TPictureButton* pressing_ = nullptr;
  bool seek_hover_ = false;
  std::string shown_title_;
  UINT marquee_ms_ = 0;  // the period the title's motion runs at; 0 while it stands
  // The title is composed here and put on the window in one copy, kept from step to step so a
  // step creates no GDI object. (The bitmap outlives the DC it is selected into.)
  quarnel::win::Bitmap marquee_bitmap_;
  quarnel::win::MemoryDC marquee_dc_;
  HGDIOBJ marquee_old_ = nullptr;
  SIZE marquee_size_{};
  quarnel::win::TextImage marquee_text_;  // the title's text, drawn once
};

}  // namespace ampdeck
