/*
 * Implements the bar's start button: a skinned panel that shows a label and opens the shell's
 * start menu when clicked, plus a popup menu that edits the stored label choices.
 * ReadLabelSettings fills parts_, caption_ and ticking_wanted_ from stored settings. UpdateLabel
 * builds the text and sizes the button to it. UpdateWidth then sizes the window to the button and
 * tells the bar. ApplyTimer starts or stops the once-a-second tick. Handlers call these in that
 * order, since each step reads what the one before it set.
 */
#include "MainWnd.h"

#include <algorithm>

#include "exports.h"
#include "plugin/quarnapi.h"
#include "win/failure_log.h"
#include "win/input_box.h"

namespace launchtree {

using quarnel::skin::Bevel;
using quarnel::skin::PanelVariant;

namespace {

// kDesignWidth only sizes the window until the first UpdateWidth; kHeightLimit is the tallest size
// WM_WINDOWPOSCHANGING lets through.
constexpr int kDesignWidth = 111, kHeight = 29, kHeightLimit = 63;
constexpr int kButtonTop = 4, kButtonHeight = 21;

std::string Stored(const char* key, const char* fallback) { return LoadSettingA(kSettingsModule, key, fallback); }

std::string LocaleText(LCTYPE what, const char* fallback) {
  char buf[16] = "";
  // GetLocaleInfoA counts the terminating null and returns 0 on failure, so more than 1 means at
  // least one real character; otherwise the fallback is used.
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buf, sizeof buf) > 1 ? std::string(buf) : fallback;
}

}  // namespace

TMainWnd::TMainWnd() : cmdStart(PanelVariant::NoNotification) {
  CreateBorderless("TLaunchtreeMainWnd", kDesignWidth, kHeight);
  cmdStart.SetBevelOuter(Bevel::None);
  cmdStart.SetOuterBorder(true);
  cmdStart.SetTopColor(RGB(255, 255, 255));
  cmdStart.SetBottomColor(RGB(128, 128, 128));
  cmdStart.SetAlignment(quarnel::win::Align::Center);
  cmdStart.CreateIn(hwnd(), 0, kButtonTop, 73, kButtonHeight);
  cmdStart.SetCaption(" Start ");
  cmdStart.OnClick = [this](quarnel::skin::TColorPanel&) { cmdStartClick(); };
  cmdStart.OnMouseDown = [this](quarnel::skin::TColorPanel&, int, int) { cmdStartMouseDown(); };
  cmdStart.OnMouseUp = [this](quarnel::skin::TColorPanel&, int, int) { cmdStartMouseUp(); };

  menu.Add("Set Button Text", [this] { SetButtonTextClick(); });
  menu.AddSeparator();
  time_item_ = menu.Add("Show Time", nullptr);
  date_item_ = menu.Add("Show Date", nullptr);
  caption_item_ = menu.Add("Show Caption", nullptr);
  // Each handler captures its own item id by value; every item starts ticked until LoadSettings
  // applies the stored values.
  for (UINT item : {time_item_, date_item_, caption_item_}) {
    menu.SetHandler(item, [this, item] { ShowItemClick(item); });
    CheckMenuItem(menu.handle(), item, MF_BYCOMMAND | MF_CHECKED);
  }
  SetPopupMenu(&menu);
  Timer1 = AddTimer([this] { Timer1Timer(); });
}

void TMainWnd::LoadSettings() {
  try {
    LoadScheme();
    cmdStart.SetColor(scheme.WorkareaBack);
    cmdStart.SetTopColor(scheme.WorkareaLight);
    cmdStart.SetBottomColor(scheme.WorkareaDark);
    const struct {
      UINT item;
      const char* key;
    } items[] = {{time_item_, "ShowTime"}, {date_item_, "ShowDate"}, {caption_item_, "ShowCaption"}};
    for (const auto& i : items)
      CheckMenuItem(menu.handle(), i.item, MF_BYCOMMAND | (TickedInMenu(Stored(i.key, "1")) ? MF_CHECKED : MF_UNCHECKED));
    ReadLabelSettings();
    UpdateLabel();
    UpdateWidth();
    SendUpdateMessageToQuarnBar(hwnd());
  } catch (...) {
    quarnel::win::LogCurrentFailure("launchtree LoadSettings");
  }
}

void TMainWnd::FormShow() {
  LoadSettings();
  ApplyTimer();
}

// The stored choices are read when settings are loaded (show, Recycle) and when this window
// changes them, not on every tick: a tick then touches nothing but the clock.
void TMainWnd::ReadLabelSettings() {
  // The default "-1" makes every part show when nothing is stored.
  parts_.caption = ShowsInLabel(Stored("ShowCaption", "-1"));
  parts_.time = ShowsInLabel(Stored("ShowTime", "-1"));
  parts_.date = ShowsInLabel(Stored("ShowDate", "-1"));
  caption_ = Stored("Caption", "Start");
  // Only a label with the time or date changes by itself.
  ticking_wanted_ = parts_.time || parts_.date;
}

void TMainWnd::UpdateLabel() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  const LabelClock now{t.wHour, t.wMinute, t.wSecond, t.wDay, t.wMonth};
  const std::string label =
      LabelText(parts_, caption_, now, LocaleText(LOCALE_STIME, ":"), LocaleText(LOCALE_SDATE, "/"));
  // Skipping an unchanged label avoids repainting on ticks where the text is the same; the first
  // call has no shown label, so it always sets one.
  if (shown_label_ && label == *shown_label_) return;
  shown_label_ = label;
  cmdStart.SetCaption(label);
  SetWindowTextA(cmdStart.hwnd(), label.c_str());  // what a screen reader reads
  // For example, " Start " has 7 characters, so the button is 52 pixels wide.
  const int width = ButtonWidth(label);
  if (width != cmdStart.Width())
    SetWindowPos(cmdStart.hwnd(), nullptr, 0, 0, width, kButtonHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMainWnd::UpdateWidth() {
  // This reads the button's current width, so it must run after UpdateLabel has resized the
  // button.
  const int width = WindowWidth(cmdStart.Width());
  if (width == Width()) return;
  SetClientSize(width, kHeight);
  SendUpdateMessageToQuarnBar(hwnd());
  Invalidate();
}

void TMainWnd::ApplyTimer() {
  // Visibility is read from the style bit, so a hidden window never keeps a timer running.
  const bool shown = (GetWindowLongPtrA(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
  const bool want = shown && ticking_wanted_;
  if (!want) {
    if (ticking_) SetTimerInterval(Timer1, 0);
    ticking_ = false;
    interval_ = 0;
    return;
  }
  // Tick just after each new second, so the time shown is never most of a second behind; a
  // timer already on that beat is left alone.
  SYSTEMTIME t;
  GetLocalTime(&t);
  // At 400 ms the interval is 1000 - 400 + 20 = 620, landing 20 ms past the next second; ticks
  // then arrive under 150 ms, giving 1000.
  const UINT interval = t.wMilliseconds < 150 ? 1000 : 1000 - t.wMilliseconds + 20;
  // After that first 620 ms tick the interval becomes 1000 and is set once, and later ticks leave
  // the timer alone.
  if (ticking_ && interval == interval_) return;
  SetTimerInterval(Timer1, interval);
  interval_ = interval;
  ticking_ = true;
}

void TMainWnd::Timer1Timer() {
  UpdateLabel();
  UpdateWidth();
  ApplyTimer();
}

void TMainWnd::cmdStartClick() {
  RECT r;
  GetWindowRect(cmdStart.hwnd(), &r);
  // The point is the button's bottom-left corner in screen coordinates, raised by 2 pixels, and it
  // is sent to the menu window found by name.
  SendMessageTo(kMenuWindowName, kOpenStartMenu, WPARAM(r.left), LPARAM(r.bottom - 2));
}

void TMainWnd::cmdStartMouseDown() {
  // The scheme is reloaded on every press so colour changes take effect; swapping light and dark
  // gives the pressed look.
  LoadScheme();
  cmdStart.SetColor(scheme.WorkareaLight);
  cmdStart.SetTopColor(scheme.WorkareaDark);
  cmdStart.SetBottomColor(scheme.WorkareaLight);
}

void TMainWnd::cmdStartMouseUp() {
  LoadScheme();
  cmdStart.SetColor(scheme.WorkareaBack);
  cmdStart.SetTopColor(scheme.WorkareaLight);
  cmdStart.SetBottomColor(scheme.WorkareaDark);
}

void TMainWnd::ShowItemClick(UINT item) {
  const bool ticked = GetMenuState(menu.handle(), item, MF_BYCOMMAND) & MF_CHECKED;
  CheckMenuItem(menu.handle(), item, MF_BYCOMMAND | (ticked ? MF_UNCHECKED : MF_CHECKED));
  // All three items are written as "-1" or "0", so the label's strict "-1" test agrees with the
  // ticks from then on.
  auto store = [this](UINT i, const char* key) {
    SaveSettingA(kSettingsModule, key, (GetMenuState(menu.handle(), i, MF_BYCOMMAND) & MF_CHECKED) ? "-1" : "0");
  };
  store(time_item_, "ShowTime");
  store(date_item_, "ShowDate");
  store(caption_item_, "ShowCaption");
  ReadLabelSettings();
  UpdateLabel();
  UpdateWidth();
  SendUpdateMessageToQuarnBar(hwnd());
  ApplyTimer();
}

void TMainWnd::SetButtonTextClick() {
  const std::string initial = Stored("Caption", "Start");
  // Cancel answers the initial text, as it always has.
  const std::string answer =
      quarnel::win::InputBox(hwnd(), "launchtree Caption Label", "Enter the Caption label", initial).value_or(initial);
  SetWindowTextA(hwnd(), answer.c_str());
  // An empty answer is not stored, so ReadLabelSettings brings back the previous caption.
  if (!answer.empty()) SaveSettingA(kSettingsModule, "Caption", answer.c_str());
  ReadLabelSettings();
  UpdateLabel();
  UpdateWidth();
  ApplyTimer();
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!(pos->flags & SWP_NOSIZE)) {
        // Only resizes are clamped: width to 1 to kMaxWindowWidth and height to 1 to kHeightLimit.
        pos->cx = std::max(1, std::min(pos->cx, kMaxWindowWidth));
        pos->cy = std::max(1, std::min(pos->cy, kHeightLimit));
      }
      break;
    }
    case WM_WINDOWPOSCHANGED:
      // Showing or hiding the window restarts or stops the tick through ApplyTimer's visibility
      // check.
      if (reinterpret_cast<const WINDOWPOS*>(lp)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) ApplyTimer();
      break;
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace launchtree
