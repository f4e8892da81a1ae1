#pragma once
// The weather's bar window: the location caption over one of four weather lines, an optional
// weather icon on the left, a hint with every value, and the pop-up menu with the forecast.
// Updates run one at a time on a worker thread; what they bring back is applied here.
#include <memory>
#include <string>
#include <vector>

#include "fx/dib.h"
#include "http_fetch.h"
#include "plugin/contract.h"
#include "skycast_settings.h"
#include "string_table.h"
#include "weather_icons.h"
#include "weather_update.h"
#include "win/form.h"
#include "win/menu.h"
#include "win/worker.h"

namespace skycast {

class THintWnd;

class TMainWnd : public quarnel::plugin::MainWindow {
 public:
  TMainWnd();
  ~TMainWnd() override;
  void LoadSettings() override;
  void UpdateWidth() override;

  // Starts an update, or remembers (once) that another is wanted after the running one.
  void StartUpdate();
  // Ends a running update: closes its Internet session and waits a bounded time for the thread.
  void StopUpdates(DWORD wait_ms);
  // Sets the menu captions from the chosen language.
  void SetMenuCaptions();
  // Shows IconType as the about box's test hook does.
  void SetIconType(int type);
  int IconType() const { return icon_type_; }

  quarnel::win::Label lblLocation, lblWeather;
  quarnel::win::PopupMenu PopupMenu1;
  UINT_PTR UpdateTimer = 0, AnimationTimer = 0;

  const std::string& ConditionLine() const { return condition_line_; }

 protected:
  void FormShow() override;
  void PaintContent(HDC dc, const RECT& client) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void lblLocationClick();
  void lblWeatherClick();
  void UpdateTimerTimer();
  void AnimationTimerTimer();
  void miDetailClick();
  void miSettingsClick();
  void miAboutClick();
  void ApplyUpdate(UpdateResult result);
  void ApplyFailure(const std::string& reason);
  void UpdateDone();
  void ShowLine(const std::string& line);
  void BuildMenu();
  void PlaceLabels();
  void RenderIcon();
  void SyncAnimationTimer();
  std::string HintText() const;
  void ShowHint();
  void HideHint();
  UpdateSettings CurrentUpdateSettings() const;

  SkycastSettings settings_;
  std::string condition_line_, pressure_line_, dew_point_line_, wind_line_;
  std::string location_caption_, update_hint_, failure_hint_;
  std::vector<std::string> forecast_items_;
  std::vector<std::string> detail_lines_;
  bool have_weather_ = false;
  std::string updating_text_ = "Updating...", pressure_prefix_ = "Pressure: ", dew_point_prefix_ = "Dewpoint: ";

  int icon_type_ = 0;
  DropAnimation drop_;
  WeatherIcons icons_;
  quarnel::fx::DibBitmap work1_, work2_;

  quarnel::win::Worker worker_;
  std::shared_ptr<FetchGate> gate_;
  bool updating_ = false, update_pending_ = false;

  std::unique_ptr<THintWnd> hint_;
  bool tracking_mouse_ = false;
  HMENU miForecast = nullptr;
};

// The shell's colours as the bar window last loaded them (all zero while it is not open): the
// detail, settings and about windows paint with these.
const ColorScheme& BarScheme();
// The plug-in's texts, read once from its resources.
const StringTable& Strings();

}  // namespace skycast
