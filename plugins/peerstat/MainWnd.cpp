/*
 * Runs the peerstat bar window. A timer ticks every 500 ms while the window is both wanted and
 * shown, and each tick hands one read of the signature file to the JobThread. ReadDone then parses
 * the text, updates the gauges, labels, status light and hints, and counts the run statistics.
 * Failed and malformed reads are counted over consecutive ticks: enough failures ask the user to
 * locate the file again, and enough malformed reads halt the display. Every box or dialog sets
 * asking_ through Asking, which keeps ticks from reading and completed reads from being shown
 * until it closes.
 */
#include "MainWnd.h"

#include <commctrl.h>
#include <commdlg.h>

#include "core/handles.h"
#include "core/text.h"
#include "exports.h"
#include "plugin/quarnapi.h"
#include "win/failure_log.h"
#include "win/input_box.h"
#include "win/modal.h"
#include "win/text.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace peerstat {

using quarnel::win::Align;
using quarnel::win::Font;
using quarnel::win::Label;

namespace {

// Window size in pixels; kHeightLimit caps any resize in WM_WINDOWPOSCHANGING.
constexpr int kWidth = 185, kHeight = 29, kHeightLimit = 56;
constexpr UINT kTickMs = 500;
// Reads that find nothing are skipped; after this many in a row the user is asked where the
// file went. A file eMule is rewriting is empty or held for a moment only.
constexpr int kFailedTicksBeforeAsking = 10;
// A line that cannot be read halts the display only when it stays so: eMule may be midway
// through writing it.
constexpr int kMalformedTicksBeforeHalting = 3;
// eMule's file has two short lines; a server name of kilobytes still fits.
constexpr DWORD kReadLimit = 64 * 1024;
// Asks for the file once the window is up, so the bar is not held inside StartModuleEx.
constexpr UINT kAskMessage = WM_APP + 0x51;

// Tooltip ids 1..4; hint_texts_ is indexed by id - 1.
enum HintId : UINT { kServerHint = 1, kLightHint, kUpHint, kDownHint };

const char* const kCaption = "peerstat";
const char* const kEnableText =
    "In order to use this plugin, you must enable the Online Signature feature in eMule.\n\r"
    "Enable this in the General category of the Preferences dialog inside the program.\n\r"
    "Once you have enabled it, press OK.";
const char* const kNavigateText = "Navigate to your eMule directory and select the file onlinesig.dat.";
const char* const kWillNotWorkText =
    "This plugin will not work properly without onlinesig.dat.\n\r"
    "Once you can locate it, select Set eMule Path from the right-click menu.";
const char* const kLocateAgainText = "There was a problem accessing your onlinesig.dat. Please locate it again.";
const char* const kHaltText =
    "There was an err0r, n00b.\n\r"
    "Please report this fault, together with the contents of your onlinesig.dat, to the author of this plugin.\n\r"
    "The plugin has been halted. To start it again you will need to reload it.";
const char* const kIntegerText = "Please enter an integer larger than 0.";

const Font& SmallFont() {
  static const Font font("Tahoma", -9);
  return font;
}

Label MakeLabel(int left, int top, int width, int height, const char* text, Align align = Align::Left) {
  return Label(RECT{left, top, left + width, top + height}, text, SmallFont(), RGB(0, 0, 0), align);
}

// The whole file through a handle that shares everything, so eMule can truncate and rewrite it
// while we read; false when it cannot be opened or read.
bool ReadShared(const std::string& path, std::string& text) {
  // Cleared first, so a read that fails leaves text empty.
  text.clear();
  if (path.empty()) return false;
  const quarnel::win::FileHandle h(CreateFileA(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  // At most kReadLimit bytes in one ReadFile; a longer file is cut there.
  text.resize(kReadLimit);
  DWORD read = 0;
  const BOOL ok = ::ReadFile(h.get(), text.data(), kReadLimit, &read, nullptr);
  // On failure the size drops to 0, so callers never see the buffer's leftover zero bytes.
  text.resize(ok ? read : 0);
  return ok != FALSE;
}

// Marks the window as busy with the user while a box or dialog is open, so ticks wait.
class Asking {
 public:
  // The destructor clears the flag on every exit from the scope, early returns included.
  explicit Asking(bool& flag) : flag_(flag) { flag_ = true; }
  ~Asking() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

void TShape::SetBrushColor(COLORREF c) {
  // An unchanged colour causes no invalidate, so a tick with the same state repaints nothing.
  if (c == color_) return;
  color_ = c;
  Invalidate();
}

void TShape::Paint(HDC dc) {
  // A brush is made from the current colour on each paint; the 4, 4 corner ellipse rounds the
  // square.
  const quarnel::win::Brush brush(CreateSolidBrush(color_));
  const quarnel::win::Selected b(dc, brush), p(dc, GetStockObject(BLACK_PEN));
  RoundRect(dc, bounds.left, bounds.top, bounds.right, bounds.bottom, 4, 4);
}

TMainWnd::TMainWnd()
    : Label1(MakeLabel(2, 3, 9, 11, "U")),
      Label2(MakeLabel(2, 16, 9, 11, "D")),
      upgauge(RECT{12, 2, 112, 14}),
      downgauge(RECT{12, 15, 112, 27}),
      upspeedlabel(MakeLabel(12, 2, 100, 12, "n/a KB/s", Align::Center)),
      downspeedlabel(MakeLabel(12, 15, 100, 12, "n/a KB/s", Align::Center)),
      servlabel(MakeLabel(116, 2, 65, 12, "Server...")),
      queuelabel(MakeLabel(128, 16, 53, 12, "Queue...")),
      Shape1(RECT{116, 17, 125, 26}),
      stats_(ThisRun()) {
  CreateBorderless("TPeerstatMainWnd", kWidth, kHeight);
  for (quarnel::skin::TGauge* g : {&upgauge, &downgauge}) {
    g->SetShowText(false);
    // 100 until LoadSettings applies the stored maxima.
    g->SetMaxValue(100);
  }
  // The gauges first: the speed labels lie over them.
  for (quarnel::win::GraphicControl* g : std::initializer_list<quarnel::win::GraphicControl*>{
           &Label1, &Label2, &upgauge, &downgauge, &upspeedlabel, &downspeedlabel, &servlabel, &Shape1, &queuelabel})
    AddGraphic(g);
  // ApplyTimer later sets this timer's interval, or 0 to stop it.
  Timer1 = AddTimer([this] { Timer1Timer(); });

  PopupMenu1.Add("Set eMule Path", [this] { SetEmulePathClick(); });
  PopupMenu1.Add("Set Gauges", [this] { SetGaugesClick(); });
  reduce_menu_ = PopupMenu1.AddSubmenu("Gauge Reduce");
  // ReduceClick indexes reduce_items_ with int(mode), so the order of these three items has to
  // match the enum's values.
  reduce_items_[0] = PopupMenu1.AddTo(reduce_menu_, "Reset at 50%", [this] { ReduceClick(GaugeReduce::ResetAt50); });
  reduce_items_[1] = PopupMenu1.AddTo(reduce_menu_, "Subtract 5%", [this] { ReduceClick(GaugeReduce::Subtract5); });
  reduce_items_[2] = PopupMenu1.AddTo(reduce_menu_, "None", [this] { ReduceClick(GaugeReduce::None); });
  PopupMenu1.Add("About", [this] { AboutClick(); });
  SetPopupMenu(&PopupMenu1);
  // Puts the radio check on None, matching the initial value of reduce_.
  ReduceClick(GaugeReduce::None);

  hints_.Attach(hwnd());
  hints_.SetMaxWidth(400);  // the speed hints have two lines
  for (const auto& [id, area] : {std::pair{kServerHint, servlabel.bounds}, std::pair{kLightHint, Shape1.bounds},
                                 std::pair{kUpHint, upgauge.bounds}, std::pair{kDownHint, downgauge.bounds}})
    hints_.AddAsked(id, area);  // asked for when shown: the figures change every tick, a hint is seldom read
}

TMainWnd::~TMainWnd() = default;

void TMainWnd::SetHint(UINT id, const std::string& text) {
  // Ids outside 1..4 are ignored.
  if (id >= 1 && id <= 4) hint_texts_[id - 1] = text;
}

const std::string& TMainWnd::HintText(UINT id) {
  // Unknown ids get a reference to this static empty string, which outlives the call.
  static const std::string none;
  const RunTotals& t = stats_.Totals();
  // Only the speed hints are recomputed here from the run totals; the server and light hints are
  // whatever ShowStats last set.
  if (id == kUpHint) SetHint(id, RunAccumulators::Hint(t.up_kb, t.seconds_up));
  if (id == kDownHint) SetHint(id, RunAccumulators::Hint(t.down_kb, t.seconds_down));
  return id >= 1 && id <= 4 ? hint_texts_[id - 1] : none;
}

void TMainWnd::FormShow() {
  // Settings come first, so location_ and the maxima are in place before the timer starts.
  LoadSettings();
  ApplyTimer();
}

void TMainWnd::LoadSettings() {
  // Any exception is logged, and the rest of the loading is skipped.
  try {
    LoadScheme();
    for (quarnel::skin::TGauge* g : {&upgauge, &downgauge}) {
      g->SetForeColor(scheme.ThrobberBack);
      g->SetBackColor(scheme.ThrobberLight);
    }
    upspeedlabel.SetFontColor(scheme.ThrobberDark);
    downspeedlabel.SetFontColor(scheme.ThrobberDark);
    Shape1.SetBrushColor(scheme.ThrobberLight);
    location_ = LoadSettingA(kSettingsModule, "location", "");
    // Only a maximum above 0 was ever stored on purpose.
    const auto maximum = [](const char* key) {
      const int v = LoadSettingB(kSettingsModule, key, 100);
      // e.g. a stored 0 or -5 gives 100.
      return v > 0 ? v : 100;
    };
    up_max_ = maximum("upgauge");
    down_max_ = maximum("downgauge");
    upgauge.SetMaxValue(up_max_);
    downgauge.SetMaxValue(down_max_);
    LoadSettingB(kSettingsModule, "gaugemethod", 0);  // read, as it always was; nothing uses it
    // Posted rather than asked here, so the boxes open from the message loop and not inside this
    // call; asking_ keeps a second post from coming while a box is open.
    if (location_.empty() && !asking_) PostMessageA(hwnd(), kAskMessage, 0, 0);
  } catch (...) {
    quarnel::win::LogCurrentFailure("peerstat LoadSettings");
  }
}

void TMainWnd::SetRunning(bool on) {
  running_ = on;
  ApplyTimer();
}

void TMainWnd::ApplyTimer() {
  // Visibility is read from the style, so a hidden window stops ticking even while running_ is
  // set.
  const bool shown = (GetWindowLongPtrA(hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
  const bool want = running_ && shown;
  // Only a change reaches SetTimerInterval; on to on does nothing.
  if (want == ticking_) return;
  ticking_ = want;
  SetTimerInterval(Timer1, want ? kTickMs : 0);
}

void TMainWnd::Timer1Timer() {
  // A tick during a box is dropped, not queued.
  if (asking_) return;
  ReadNow();
}

void TMainWnd::ReadNow() {
  // Never a second read beside one that is still inside the file system, not even for a new
  // location: a share that hangs would otherwise collect a stuck thread every tick.
  if (reader_.Busy()) return;
  // Both the worker and the completion capture the same copy of location_, so ReadDone can
  // recognise a read of a location the user has since left.
  reader_.Run(
      [location = location_] {
        std::string text;
        const bool read = ReadShared(location, text);
        return std::make_pair(read, std::move(text));
      },
      [this, location = location_](std::pair<bool, std::string> r) { ReadDone(location, r.first, r.second); });
}

void TMainWnd::ReadDone(const std::string& location, bool read, const std::string& text) {
  // A read of a place the user has left, or one that ends while a box is open or the display is
  // stopped, is not shown.
  if (location != location_ || asking_ || !running_) return;
  const ReadResult result = ShowSignature(read, text);
  // Set only by LocateAgain: the first read after the user picks the file decides at once, without
  // the tick counters.
  if (verify_read_) {
    verify_read_ = false;
    if (result != ReadResult::Shown) {
      // A failed check stops the display until a path is set again.
      Asking asking(asking_);
      SetRunning(false);
      Box(kWillNotWorkText, MB_ICONWARNING);
      return;
    }
  }
  switch (result) {
    case ReadResult::Shown:
      // e.g. nine failures and then a good read start the count from zero again.
      failed_ticks_ = malformed_ticks_ = 0;
      break;
    case ReadResult::Failed:
      // Each counter resets when the other kind of result arrives, so only runs of one kind count:
      // ten Failed in a row (five seconds at 500 ms) ask, and three Malformed in a row halt.
      malformed_ticks_ = 0;
      if (++failed_ticks_ >= kFailedTicksBeforeAsking) {
        // Reset before LocateAgain, so the new location starts with a fresh count.
        failed_ticks_ = 0;
        LocateAgain();
      }
      break;
    case ReadResult::Malformed:
      failed_ticks_ = 0;
      if (++malformed_ticks_ >= kMalformedTicksBeforeHalting) {
        malformed_ticks_ = 0;
        Halt();
      }
      break;
  }
}

TMainWnd::ReadResult TMainWnd::ShowSignature(bool read, const std::string& text) {
  if (!read) return ReadResult::Failed;
  const SignatureRead parsed = ParseSignature(text);
  // An empty file counts as a failed read, not a malformed one.
  if (parsed.kind == SignatureKind::Empty) return ReadResult::Failed;
  if (parsed.kind == SignatureKind::Malformed) return ReadResult::Malformed;
  ShowStats(parsed.signature);
  // When AddTick answers true, what was counted since the last save is written out.
  if (stats_.AddTick(parsed.signature.upload_kbs, parsed.signature.download_kbs)) SaveRunningStats(stats_);
  return ReadResult::Shown;
}

void TMainWnd::ShowStats(const Signature& s) {
  // A short first line leaves the last server shown until eMule names another.
  if (s.has_server) {
    server_name_ = s.server_name;
    server_address_ = s.server_address;
    server_port_ = s.server_port;
  }
  const std::string& name = server_name_;
  if (!name.empty()) {
    servlabel.SetCaption(name);
    SetHint(kServerHint, name + " @ " + server_address_ + ":" + server_port_);
    Shape1.SetBrushColor(scheme.ThrobberBack);
    SetHint(kLightHint, "Connected");
  } else {
    servlabel.SetCaption("Not Connected...");
    SetHint(kServerHint, "");
    Shape1.SetBrushColor(scheme.ThrobberLight);
    SetHint(kLightHint, "Not Connected");
  }
  queuelabel.SetCaption("Queue: " + s.queue);

  // The maxima carry over from tick to tick through NextGaugeMax with the menu's reduce mode;
  // SetMaxValue comes before SetProgress so each value is set against the new scale.
  const long long up = GaugeValue(s.upload_kbs), down = GaugeValue(s.download_kbs);
  up_max_ = NextGaugeMax(up_max_, up, reduce_);
  down_max_ = NextGaugeMax(down_max_, down, reduce_);
  upgauge.SetMaxValue(up_max_);
  upgauge.SetProgress(up);
  downgauge.SetMaxValue(down_max_);
  downgauge.SetProgress(down);

  stats_.CountActive(s.upload_kbs, s.download_kbs);
  upspeedlabel.SetCaption(FormatThousands(s.upload_kbs, 1) + " KB/s");
  downspeedlabel.SetCaption(FormatThousands(s.download_kbs, 1) + " KB/s");
  // The window's own text carries what it shows, for screen readers and task lists.
  std::string text = "Upload " + upspeedlabel.Caption();
  text += ", Download " + downspeedlabel.Caption();
  text += ", " + servlabel.Caption();
  text += ", " + queuelabel.Caption();
  // SetWindowTextA is called only on change, so a tick with the same figures sends no message.
  if (text != window_text_) {
    window_text_ = text;
    SetWindowTextA(hwnd(), text.c_str());
  }
}

int TMainWnd::Box(const std::string& text, UINT flags) {
  return quarnel::win::ShowMessageBox(hwnd(), text, kCaption, flags);
}

std::string TMainWnd::ChooseFile() {
  // Prefilled so the dialog proposes the expected file name.
  char file[MAX_PATH] = "onlinesig.dat";
  std::string folder;
  // The dialog starts in the current location's folder; with no slash or no location, the dialog's
  // own default folder is used.
  if (const std::size_t slash = location_.find_last_of("\\/"); slash != std::string::npos)
    folder = location_.substr(0, slash);
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd();
  // Filter pairs are separated by NULs, and the literal's own terminator supplies the final double
  // NUL.
  ofn.lpstrFilter = "onlinesig.dat\0onlinesig.dat\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = "Select Your eMule Directory";
  // OFN_NOCHANGEDIR leaves the process's current directory as it was.
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Cancel or failure returns an empty string, which every caller treats as nothing chosen.
  if (!quarnel::win::RunDialog(FALSE, [&] { return GetOpenFileNameA(&ofn); })) return {};
  return file;
}

void TMainWnd::AskSignatureFile() {
  // Reached through the posted kAskMessage; a repost that arrives while a box is open does
  // nothing.
  if (asking_) return;
  Asking asking(asking_);
  SetRunning(false);
  Box(kEnableText, MB_ICONINFORMATION);
  Box(kNavigateText, MB_ICONINFORMATION);
  const std::string chosen = ChooseFile();
  if (chosen.empty()) {
    Box(kWillNotWorkText, MB_ICONWARNING);
    return;
  }
  location_ = chosen;
  SaveSettingA(kSettingsModule, "location", location_.c_str());
  // Counters reset, so failures at the old location do not count against the new one.
  failed_ticks_ = malformed_ticks_ = 0;
  SetRunning(true);
}

void TMainWnd::LocateAgain() {
  std::string chosen;
  {
    Asking asking(asking_);
    SetRunning(false);
    Box(kLocateAgainText, MB_ICONWARNING);
    chosen = ChooseFile();
    if (chosen.empty()) {
      Box(kWillNotWorkText, MB_ICONWARNING);
      return;
    }
  }
  // Kept, so the next start reads the file where the user found it.
  location_ = chosen;
  SaveSettingA(kSettingsModule, "location", location_.c_str());
  // Read once more at once; ReadDone stops the display if that fails too.
  verify_read_ = true;
  SetRunning(true);
  // Reads at once instead of waiting for a tick; if a read is still in flight this does nothing,
  // and the next tick's read does the checking.
  ReadNow();
}

void TMainWnd::Halt() {
  // The flag lasts only while the box is open; running_ stays false afterwards, so only setting a
  // path again restarts reads.
  Asking asking(asking_);
  SetRunning(false);
  Box(kHaltText, MB_ICONERROR);
}

void TMainWnd::SetEmulePathClick() {
  if (asking_) return;
  std::string chosen;
  {
    Asking asking(asking_);
    // Only the dialog is marked as asking; the running state is left as it was unless a file is
    // chosen.
    chosen = ChooseFile();
  }
  if (chosen.empty()) return;
  location_ = chosen;
  SaveSettingA(kSettingsModule, "location", location_.c_str());
  failed_ticks_ = malformed_ticks_ = 0;
  SetRunning(true);
  ReadNow();
}

bool TMainWnd::AskGauge(const char* caption, const char* prompt, long long& max) {
  for (;;) {
    // The stored maximum is in tenths, so the prompt shows it divided by 10, e.g. 1000 shows as
    // 100.
    const auto answer = quarnel::win::InputBox(hwnd(), caption, prompt, std::to_string(max / 10));
    if (!answer) return false;  // Cancel keeps the maximum
    std::string_view text = *answer;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // Stored in tenths of KB/s as a 32-bit number.
    const auto n = quarnel::ParseInt(text);
    // Above INT32_MAX / 10 the tenths would not fit the int saved later; zero, negatives and
    // non-numbers are asked again.
    if (n && *n > 0 && *n <= INT32_MAX / 10) {
      max = *n * 10LL;
      return true;
    }
    Box(kIntegerText, MB_ICONWARNING);
  }
}

void TMainWnd::SetGaugesClick() {
  if (asking_) return;
  Asking asking(asking_);
  // Each Cancel keeps only that gauge's maximum, and both maxima are saved either way.
  AskGauge("Upload Gauge", "Max Value For Upload Gauge in Kb/s:", up_max_);
  AskGauge("Download Gauge", "Max Value For Download Gauge in Kb/s:", down_max_);
  upgauge.SetMaxValue(up_max_);
  downgauge.SetMaxValue(down_max_);
  SaveSettingB(kSettingsModule, "upgauge", int(up_max_));
  SaveSettingB(kSettingsModule, "downgauge", int(down_max_));
}

void TMainWnd::ReduceClick(GaugeReduce mode) {
  reduce_ = mode;
  // Radio check across the three items by command id.
  CheckMenuRadioItem(reduce_menu_, reduce_items_[0], reduce_items_[2], reduce_items_[int(mode)], MF_BYCOMMAND);
}

void TMainWnd::AboutClick() {
  if (asking_) return;
  Asking asking(asking_);
  quarnel::win::ShowMessageBox(hwnd(),
                               std::string("peerstat 1.0\n\rShows eMule's upload and download speeds, its server and "
                                           "upload queue in the bar, read from eMule's online signature."),
                               "About peerstat", MB_ICONINFORMATION);
}

LRESULT TMainWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NOTIFY: {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
      // The wide text must stay valid after returning, so it is kept in shown_hint_ until the next
      // hint replaces it.
      if (hdr->hwndFrom == hints_.hwnd() && hdr->code == TTN_GETDISPINFOW) {
        shown_hint_ = quarnel::win::Widen(HintText(UINT(hdr->idFrom)));
        reinterpret_cast<NMTTDISPINFOW*>(lp)->lpszText = shown_hint_.data();
        return 0;
      }
      if (hdr->hwndFrom == hints_.hwnd() && hdr->code == TTN_GETDISPINFOA) {
        // The narrow form points straight into hint_texts_ or the static empty string, both of
        // which outlive the message.
        reinterpret_cast<NMTTDISPINFOA*>(lp)->lpszText = const_cast<char*>(HintText(UINT(hdr->idFrom)).c_str());
        return 0;
      }
      break;
    }
    case kAskMessage:
      // Checked again: if a path was chosen between the post and its arrival, the message does
      // nothing.
      if (location_.empty()) AskSignatureFile();
      return 0;
    case WM_WINDOWPOSCHANGED:
      // Only showing and hiding change ApplyTimer's answer; moves and resizes skip it.
      if (reinterpret_cast<const WINDOWPOS*>(lp)->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) ApplyTimer();
      break;
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      // Heights above 56 pixels are cut back; smaller heights and moves are left alone.
      if (!(pos->flags & SWP_NOSIZE) && pos->cy > kHeightLimit) pos->cy = kHeightLimit;
      break;
    }
  }
  return MainWindow::HandleMessage(msg, wp, lp);
}

RunAccumulators& ThisRun() {
  // A static of the library, so the counts survive the window being freed and recreated, and
  // CloseModule can save them after the window is gone.
  static RunAccumulators run;
  return run;
}

void SaveRunningStats(RunAccumulators& stats) {
  const RunTotals d = stats.TakeUnsaved();
  // This order must match kStatKeys: up KB, down KB, seconds, seconds up, seconds down.
  const double deltas[5] = {d.up_kb, d.down_kb, d.seconds, d.seconds_up, d.seconds_down};
  for (int i = 0; i < 5; ++i) {
    // Each statistic is stored as text; a missing one starts from "0" and gets this run's amount
    // added.
    const std::string stored = LoadSettingA(kStatsModule, kStatKeys[i], "0");
    SaveSettingA(kStatsModule, kStatKeys[i], AddToStoredStat(stored, deltas[i]).c_str());
  }
}

}  // namespace peerstat
