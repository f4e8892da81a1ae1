#include "MainWnd.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "SettingsWnd.h"
#include "exports.h"
#include "media/winamp_text.h"
#include "skin/bevel.h"
#include "win/gdi.h"

namespace songscroll {

using quarnel::media::WinampCtl;

namespace {
constexpr int kHeight = 29;
constexpr int kWatchMs = 250;
constexpr RECT kBevel{1, 18, 0, 26};  // right follows the window width

quarnel::win::Font TitleFont(const std::string& name, int points) {
  return quarnel::win::Font(name, -MulDiv(points, 96, 72));
}
}  // namespace

void TitleLabel::Paint(HDC dc) {
  if (!copy || copy->text.empty()) return;
  quarnel::win::Selected f(dc, font.handle());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  TextOutA(dc, copy->left, 2, copy->text.c_str(), int(copy->text.size()));
}

void TBevel::Paint(HDC dc) {
  RECT r = bounds;
  quarnel::skin::Frame3D(dc, r, top, bottom, 1);
}

TMainWnd::TMainWnd() {
  // The title strip is drawn fifty times a second outside any paint: a DC of its own.
  CreateBorderless("TSongscrollMainWnd", 150, kHeight, CS_DBLCLKS | CS_OWNDC);
  Label1.copy = &state_.label1;
  Label2.copy = &state_.label2;
  for (quarnel::win::GraphicControl* g : std::initializer_list<quarnel::win::GraphicControl*>{&Label2, &Label1, &Bevel1, &Gauge2})
    AddGraphic(g);
  Gauge2.SetBorder(false);
  Gauge2.SetShowText(false);
  Gauge2.SetMaxValue(1);
  Gauge2.SetProgress(1);
  Timer1 = AddTimer([this] { Timer1Timer(); });
  Timer2 = AddTimer([this] { Timer2Timer(); });
  PopupMenu1.Add("&Settings", [] { quarnel::plugin::StartExtra(SettingsWnd); });
  SetPopupMenu(&PopupMenu1);
  seen_.Attach(hwnd(), [this](bool seen) { SeenChanged(seen); });
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    Label1.color = Label2.color = scheme.ThrobberDark;
    Gauge2.SetForeColor(scheme.ThrobberBack);
    Gauge2.SetBackColor(scheme.ThrobberBack);
    Bevel1.top = scheme.WorkareaDark;
    Bevel1.bottom = scheme.WorkareaLight;
    stored_width_ = ClampWidth(LoadSettingB(kModule, "Width", 150));
    SetWindowWidth(stored_width_);
    period_ = ScrollPeriod(LoadSettingB(kModule, "ScrollSpeed", 20));
    state_.style = LoadSettingB(kModule, "ScrollStyle", kTicker) == kBounce ? kBounce : kTicker;
    char font[LF_FACESIZE] = "";
    lstrcpynA(font, LoadSettingA(kModule, "font", "Small Fonts"), LF_FACESIZE);
    Label1.font = Label2.font = TitleFont(FontName(font), ClampFontSize(LoadSettingB(kModule, "fontsize", 7)));
    // The first tick then treats the style as new.
    state_.prev_style = state_.style == kBounce ? kTicker : kBounce;
    state_.moving_left = true;
    state_.second_moves = false;
    KeepMotion();
    Invalidate();
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem Loading Colors.");
  }
}

void TMainWnd::SetWindowWidth(int width) {
  stored_width_ = width;
  RECT c{};
  GetClientRect(hwnd(), &c);
  if (c.right != width) SetClientSize(width, kHeight);
}

void TMainWnd::SetPeriod(int ms) {
  period_ = ms;
  KeepMotion();
}

void TMainWnd::SetTitleFont(const std::string& name, int points) {
  Label1.font = Label2.font = TitleFont(FontName(name), ClampFontSize(points));
  state_.label1.width = TextWidth(state_.label1.text);
  state_.label2.width = TextWidth(state_.label2.text);
  UpdateWidth();
}

void TMainWnd::UpdateWidth() {
  try {
    RECT c{};
    GetClientRect(hwnd(), &c);
    const int W = c.right;
    const bool changed = W != state_.window_width;
    state_.window_width = W;
    Bevel1.bounds = RECT{kBevel.left, kBevel.top, kBevel.left + std::max(0, W - 3), kBevel.bottom};
    Label1.bounds = Label2.bounds = RECT{0, 0, W, kHeight};
    // The bar re-lays out its slots only when the width really changed.
    if (changed) SendUpdateMessageToQuarnBar(hwnd());
    if (state_.style == kTicker) {
      if (W < state_.label1.width) {
        state_.label2.text = state_.label1.text;
        state_.label2.width = state_.label1.width;
        state_.label2.left = state_.label1.left + state_.label2.width + 15;
        state_.label2.visible = true;
        state_.moving_left = true;
      } else if (state_.label1.width < W) {
        state_.label2.visible = false;
      }
    }
    SyncLabels();
    KeepMotion();
    Invalidate();
  } catch (...) {
    quarnel::plugin::ReportError(kNames, "Problem updating width.");
  }
}

void TMainWnd::FormShow() {
  LoadSettings();
  UpdateWidth();
  SetTimerInterval(Timer2, kWatchMs);
  WatchPlayer();
}

// Hidden, the window stops both timers and drops a question under way; shown again, it looks
// at the player at once and moves on from where it stood.
void TMainWnd::SeenChanged(bool seen) {
  if (seen) {
    SetTimerInterval(Timer2, kWatchMs);
    WatchPlayer();
    KeepMotion();
    return;
  }
  SetTimerInterval(Timer2, 0);
  motion_ms_ = 0;
  SetTimerInterval(Timer1, 0);
  watch_.Cancel();
}

int TMainWnd::TextWidth(const std::string& text) const {
  if (text.empty()) return 0;
  quarnel::win::ScreenDC dc;
  quarnel::win::Selected f(dc, Label1.font.handle());
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
  return size.cx;
}

void TMainWnd::SyncLabels() {
  Label1.SetVisible(state_.label1.visible);
  Label2.SetVisible(state_.label2.visible);
  Bevel1.SetVisible(state_.bevel_visible);
  const int room = (Bevel1.bounds.right - Bevel1.bounds.left) - Bevel1.bounds.left - 2;
  const int filled = std::max(0, int(std::lround(fraction_ * room)));
  const RECT gauge{2, 19, 2 + filled, 25};
  if (!EqualRect(&gauge, &Gauge2.bounds)) {
    Gauge2.bounds = gauge;
    InvalidateArea(Bevel1.bounds);
  }
  Gauge2.SetVisible(state_.bevel_visible && filled > 0);
}

// The motion timer runs only while something moves. Setting a running timer again would
// restart its period (and ask the Wine server), so an unchanged period is left alone.
void TMainWnd::KeepMotion() {
  const bool moves = running_ && period_ > 0 && !state_.Settled() && seen_.Seen();
  const UINT ms = moves ? UINT(period_) : 0;
  if (ms == motion_ms_) return;
  motion_ms_ = ms;
  SetTimerInterval(Timer1, ms);
}

const quarnel::win::TextImage& TMainWnd::ImageOf(const TitleLabel& label, HDC reference) {
  const quarnel::win::TextLook look{label.copy->text, label.font.handle(), label.color, Color(), label.copy->width,
                                    kBevel.top, 2};
  for (const quarnel::win::TextImage& image : images_)
    if (image.Holds(look)) return image;
  quarnel::win::TextImage& image = images_[next_image_];
  next_image_ = 1 - next_image_;
  image.Draw(look, reference);
  return image;
}

// One step of the motion is drawn at once onto the window: under Wine an invalidation and the
// paint it brings are several round trips to the server for every step, fifty times a second.
// The strip is composed from the copies' images; copies close enough to touch are drawn as
// text, as a paint draws them over each other.
void TMainWnd::DrawTitleStrip() {
  const int W = state_.window_width;
  if (W <= 0 || !IsWindowVisible(hwnd())) return;
  quarnel::win::ScreenDC dc(hwnd());
  if (strip_width_ != W) {
    if (strip_old_) SelectObject(strip_dc_, strip_old_);
    strip_bitmap_.reset(CreateCompatibleBitmap(dc, W, kBevel.top));
    strip_old_ = SelectObject(strip_dc_, strip_bitmap_);
    strip_width_ = W;
  }
  const RECT strip{0, 0, W, kBevel.top};
  quarnel::win::FillSolid(strip_dc_, strip, Color());
  std::vector<TitleLabel*> shown;
  for (TitleLabel* label : {&Label2, &Label1})
    if (label->IsVisible() && label->copy && !label->copy->text.empty()) shown.push_back(label);
  const auto reach = [](const TitleLabel* l) {
    constexpr int m = quarnel::win::TextImage::kMargin;
    return std::pair(l->copy->left - m, l->copy->left + l->copy->width + m);
  };
  const bool touching = shown.size() == 2 && reach(shown[0]).first < reach(shown[1]).second &&
                        reach(shown[1]).first < reach(shown[0]).second;
  for (TitleLabel* label : shown) {
    const auto [from, to] = reach(label);
    if (to <= 0 || from >= W) continue;
    if (touching)
      label->Paint(strip_dc_);
    else
      ImageOf(*label, dc).CopyTo(strip_dc_, label->copy->left, 0, 0, W);
  }
  BitBlt(dc, 0, 0, W, kBevel.top, strip_dc_, 0, 0, SRCCOPY);
}

void TMainWnd::Timer1Timer() {
  if (!seen_.Check()) return;
  state_.Step();
  SyncLabels();
  // Only the title strip moves.
  DrawTitleStrip();
  if (state_.Settled()) {
    motion_ms_ = 0;
    SetTimerInterval(Timer1, 0);
  }
}

void TMainWnd::Timer2Timer() {
  if (seen_.Check()) WatchPlayer();
}

void TMainWnd::WatchPlayer() {
  running_ = WinampCtl::WinampRunning();
  if (!running_) {
    RECT c{};
    GetClientRect(hwnd(), &c);
    // A closed player is shown once; the watches after it find nothing to change.
    if (c.right == 0 && state_.label1.text.empty() && state_.label2.text.empty() && !state_.bevel_visible) return;
    state_.label1.text.clear();
    state_.label2.text.clear();
    state_.label1.width = state_.label2.width = 0;
    state_.bevel_visible = false;
    SetWindowTextA(hwnd(), "");
    if (c.right != 0) {
      SetClientSize(0, kHeight);
      UpdateWidth();
    }
    state_.prev_style = state_.style;
    SyncLabels();
    KeepMotion();
    Invalidate();
    return;
  }
  RECT c{};
  GetClientRect(hwnd(), &c);
  if (c.right != stored_width_) {
    SetClientSize(stored_width_, kHeight);
    UpdateWidth();
  }
  const std::string title = WinampCtl::WinampSongTitle();
  const bool new_title = title != state_.label1.text;
  if (new_title) {
    state_.NewTitle(title, TextWidth(title));
    // The window's own text carries the title, for screen readers and task lists.
    SetWindowTextA(hwnd(), title.c_str());
  }
  // The clock is asked off this thread; a question still under way (a player that hangs) lets
  // this turn pass.
  if (!watch_.Busy())
    watch_.Ask(quarnel::media::AskTimes, [this](const quarnel::media::PlayerTimes& t) { TimesSeen(t); });
  SyncLabels();
  KeepMotion();
  if (new_title) Invalidate();
}

// A player that does not answer keeps the last progress shown; the same progress repaints nothing.
void TMainWnd::TimesSeen(const quarnel::media::PlayerTimes& times) {
  if (!times.position_ms || !times.length_s || !running_) return;
  fraction_ = quarnel::media::PlayedFraction(*times.position_ms, *times.length_s);
  SyncLabels();
}

void TMainWnd::FormMouseDown(UINT button, int x, int y) {
  const int bx = x - Bevel1.bounds.left, by = y - Bevel1.bounds.top;
  const int bevel_width = Bevel1.bounds.right - Bevel1.bounds.left;
  const int bevel_height = Bevel1.bounds.bottom - Bevel1.bounds.top;
  // The length is asked off this thread; the jump follows the answer.
  if (by > 0 && by < bevel_height && bevel_width != 0 && WinampCtl::WinampRunning()) {
    const double fraction = double(bx) / bevel_width;
    watch_.Ask([](WinampCtl& link) { return link.LengthS(); },
               [fraction](std::optional<long long> length) {
                 if (!length) return;
                 if (auto target = quarnel::media::SeekTargetMs(*length, fraction)) WinampCtl::JumpTo(*target);
               });
  }
  if (button == WM_LBUTTONDOWN && by < 0 && by > -(bevel_height + Bevel1.bounds.top)) {
    state_.style = state_.style == kBounce ? kTicker : kBounce;
    SaveSettingB(kModule, "ScrollStyle", state_.style);
    KeepMotion();
  }
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (seen_.HandleMessage(msg)) return 0;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
      FormMouseDown(msg, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace songscroll
