#pragma once
// The eMule rates bar window: upload and download gauges with the speed over them, the server
// eMule is connected to with a status light, and the upload queue. It reads eMule's online
// signature file twice a second while it is shown, each read on a worker: the file may sit on
// a share that stops answering, and the bar must not wait for it. A tick that finds a read still
// under way skips, so one read at most is ever in flight.
#include <string>

#include "plugin/contract.h"
#include "run_stats.h"
#include "signature.h"
#include "skin/gauge.h"
#include "win/form.h"
#include "win/hints.h"
#include "win/menu.h"
#include "win/worker.h"

namespace peerstat {

// The status light: a small rounded square.
class TShape : public quarnel::win::GraphicControl {
 public:
  explicit TShape(RECT r) { bounds = r; }
  void SetBrushColor(COLORREF c);
  COLORREF BrushColor() const { return color_; }
  void Paint(HDC dc) override;

 private:
  COLORREF color_ = RGB(255, 255, 255);
};

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  ~TMainWnd() override;
  void LoadSettings() override;

  quarnel::win::Label Label1, Label2;  // "U", "D"
  quarnel::skin::TGauge upgauge, downgauge;
  quarnel::win::Label upspeedlabel, downspeedlabel, servlabel, queuelabel;
  TShape Shape1;
  UINT_PTR Timer1 = 0;
  quarnel::win::PopupMenu PopupMenu1;

  // The location the file is read from now.
  const std::string& Location() const { return location_; }

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  enum class ReadResult { Shown, Failed, Malformed };
  void Timer1Timer();
  // Starts a read of the file at the location unless one is under way; its outcome reaches
  // ReadDone.
  void ReadNow();
  void ReadDone(const std::string& location, bool read, const std::string& text);
  ReadResult ShowSignature(bool read, const std::string& text);
  void ShowStats(const Signature& s);
  void AskSignatureFile();
  void LocateAgain();
  void Halt();
  std::string ChooseFile();
  void SetEmulePathClick();
  void SetGaugesClick();
  bool AskGauge(const char* caption, const char* prompt, long long& max);
  void ReduceClick(GaugeReduce mode);
  void AboutClick();
  int Box(const std::string& text, UINT flags = MB_OK);
  // The timer is wanted (`running_`) and ticks only while the window is shown.
  void SetRunning(bool on);
  void ApplyTimer();
  void SetHint(UINT id, const std::string& text);
  // The text of hint `id` as it is shown, the speed hints figured afresh.
  const std::string& HintText(UINT id);

  RunAccumulators& stats_;
  std::string location_;
  std::string server_name_, server_address_, server_port_;
  long long up_max_ = 100, down_max_ = 100;
  GaugeReduce reduce_ = GaugeReduce::None;
  UINT reduce_items_[3] = {};
  HMENU reduce_menu_ = nullptr;
  bool running_ = true, ticking_ = false, asking_ = false;
  // The read after the user located the file again: if it fails the display stops.
  bool verify_read_ = false;
  // One thread for every read: a thread started per tick would cost each library of the bar a
  // thread attach twice a second.
  quarnel::win::JobThread reader_;
  int failed_ticks_ = 0, malformed_ticks_ = 0;
  quarnel::win::Hints hints_;
  std::string hint_texts_[4];  // server, light, upload, download
  std::wstring shown_hint_;    // the text last handed to the tooltip, kept while it shows
  std::string window_text_;
};

// What this run counted: it belongs to the loaded library and outlives the window.
RunAccumulators& ThisRun();
// Adds what the run counted since the last save to the five stored statistics.
void SaveRunningStats(RunAccumulators& stats);

}  // namespace peerstat
