/*
 * Runs the bar window, which shows a location and one of four weather lines, optionally beside an
 * animated icon, along with its hint and popup menu. FormShow loads settings and may start an
 * update. StartUpdate hands a copy of the settings to a background worker, whose result comes back
 * through ApplyUpdate or ApplyFailure and then UpdateDone, which runs at most one queued request.
 * After a change, labels are placed, the icon is rendered, the animation timer is synced and the
 * width is re-measured, in that order.
 */
#include "MainWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <random>

#include "AboutWnd.h"
#include "bar_layout.h"
#include "DetailWnd.h"
#include "SettingsWnd.h"
#include "exports.h"
#include "fx/effects.h"

namespace skycast {

using quarnel::win::Font;
using quarnel::win::Label;

// Falls back to a default-constructed scheme while no main window exists; the fallback is static,
// so the returned reference stays valid.
const ColorScheme& BarScheme() {
  static const ColorScheme none{};
  if (TMainWnd* main = MainWnd.get()) return main->Scheme();
  return none;
}

const StringTable& Strings() {
  // Built once, on the first call: the address of Strings identifies the module holding this code,
  // and that module's string resources are read.
  static const StringTable table = [] {
    HMODULE self = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Strings), &self);
    return StringTable::FromModule(self);
  }();
  return table;
}

namespace {

// One of these, chosen at random, fills every weather line until the first report arrives.
const char* const kPhrases[] = {"Am I Hot or Not?",
                                "Hate to rain on your parade...",
                                "I'm singing in the rain!",
                                "April showers bring May flowers.",
                                "Red sky at night, sailor's delight.",
                                "Here's the calm before the storm."};

constexpr int kLabelWidth = 300;
constexpr int kAnimationMs = 100;

std::string ClockNow() {
  char text[64] = "";
  // The buffer starts empty, so a failed call yields an empty string.
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, sizeof text);
  return text;
}

int SecondsOfDay() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  // 13:05:10 gives 47110.
  return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

// Menu captions show "&" as an accelerator mark: a forecast's own "&" is doubled.
std::string MenuText(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    // "Rain & Snow" becomes "Rain && Snow".
    if (c == '&') out += '&';
  }
  return out;
}

}  // namespace

// The hint: a small top-most window at the cursor, in the bar's colours, sized for its text.
class THintWnd : public quarnel::win::Window {
 public:
  // Holds a reference to the scheme it is given; TMainWnd passes its own scheme and owns the hint,
  // so the scheme outlives it.
  THintWnd(HWND owner, const ColorScheme& scheme) : scheme_(scheme) {
    quarnel::win::WindowSpec spec;
    spec.class_name = L"TSkycastHintWnd";
    spec.style = WS_POPUP | WS_BORDER;
    spec.ex_style = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
    spec.parent = owner;
    Create(spec);
  }
  void ShowText(const std::string& text, int max_width, POINT at) {
    text_ = WideFrom1252(text);
    SetWindowTextW(hwnd(), text_.c_str());
    // The text is measured wrapped at max_width less 8, and the window then adds 8 across and 6
    // down, so 300 measured pixels with a 450 limit give 308.
    RECT r{0, 0, max_width - 8, 0};
    {
      const quarnel::win::ScreenDC dc(hwnd());
      quarnel::win::Selected f(dc, font_.handle());
      DrawTextW(dc, text_.c_str(), int(text_.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    const int w = std::min<int>(max_width, r.right + 8), h = r.bottom + 6;
    SetWindowPos(hwnd(), HWND_TOPMOST, at.x, at.y + 18, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Refresh();
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    LRESULT result;
    if (HandlePaint(msg, wp, [this](HDC dc, const RECT& client) { Paint(dc, client); }, result)) return result;
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return Window::HandleMessage(msg, wp, lp);
  }

 private:
  void Paint(HDC dc, const RECT& client) {
    quarnel::win::FillSolid(dc, client, scheme_.WorkareaBack);
    quarnel::win::Selected f(dc, font_.handle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, scheme_.WorkareaLight);
    RECT r = client;
    InflateRect(&r, -3, -2);
    DrawTextW(dc, text_.c_str(), int(text_.size()), &r, DT_WORDBREAK | DT_NOPREFIX);
  }
  const ColorScheme& scheme_;  // the bar window's, which owns this hint
  std::wstring text_;
  Font font_{"Tahoma", -11};
};

TMainWnd::TMainWnd()
    : lblLocation(RECT{1, 4, 1 + kLabelWidth, 16}, "", Font("Small Fonts", 9), RGB(0, 0, 0)),
      lblWeather(RECT{1, 16, 1 + kLabelWidth, 28}, "", Font("Small Fonts", 9), RGB(0, 0, 0)),
      work1_(kIconWidth, kIconHeight),
      work2_(kIconWidth, kIconHeight) {
  CreateBorderless("TSkycastMainWnd", 120, 29);
  SetWindowTextW(hwnd(), L"skycast");
  AddGraphic(&lblLocation);
  AddGraphic(&lblWeather);
  UpdateTimer = AddTimer([this] { UpdateTimerTimer(); });
  AnimationTimer = AddTimer([this] { AnimationTimerTimer(); });
  SetPopupMenu(&PopupMenu1);
  // Built here from default settings, then rebuilt once LoadSettings has read the real ones.
  BuildMenu();
  hint_ = std::make_unique<THintWnd>(hwnd(), Scheme());
}

TMainWnd::~TMainWnd() {
  // CloseModule has waited already; a thread still blocked keeps the library loaded on its own.
  if (gate_) gate_->Cancel();
  worker_.Cancel();
}

void TMainWnd::StopUpdates(DWORD wait_ms) {
  // The gate is cancelled first so a request in progress is cut off, then the worker. The flags
  // are cleared so the next StartUpdate runs instead of queueing.
  if (gate_) gate_->Cancel();
  worker_.Cancel();
  worker_.WaitIdle(wait_ms);
  updating_ = update_pending_ = false;
}

void TMainWnd::FormShow() {
  icon_type_ = icon::kNone;
  drop_ = DropAnimation{};
  std::random_device rd;
  // The same phrase goes into all four lines, so clicking the weather label keeps showing it until
  // a report replaces them.
  const std::string phrase = kPhrases[rd() % std::size(kPhrases)];
  condition_line_ = pressure_line_ = dew_point_line_ = wind_line_ = phrase;
  ShowLine(phrase);
  LoadSettings();
  UpdateWidth();
  // The detail window exists from the first show, so ApplyUpdate can fill it.
  DetailWnd.GetOrCreate();
  if (settings_.auto_update) StartUpdate();
}

void TMainWnd::LoadSettings() {
  try {
    // A scheme that fails to load is reported, and the labels still take whatever colours scheme
    // then holds.
    LoadScheme();
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem Loading Colors.");
  }
  lblLocation.SetFontColor(scheme.ThrobberBack);
  lblWeather.SetFontColor(scheme.ThrobberBack);
  settings_ = SkycastSettings::Load();
  const StringTable& t = Strings();
  const int l = settings_.language;
  updating_text_ = t.Get(SettingsTextId(l, text::kUpdating), updating_text_);
  pressure_prefix_ = t.Get(SettingsTextId(l, text::kPressurePrefix), pressure_prefix_);
  dew_point_prefix_ = t.Get(SettingsTextId(l, text::kDewPointPrefix), dew_point_prefix_);
  // An interval of 0 stops the update timer when timed updates are off.
  SetTimerInterval(UpdateTimer, settings_.timer_update ? UpdateIntervalMs(settings_.upd_freq) : 0);
  icons_.SetScheme(scheme);
  // Everything below reads settings_, so it runs after the load. UpdateWidth comes last because it
  // measures the placed labels.
  BuildMenu();
  PlaceLabels();
  RenderIcon();
  SyncAnimationTimer();
  UpdateWidth();
  SendDebugMessage(kNames.routine, "Colors loaded succesful", 1);
}

void TMainWnd::SetMenuCaptions() { BuildMenu(); }

void TMainWnd::BuildMenu() {
  const StringTable& t = Strings();
  const int l = settings_.language;
  auto caption = [&](int k, const char* english) {
    // Falls back from the chosen language to language 0, then to the English literal.
    return t.Get(WeatherTextId(l, k), t.Get(WeatherTextId(0, k), english));
  };
  PopupMenu1.Clear();
  PopupMenu1.Add(caption(text::kUpdateNow, "&Update Now"), [this] { StartUpdate(); });
  miForecast = PopupMenu1.AddSubmenu(caption(text::kForecast, "&Forecast"));
  for (const std::string& item : forecast_items_) PopupMenu1.AddTo(miForecast, MenuText(item), [] {});
  if (forecast_items_.empty()) PopupMenu1.AddTo(miForecast, "-", [] {});
  // A forecast page address brings no forecast days.
  EnableMenuItem(PopupMenu1.handle(), 1, MF_BYPOSITION | (settings_.source != 1 ? MF_ENABLED : MF_GRAYED));
  PopupMenu1.Add(caption(text::kDetailed, "&Detailed Forecast"), [this] { miDetailClick(); });
  PopupMenu1.AddSeparator();
  PopupMenu1.Add(caption(text::kSettings, "&Settings"), [this] { miSettingsClick(); });
  PopupMenu1.Add(caption(text::kAbout, "About &skycast..."), [this] { miAboutClick(); });
}

void TMainWnd::PlaceLabels() {
  // With icons on, both labels start at x 35, leaving room for the icon drawn at 1, 1. Text is
  // hidden only when icons are on and show_text is off.
  const int x = settings_.use_icons ? 35 : 1;
  lblLocation.bounds = RECT{x, 4, x + kLabelWidth, 16};
  lblWeather.bounds = RECT{x, 16, x + kLabelWidth, 28};
  const bool text = !settings_.use_icons || settings_.show_text;
  lblLocation.SetVisible(text);
  lblWeather.SetVisible(text);
  Invalidate();
}

void TMainWnd::UpdateWidth() {
  try {
    int widest = 0;
    {
      const quarnel::win::ScreenDC dc(hwnd());
      quarnel::win::Selected f(dc, lblWeather.GetFont().handle());
      // The bar is sized for the widest of the location and all four lines, not only the shown
      // one, so cycling through the lines never clips.
      const std::string* lines[] = {&lblLocation.Caption(), &condition_line_, &pressure_line_, &dew_point_line_,
                                    &wind_line_};
      for (const std::string* s : lines) {
        std::wstring w = quarnel::win::Widen(*s);
        SIZE size{};
        GetTextExtentPoint32W(dc, w.c_str(), int(w.size()), &size);
        widest = std::max<int>(widest, size.cx);
      }
    }
    const int width = BarWidth(widest, settings_.use_icons, settings_.show_text);
    HWND parent = GetParent(hwnd());
    RECT pr{};
    int height = 29;
    // Height follows the parent's client height, capped at 56; without a parent, or with an empty
    // client area, it stays 29.
    if (parent && GetClientRect(parent, &pr) && pr.bottom > 0) height = std::min<int>(pr.bottom, 56);
    SetWindowPos(hwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (have_weather_) ShowLine(condition_line_);
    SendUpdateMessageToQuarnBar(hwnd());
    SendDebugMessage(kNames.routine, "Width updated succesfully.", 1);
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem updating width.");
  }
}

void TMainWnd::ShowLine(const std::string& line) {
  lblWeather.SetCaption(line);
  // The window's own text carries the shown line, for screen readers and task lists.
  SetWindowTextW(hwnd(), WideFrom1252(line).c_str());
}

UpdateSettings TMainWnd::CurrentUpdateSettings() const {
  UpdateSettings s;
  s.source = settings_.source;
  s.code = settings_.code;
  s.url = settings_.url;
  s.portal_base = settings_.portal_base;
  s.translator_base = settings_.translator_base;
  s.forecast_base = settings_.forecast_base;
  s.geocoding_base = settings_.geocoding_base;
  ParseOptions& o = s.parse;
  o.us_intl = settings_.us_intl == 1;
  o.use_f = settings_.use_f;
  o.use_abbrev = settings_.use_abbrev;
  o.abbrev_wind = settings_.abbrev_wind;
  o.use_icons = settings_.use_icons;
  o.language = settings_.language;
  o.strings = &Strings();
  o.pressure_prefix = pressure_prefix_;
  o.dew_point_prefix = dew_point_prefix_;
  o.seconds_of_day = SecondsOfDay();
  return s;
}

void TMainWnd::StartUpdate() {
  // Requests made during an update are merged: however many arrive, one more update runs after the
  // current one, started from UpdateDone.
  if (updating_) {
    update_pending_ = true;
    return;
  }
  updating_ = true;
  ShowLine(updating_text_);
  // A fresh gate is made for each update; the worker's copy lets Cancel on gate_ stop that
  // request's HTTP calls.
  auto gate = std::make_shared<FetchGate>();
  gate_ = gate;
  FetchLimits limits;
  limits.receive_timeout_ms = DWORD(settings_.fetch_timeout_ms);
  // The whole fetch may take three receive timeouts: 10000 ms gives 30000.
  limits.total_ms = DWORD(settings_.fetch_timeout_ms) * 3;
  // The settings are copied into the worker, so the worker never reads settings_ from its own
  // thread.
  UpdateSettings s = CurrentUpdateSettings();
  try {
    worker_.Run(
        [s, gate, limits](const quarnel::win::CancelToken&) {
          return RunUpdate(s, [&](const std::string& url) { return HttpGet(url, limits, *gate); });
        },
        [this](UpdateResult r) { ApplyUpdate(std::move(r)); },
        [this](const std::string& message) { ApplyFailure(message); });
  } catch (const std::exception& e) {
    // If the worker refuses the job, the failure path still reaches UpdateDone, so updating_ does
    // not stay set.
    ApplyFailure(e.what());
  }
}

void TMainWnd::ApplyUpdate(UpdateResult r) {
  if (!r.ok) {
    ApplyFailure(r.error);
    return;
  }
  WeatherReport& w = r.report;
  condition_line_ = w.condition_line;
  pressure_line_ = w.pressure_line;
  dew_point_line_ = w.dew_point_line;
  wind_line_ = w.wind_line;
  location_caption_ = w.LocationCaption();
  update_hint_ = "Update performed at " + ClockNow();
  failure_hint_.clear();
  // A detail error is only noted in the hint and the error report; the main lines still apply.
  if (!r.detail_error.empty()) {
    failure_hint_ = "Detailed forecast missing: " + r.detail_error;
    quarnel::plugin::ReportError(kNames, "Problem updating the detailed forecast: " + r.detail_error);
  }
  forecast_items_ = std::move(w.forecast);
  detail_lines_ = std::move(r.detail_lines);
  have_weather_ = true;
  if (w.has_icon) {
    icon_type_ = w.icon.type;
    // The drop animation restarts only when the report asks for it; otherwise it carries on from
    // its current state.
    if (w.icon.restarts_drop) drop_ = w.icon.drop;
  }
  // Captions are set before UpdateWidth measures them. UpdateDone comes last because it may start
  // a queued update.
  lblLocation.SetCaption(location_caption_);
  if (TDetailWnd* d = DetailWnd.get()) d->SetLines(detail_lines_);
  BuildMenu();
  PlaceLabels();
  RenderIcon();
  SyncAnimationTimer();
  UpdateWidth();
  ShowLine(condition_line_);
  UpdateDone();
}

void TMainWnd::ApplyFailure(const std::string& reason) {
  // The last good values stay; the hint says when they were fetched and what failed since.
  failure_hint_ = "Update failed at " + ClockNow() + ": " + reason;
  ShowLine("Update failed: " + reason);
  quarnel::plugin::ReportError(kNames, "Problem updating weather: " + reason);
  UpdateDone();
}

void TMainWnd::UpdateDone() {
  // updating_ is cleared first because StartUpdate would otherwise only queue the request again.
  updating_ = false;
  if (update_pending_) {
    update_pending_ = false;
    StartUpdate();
  }
}

void TMainWnd::SetIconType(int type) {
  icon_type_ = type;
  RenderIcon();
  SyncAnimationTimer();
  Invalidate();
}

void TMainWnd::RenderIcon() {
  if (!settings_.use_icons) return;
  // Draws into both work bitmaps and repaints only the icon's rectangle; nothing is drawn while
  // icons are off.
  icons_.Render(icon_type_, drop_, work1_, work2_);
  InvalidateArea(RECT{1, 1, 1 + kIconWidth, 1 + kIconHeight});
}

void TMainWnd::SyncAnimationTimer() {
  // Only falling drops move; every other icon is drawn once.
  const bool run = settings_.use_icons && WeatherIcons::Animated(icon_type_) && IsWindowVisible(hwnd());
  SetTimerInterval(AnimationTimer, run ? kAnimationMs : 0);
}

void TMainWnd::AnimationTimerTimer() {
  if (!IsWindowVisible(hwnd())) {
    SetTimerInterval(AnimationTimer, 0);
    return;
  }
  // The current frame is drawn before the drop steps, so the next tick draws the next position. A
  // hidden window stops the timer instead.
  RenderIcon();
  StepDrop(drop_);
}

void TMainWnd::UpdateTimerTimer() { StartUpdate(); }

void TMainWnd::PaintContent(HDC dc, const RECT& client) {
  Form::PaintContent(dc, client);
  // The base form paints the labels first, and the icon bitmap goes on top at 1, 1.
  if (settings_.use_icons) work1_.Draw(dc, 1, 1);
}

void TMainWnd::lblLocationClick() { StartUpdate(); }

void TMainWnd::lblWeatherClick() {
  const std::string& shown = lblWeather.Caption();
  // Cycles through condition, pressure, dew point and wind. Any other shown text, such as the
  // updating or failure line, goes back to the condition line.
  if (shown == condition_line_)
    ShowLine(pressure_line_);
  else if (shown == pressure_line_)
    ShowLine(dew_point_line_);
  else if (shown == dew_point_line_)
    ShowLine(wind_line_);
  else
    ShowLine(condition_line_);
}

void TMainWnd::miDetailClick() {
  TDetailWnd& d = DetailWnd.GetOrCreate();
  d.SetLines(detail_lines_);
  d.Show();
}

void TMainWnd::miSettingsClick() { SettingsWnd.GetOrCreate().Show(); }
void TMainWnd::miAboutClick() { AboutWnd.GetOrCreate().Show(); }

std::string TMainWnd::HintText() const {
  // Before any report, the hint gives the name and version, plus the last failure if there is one.
  if (!have_weather_) {
    std::string text = std::string("skycast ") + kVersion;
    if (!failure_hint_.empty()) text += "\r\n" + failure_hint_;
    return text;
  }
  std::string text = location_caption_ + "\r\n" + condition_line_ + "\r\n" + pressure_line_ + "\r\n" +
                     dew_point_line_ + "\r\n" + wind_line_ + "\r\n" + update_hint_;
  if (!failure_hint_.empty()) text += "\r\n" + failure_hint_;
  return text;
}

void TMainWnd::ShowHint() {
  POINT pt;
  GetCursorPos(&pt);
  hint_->ShowText(HintText(), have_weather_ ? 450 : 300, pt);
}

void TMainWnd::HideHint() {
  if (hint_) ShowWindow(hint_->hwnd(), SW_HIDE);
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONUP: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      if (lblLocation.IsVisible() && PtInRect(&lblLocation.bounds, pt)) {
        lblLocationClick();
      } else if (lblWeather.IsVisible() && PtInRect(&lblWeather.bounds, pt)) {
        lblWeatherClick();
      } else if (settings_.use_icons && pt.x < 35) {
        lblWeatherClick();
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (!tracking_mouse_) {
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd(), 0};
        // The hint is shown once per entry, and TrackMouseEvent asks for the WM_MOUSELEAVE that
        // hides it. If tracking cannot start, the flag stays false and each move shows the hint
        // again.
        tracking_mouse_ = TrackMouseEvent(&t) != FALSE;
        ShowHint();
      }
      break;
    case WM_MOUSELEAVE:
      tracking_mouse_ = false;
      HideHint();
      return 0;
    case WM_CONTEXTMENU:
      HideHint();
      break;
    case WM_SHOWWINDOW:
      // The animation timer stops when the window is hidden. After the base class has handled a
      // show, the timer is synced again.
      if (!wp) SetTimerInterval(AnimationTimer, 0);
      break;
  }
  LRESULT r = MainWindow::HandleMessage(msg, wp, lp);
  if (msg == WM_SHOWWINDOW && wp) SyncAnimationTimer();
  return r;
}

}  // namespace skycast
