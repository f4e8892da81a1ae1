#include "MainWnd.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <initializer_list>

#include "SettingsWnd.h"
#include "button_art.h"
#include "deck_logic.h"
#include "exports.h"
#include "frmPl.h"
#include "media/winamp_text.h"
#include "win/modal.h"

namespace ampdeck {

using quarnel::media::WinampCtl;

namespace {
constexpr UINT kWatchMs = 250;
constexpr UINT kMarqueeMs = 100;
const char* const kHints[4] = {"Previous Track", "Play Track", "Pause Track", "Next Track"};
const int kButtonCommands[4] = {quarnel::media::kPrevTrack, quarnel::media::kPlay, quarnel::media::kPause,
                                quarnel::media::kNextTrack};

bool Inside(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }
int ClientWidthOf(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  return r.right;
}
}  // namespace

TMainWnd::TMainWnd() : master_(SystemMasterVolume()) {
  // The title is drawn ten times a second outside any paint: a DC of its own.
  CreateBorderless("TAmpdeckMainWnd", LayoutFor(102).window_width, kDeckHeight, CS_DBLCLKS | CS_OWNDC);
  CreateControls();
  Timer1 = AddTimer([this] { Timer1Timer(); });
  Timer2 = AddTimer([this] { Timer2Timer(); });
  HMENU winamp = PopupMenu1.AddSubmenu("Winamp");
  PopupMenu1.AddTo(winamp, "Open File", [] { WinampCtl::Command(quarnel::media::kOpenFile, true); });
  PopupMenu1.AddTo(winamp, "Open URL", [] { WinampCtl::Command(quarnel::media::kOpenUrl, true); });
  PopupMenu1.AddSeparator(winamp);
  PopupMenu1.AddTo(winamp, "Close Winamp", [] { WinampCtl::Command(quarnel::media::kCloseWinamp); });
  PopupMenu1.AddSeparator();
  PopupMenu1.Add("&Settings", [] { quarnel::plugin::StartExtra(SettingsWnd); });
  SetPopupMenu(&PopupMenu1);
  seen_.Attach(hwnd(), [this](bool seen) { SeenChanged(seen); });
  hints_.Attach(hwnd());
  for (int i = 0; i < 4; ++i) hints_.Add(UINT(buttons[i].tag), buttons[i].hint);
  hints_.Add(UINT(imgLaunch.tag), imgLaunch.hint);
  PlaceHints();
}

TMainWnd::~TMainWnd() {
  // The hot keys go first: their windows must not outlive the form.
  for (auto& hk : HotKeys) hk.reset();
}

void TMainWnd::CreateControls() {
  for (int i = 0; i < 4; ++i) {
    designs_[i] = DesignButton(i);
    buttons[i].tag = i + 1;
    buttons[i].hint = kHints[i];
  }
  launch_design_ = DesignLaunch();
  imgLaunch.tag = 8;
  imgLaunch.hint = "Click to launch WinAmp";
  imgLaunch.bounds = RECT{4, 2, 4 + 23, 2 + 23};
  imgLaunch.SetVisible(false);
  volume.SetRange(1, 255);
  volume.value = 1;
  prog.SetRange(0, 0);
  lblTime = quarnel::win::Label(RECT{}, "00:00:00", quarnel::win::Font("tahoma", -MulDiv(7, 96, 72)), 0);
  for (quarnel::win::GraphicControl* g : std::initializer_list<quarnel::win::GraphicControl*>{
           &pnlVolume, &pnlTitle, &pnlTime, &pnlProgress, &volume, &prog, &tracktitle, &lblTime, &buttons[0],
           &buttons[1], &buttons[2], &buttons[3], &imgLaunch})
    AddGraphic(g);
  volume.OnChange = [this](int v) { volumeChange(v); };
  prog.OnChange = [this](int v) { progChange(v); };
  const DeckLayout l = LayoutFor(W_);
  for (int i = 0; i < 4; ++i) buttons[i].bounds = l.buttons[i];
  pnlVolume.SetPanel(RECT{2, 4, 2 + 63, 8});
  volume.SetPanel(pnlVolume.panel);
}

void TMainWnd::LoadHotKeys() {
  for (std::size_t i = 0; i < kHotKeys.size(); ++i) {
    if (!HotKeys[i]) {
      const HotKeyAction action = kHotKeys[i];
      HotKeys[i] = std::make_unique<quarnel::win::GlobalHotKey>(
          [this, action] {
            if (action.command == 0)
              TogglePlaylist();
            else
              WinampCtl::Command(action.command, action.restore_first);
          },
          [](const std::string& line) { SendDebugMessage(kModule, line.c_str(), 1); });
    }
    // An empty text disables the key; anything else registers what it names.
    HotKeys[i]->SetText(LoadSettingA(kModule, kHotKeys[i].setting, ""));
  }
}

void TMainWnd::LoadSettings() {
  Log("update cols");
  try {
    LoadScheme();
    ApplyScheme();
  } catch (...) {
    Log("error while loading colours");
  }
  try {
    SkinButtons();
  } catch (...) {
    Log("problem scheming buttons");
  }
  W_ = ClampWidth(LoadSettingB(kModule, "Width", 102));
  tracktitle.step = ClampScrollSpeed(LoadSettingB(kModule, "ScrollSpeed", 2));
  tracktitle.bounce = LoadSettingC(kModule, "Scroll", -1) == 0;
  show_rev_ = LoadSettingC(kModule, "ShowRev", 0) != 0;
  winampfile_ = WinampFile(LoadSettingA(kModule, "winampfile", "c:\\program files\\winamp\\winamp.exe"));
  if (LoadSettingC(kModule, "MinWAOnStart", -1)) WinampCtl::WinampMinimise();
}

void TMainWnd::ApplyScheme() {
  uistyle_one_ = UiStyleOne(LoadSettingA(kModule, "uistyle", "0"));
  SetColor(scheme.WorkareaBack);
  for (TEdgePanel* p : {&pnlVolume, &pnlProgress}) {
    p->fill = scheme.WorkareaLight;
    p->edge_top_left = scheme.WorkareaDark;
    p->edge_bottom_right = scheme.WorkareaLight;
  }
  for (TEdgePanel* p : {&pnlTitle, &pnlTime}) {
    p->fill = scheme.WorkareaLight;
    p->edge_top_left = p->edge_bottom_right = scheme.WorkareaLight;
  }
  for (TEdgePanel* p : {&pnlProgress, &pnlTitle, &pnlTime}) {
    p->border = true;
    p->border_color = scheme.WorkareaDark;
  }
  pnlVolume.border = false;
  volume.back = volume.track = scheme.WorkareaBack;
  prog.back = prog.track = scheme.WorkareaLight;
  volume.thumb = prog.thumb = scheme.ThrobberBack;
  tracktitle.back = pnlTitle.fill;
  tracktitle.color = scheme.ThrobberDark;
  lblTime.SetFontColor(scheme.ThrobberDark);
  tracktitle.top_offset = 0;
  pnlTitle.edges = true;
  if (uistyle_one_) {
    pnlTitle.edges = false;
    pnlTitle.border = false;
    pnlTitle.fill = tracktitle.back = scheme.WorkareaLight;
    tracktitle.top_offset = 2;
  }
  // No audio device: the slider stays where it was.
  if (auto v = master_->Get()) volume.SetValue(std::max(1, *v / 256));
  Invalidate();
}

void TMainWnd::SkinButtons() {
  for (int i = 0; i < 4; ++i) {
    buttons[i].normal = designs_[i].Clone();
    SkinNormal(buttons[i].normal, scheme);
    buttons[i].pressed = designs_[i].Clone();
    SkinPressed(buttons[i].pressed, scheme);
    buttons[i].Invalidate();
  }
  imgLaunch.normal = launch_design_.Clone();
  SkinLaunch(imgLaunch.normal, scheme);
  imgLaunch.Invalidate();
}

void TMainWnd::DrawLines() {
  // The edge lines belong to their panels, which paint them just outside themselves.
  for (TEdgePanel* p : {&pnlVolume, &pnlTitle, &pnlTime, &pnlProgress}) p->Invalidate();
}

void TMainWnd::UpdateWidth() {
  try {
    DrawLines();
  } catch (...) {
    Log("Problem drawing lines");
  }
  const DeckLayout l = LayoutFor(W_);
  if (player_shown_ && WinampCtl::WinampRunning() && ClientWidthOf(hwnd()) != l.window_width)
    SetClientSize(l.window_width, kDeckHeight);
  try {
    pnlProgress.SetPanel(l.progress_panel);
    pnlTitle.SetPanel(l.title_panel);
    pnlTime.SetPanel(l.time_panel);
    if (player_shown_) pnlVolume.SetPanel(l.volume_panel);
    volume.SetPanel(pnlVolume.panel);
    prog.SetPanel(pnlProgress.panel);
  } catch (...) {
    Log("panel stuff");
  }
  try {
    tracktitle.bounds = l.marquee;
    lblTime.bounds = RECT{l.time_panel.left + 2, l.time_panel.top, l.time_panel.right, l.time_panel.bottom};
  } catch (...) {
    Log("problem updating tracktitle");
  }
  KeepMarquee();
  SendUpdateMessageToQuarnBar(hwnd());
  Invalidate();
}

void TMainWnd::FormShow() {
  LoadHotKeys();
  LoadSettings();
  UpdateWidth();
  WatchPlayer();
  DrawLines();
  SetTimerInterval(Timer1, kWatchMs);
}

// Each hint covers its picture while the picture is shown; a hidden one has no area.
void TMainWnd::PlaceHints() {
  for (TPictureButton* b : {&buttons[0], &buttons[1], &buttons[2], &buttons[3], &imgLaunch})
    hints_.Place(UINT(b->tag), b->IsVisible() ? b->bounds : RECT{});
}

// Hidden, the window stops both timers and drops a question under way; shown again, it looks
// at the player at once.
void TMainWnd::SeenChanged(bool seen) {
  if (seen) {
    SetTimerInterval(Timer1, kWatchMs);
    WatchPlayer();
    KeepMarquee();
    return;
  }
  SetTimerInterval(Timer1, 0);
  marquee_ms_ = 0;
  SetTimerInterval(Timer2, 0);
  watch_.Cancel();
}

void TMainWnd::ShowPlayer(bool on) {
  player_shown_ = on;
  for (quarnel::win::GraphicControl* g : std::initializer_list<quarnel::win::GraphicControl*>{
           &pnlVolume, &pnlTitle, &pnlTime, &pnlProgress, &volume, &prog, &tracktitle, &lblTime, &buttons[0],
           &buttons[1], &buttons[2], &buttons[3]})
    g->SetVisible(on);
  imgLaunch.SetVisible(!on);
  PlaceHints();
  KeepMarquee();
}

// The title moves only while the player is shown and the text is too long to stand. Setting
// the running timer again at every watch would restart its period, so only a change is set.
void TMainWnd::KeepMarquee() {
  const bool moves = player_shown_ && !tracktitle.Fits() && seen_.Seen();
  const UINT ms = moves ? kMarqueeMs : 0;
  if (ms == marquee_ms_) return;
  marquee_ms_ = ms;
  SetTimerInterval(Timer2, ms);
}

// One step of the title is drawn at once onto the window; nothing else lies over its place. The
// step copies the title's text drawn once instead of drawing it again.
void TMainWnd::DrawMarquee() {
  const RECT& b = tracktitle.bounds;
  const SIZE size{b.right - b.left, b.bottom - b.top};
  if (size.cx <= 0 || size.cy <= 0 || !tracktitle.IsVisible() || !IsWindowVisible(hwnd())) return;
  quarnel::win::ScreenDC dc(hwnd());
  if (size.cx != marquee_size_.cx || size.cy != marquee_size_.cy) {
    if (marquee_old_) SelectObject(marquee_dc_, marquee_old_);
    marquee_bitmap_.reset(CreateCompatibleBitmap(dc, size.cx, size.cy));
    marquee_old_ = SelectObject(marquee_dc_, marquee_bitmap_);
    marquee_size_ = size;
  }
  const quarnel::win::TextLook look{tracktitle.Text(), tracktitle.font.handle(), tracktitle.color, tracktitle.back,
                                    tracktitle.TextWidth(), size.cy, tracktitle.top_offset};
  if (!marquee_text_.Holds(look)) marquee_text_.Draw(look, dc);
  quarnel::win::FillSolid(marquee_dc_, RECT{0, 0, size.cx, size.cy}, tracktitle.back);
  marquee_text_.CopyTo(marquee_dc_, tracktitle.TextLeft(), 0, 0, size.cx);
  BitBlt(dc, b.left, b.top, size.cx, size.cy, marquee_dc_, 0, 0, SRCCOPY);
}

void TMainWnd::ShowTime(long long elapsed, long long remaining) {
  lblTime.SetCaption(quarnel::media::ClockText(show_rev_ ? remaining : elapsed, quarnel::media::LocaleTimeSeparator()));
}

void TMainWnd::Timer1Timer() {
  if (seen_.Check()) WatchPlayer();
}

void TMainWnd::WatchPlayer() {
  if (WinampCtl::WinampRunning()) {
    if (!player_shown_) ShowPlayer(true);
    const DeckLayout l = LayoutFor(W_);
    // The bar is told only when the width really changes.
    if (ClientWidthOf(hwnd()) != l.window_width) UpdateWidth();
    // The clock is asked off this thread; a question still under way (a player that hangs) lets
    // this turn pass.
    if (!watch_.Busy())
      watch_.Ask(quarnel::media::AskTimes, [this](const quarnel::media::PlayerTimes& t) { TimesSeen(t); });
    const std::string title = WinampCtl::WinampSongTitle();
    tracktitle.SetText(quarnel::media::MarqueeText(title, length_s_, quarnel::media::LocaleTimeSeparator()));
    // The window's own text carries the title, for screen readers and task lists.
    if (title != shown_title_) {
      shown_title_ = title;
      SetWindowTextA(hwnd(), title.c_str());
    }
    KeepMarquee();
  } else {
    if (player_shown_) ShowPlayer(false);
    if (imgLaunch.bounds.left != 3) {
      imgLaunch.bounds = RECT{3, 2, 3 + 23, 2 + 23};
      PlaceHints();
    }
    if (ClientWidthOf(hwnd()) != kLauncherWidth) {
      SetClientSize(kLauncherWidth, kDeckHeight);
      SendUpdateMessageToQuarnBar(hwnd());
      Invalidate();
    }
    if (!shown_title_.empty()) {
      shown_title_.clear();
      SetWindowTextA(hwnd(), "");
    }
  }
}

// A player that does not answer keeps the last values shown.
void TMainWnd::TimesSeen(const quarnel::media::PlayerTimes& t) {
  if (!player_shown_ || !t.position_ms || !t.length_s) return;
  const bool new_length = *t.length_s != length_s_;
  length_s_ = *t.length_s;
  const auto times = quarnel::media::TimesOf(*t.position_ms, *t.length_s);
  prog.enabled = times.seekable;
  prog.SetRange(0, times.seekable ? int(std::min<long long>(*t.length_s, INT_MAX)) : 0);
  if (!seek_hover_ && !dragging_) prog.SetValue(int(times.elapsed));
  ShowTime(times.elapsed, times.remaining);
  // The title carries the length: a new one shows at once, not at the next watch.
  if (new_length) {
    tracktitle.SetText(quarnel::media::MarqueeText(shown_title_, length_s_, quarnel::media::LocaleTimeSeparator()));
    KeepMarquee();
  }
}

void TMainWnd::Timer2Timer() {
  if (!seen_.Check()) return;
  if (tracktitle.Step()) {
    DrawMarquee();
  } else {
    marquee_ms_ = 0;
    SetTimerInterval(Timer2, 0);
  }
}

void TMainWnd::TogglePlaylist() { frmPl.GetOrCreate().Toggle(); }

void TMainWnd::LaunchClick() {
  // The player may live on a share that takes its time to answer: the look at the file and the
  // start run off the bar's thread, and only a missing player comes back, to be told.
  launcher_.Run(
      [file = winampfile_](const quarnel::win::CancelToken&) {
        const DWORD attributes = GetFileAttributesA(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
        // The shell may hand the start to a COM object of its own; it asks for an apartment.
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        ShellExecuteA(nullptr, nullptr, file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        if (SUCCEEDED(com)) CoUninitialize();
        return true;
      },
      [this](bool found) {
        if (!found)
          quarnel::win::ShowMessageBox(hwnd(), std::string("Please edit winamp path in config"), "ampdeck",
                                       MB_OK | MB_ICONINFORMATION);
      });
}

void TMainWnd::tracktitleMouseDown(UINT msg) {
  if (msg == WM_LBUTTONDOWN) {
    tracktitle.bounce = !tracktitle.bounce;
    SaveSettingC(kModule, "Scroll", tracktitle.bounce ? 0 : -1);
    KeepMarquee();
  } else if (msg == WM_MBUTTONDOWN) {
    WinampCtl::Command(quarnel::media::kTogglePlaylistEditor, true);
  }
}

void TMainWnd::lblTimeClick() {
  show_rev_ = !show_rev_;
  SaveSettingC(kModule, "ShowRev", show_rev_ ? -1 : 0);
}

void TMainWnd::progChange(int value) {
  if (length_s_ <= 0) return;
  SetTimerInterval(Timer1, 0);
  const auto times = quarnel::media::TimesOf(1000LL * value, length_s_);
  ShowTime(times.elapsed, times.remaining);
  WinampCtl::JumpTo(1000LL * value);
  SetTimerInterval(Timer1, kWatchMs);
}

void TMainWnd::volumeChange(int value) {
  master_->Set(value * 256);
  WinampCtl::SetVolume(value);
}

void TMainWnd::MouseDown(UINT msg, POINT p) {
  if (!player_shown_) {
    if (msg == WM_LBUTTONDOWN && Inside(imgLaunch.bounds, p)) LaunchClick();
    return;
  }
  if (Inside(pnlTitle.panel, p)) {
    tracktitleMouseDown(msg);
    return;
  }
  if (msg != WM_LBUTTONDOWN) return;
  for (auto& b : buttons) {
    if (Inside(b.bounds, p)) {
      pressing_ = &b;
      b.down = true;
      b.Invalidate();
      SetCapture(hwnd());
      return;
    }
  }
  for (TTrackSlider* s : {&volume, &prog}) {
    if (Inside(s->panel, p) && s->enabled) {
      dragging_ = s;
      SetCapture(hwnd());
      s->MouseAt(p.x);
      return;
    }
  }
  if (Inside(pnlTime.panel, p)) lblTimeClick();
}

void TMainWnd::MouseMove(POINT p) {
  if (dragging_) {
    dragging_->MouseAt(p.x);
    return;
  }
  if (pressing_) {
    const bool in = Inside(pressing_->bounds, p);
    if (in != pressing_->down) {
      pressing_->down = in;
      pressing_->Invalidate();
    }
    return;
  }
  // While the pointer rests on the seek slider it stays still, so the user can aim at it.
  const bool hover = player_shown_ && Inside(pnlProgress.panel, p);
  if (hover && !seek_hover_) {
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd(), 0};
    TrackMouseEvent(&tme);
  }
  seek_hover_ = hover;
}

void TMainWnd::MouseUp(POINT p) {
  TPictureButton* pressed = pressing_;
  pressing_ = nullptr;
  dragging_ = nullptr;
  if (GetCapture() == hwnd()) ReleaseCapture();
  if (pressed) {
    pressed->down = false;
    pressed->Invalidate();
    if (Inside(pressed->bounds, p)) WinampCtl::Command(kButtonCommands[pressed->tag - 1]);
  }
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (seen_.HandleMessage(msg)) return 0;
  const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
      MouseDown(msg, p);
      return 0;
    case WM_RBUTTONDOWN:
      // The launch picture and the whole window share one menu, shown on release.
      break;
    case WM_MOUSEMOVE:
      MouseMove(p);
      return 0;
    case WM_LBUTTONUP:
      MouseUp(p);
      return 0;
    case WM_MOUSELEAVE:
      seek_hover_ = false;
      return 0;
    case WM_CAPTURECHANGED:
      if (pressing_) {
        pressing_->down = false;
        pressing_->Invalidate();
      }
      pressing_ = nullptr;
      dragging_ = nullptr;
      break;
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

}  // namespace ampdeck
