#pragma once
// The drop zone in the bar: the animation `anbmp` that files are dropped on, and beside it a
// lowered panel with the vertical progress gauge `Gauge1`. Dropped files go to the worker
// thread for upload; a drop that arrives while one is running waits its turn.
#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "drop_upload.h"
#include "fling_settings.h"
#include "fx/dib.h"
#include "net/ftp_client.h"
#include "plugin/quarnapi.h"
#include "skin/gauge.h"
#include "win/form.h"
#include "win/hints.h"
#include "win/menu.h"
#include "win/worker.h"

namespace flingbox {

// The three-frame drop animation (frame 0 at rest); its timer runs only while it animates.
class TAnimatedBitmap : public quarnel::win::GraphicControl {
 public:
  static constexpr int kFrames = 3, kSize = 29;
  void SetFrames(quarnel::fx::DibBitmap frames) { frames_ = std::move(frames), Invalidate(); }
  int Frame() const { return frame_; }
  void SetFrame(int f);
  void Paint(HDC dc) override;
  std::wstring Hint;

 private:
  quarnel::fx::DibBitmap frames_;
  int frame_ = 0;
};

class TForm1 : public quarnel::win::Form {
 public:
  static constexpr UINT kAnimationMs = 333;

  TForm1();
  ~TForm1() override;

  void ApplyDropColors();
  int EditSettings();
  // CloseModule: stops what runs (a running upload is cancelled, waiting drops are dropped)
  // without waiting for it, writes the settings back.
  void Close();

  const Settings& CurrentSettings() const { return settings_; }
  bool Transferring() const { return busy_; }
  std::size_t WaitingDrops() const { return queue_.size(); }

  TAnimatedBitmap anbmp;
  quarnel::skin::TGauge Gauge1{RECT{}, quarnel::skin::GaugeKind::VerticalBar};
  quarnel::win::PopupMenu PopupMenu1;
  // How long a transfer may go without progress before it is given up.
  unsigned watchdog_ms = quarnel::net::FtpConnection::kDefaultWatchdogMs;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void PaintContent(HDC dc, const RECT& client) override;

 private:
  void FormDropFiles(HDROP drop);
  void StartNextDrop();
  void FinishDrop(const DropOutcome& outcome);
  void UploadProgress(std::uint64_t done, std::uint64_t size);
  void StartAnimation();
  void StopAnimation();
  void anbmpTimer();
  void ShowError(const std::wstring& text);
  void UpdateHint();

  // What the worker reports, read on this thread when its notice arrives.
  struct Live {
    std::mutex mutex;
    std::wstring hint;
    std::uint64_t done = 0, size = 0;
  };

  Settings settings_;
  ColorScheme scheme_{};
  UINT_PTR anim_timer_ = 0;
  bool busy_ = false;
  bool closing_ = false;
  std::deque<std::vector<std::wstring>> queue_;
  std::shared_ptr<Live> live_ = std::make_shared<Live>();
  std::shared_ptr<quarnel::net::FtpConnection> current_;
  static constexpr UINT kAnimationHint = 1;
  quarnel::win::Hints hints_;
  quarnel::win::Worker worker_;
};

}  // namespace flingbox
