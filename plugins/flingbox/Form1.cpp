/*
 * Runs the drop zone. Each drop's paths are queued, and one drop at a time is handed to the worker
 * with its own FTP connection and a copy of the settings. The worker reports back only through
 * posted private messages; the text of the current file travels in the shared Live under its
 * mutex. FinishDrop reports failures, empties the gauge, clears busy_ and posts a request for the
 * next queued drop. Close cancels the worker and aborts the connection without waiting for either.
 */
#include "Form1.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <stdexcept>

#include "Form2.h"
#include "fx/effects.h"
#include "skin/bevel.h"
#include "skin/quarn_button.h"
#include "win/modal.h"

namespace flingbox {
namespace {

// The worker thread only posts these messages, so every control is touched from the window's own
// thread.
constexpr UINT kFileMessage = WM_APP + 10;      // the worker started on a file: read the hint
constexpr UINT kProgressMessage = WM_APP + 11;  // wParam done, lParam size (scaled alike)
constexpr UINT kNextDropMessage = WM_APP + 12;  // a waiting drop may start
// The panel sits to the right of the 29-pixel animation, so the window is 29 + 10 = 39 by 29
// pixels.
constexpr int kPanelLeft = TAnimatedBitmap::kSize, kPanelWidth = 10;
constexpr int kWidth = kPanelLeft + kPanelWidth, kHeight = 29;

// Asks for the module that holds this function's own address, so the "dropani" resource is looked
// up in the plugin rather than the host program; the reference count is left unchanged, so nothing
// needs releasing.
HINSTANCE ThisModule() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &self);
  return self;
}

// The dropped paths in drop order, each asked for at its own length.
std::vector<std::wstring> DroppedPaths(HDROP drop) {
  std::vector<std::wstring> paths;
  // An index of 0xFFFFFFFF makes DragQueryFileW return the number of files instead of a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    // The returned length excludes the terminator, so one more character is allocated; the resize
    // then cuts the string back to what was copied, and a path that yields 0 characters is
    // skipped.
    std::wstring path(std::size_t(length) + 1, L'\0');
    const UINT got = DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(got);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace

void TAnimatedBitmap::SetFrame(int f) {
  if (f == frame_) return;
  frame_ = f;
  Invalidate();
}

void TAnimatedBitmap::Paint(HDC dc) {
  if (frames_.empty()) return;
  const quarnel::win::MemoryDC mem(dc);
  const quarnel::win::Selected frames(mem, frames_.handle());
  // The frames are stacked vertically in one bitmap, so frame 2 is copied from rows 58 to 86.
  BitBlt(dc, bounds.left, bounds.top, kSize, kSize, mem, 0, frame_ * kSize, SRCCOPY);
}

TForm1::TForm1() {
  quarnel::win::WindowSpec spec;
  spec.class_name = "TForm1";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES;
  spec.x = 0, spec.y = 0, spec.width = kWidth, spec.height = kHeight;
  Create(spec);
  // StartModuleEx catches this exception and shows its loading-error box.
  if (!hwnd()) throw std::runtime_error("window not created");
  anbmp.bounds = RECT{0, 0, TAnimatedBitmap::kSize, TAnimatedBitmap::kSize};
  Gauge1.bounds = RECT{kPanelLeft + 1, 1, kWidth - 1, kHeight - 1};
  Gauge1.SetBorder(false);
  Gauge1.SetMaxValue(0);  // nothing sent yet: an empty bar
  AddGraphic(&anbmp);
  AddGraphic(&Gauge1);
  PopupMenu1.Add("Settings", [this] { EditSettings(); });
  anim_timer_ = AddTimer([this] { anbmpTimer(); });

  hints_.Attach(hwnd());
  hints_.Add(kAnimationHint, "", anbmp.bounds);

  ApplyDropColors();
  settings_ = ReadSettings();
}

TForm1::~TForm1() = default;

void TForm1::ApplyDropColors() {
  LoadColorScheme(&scheme_);
  SetColor(scheme_.WorkareaBack);
  quarnel::fx::DibBitmap frames = quarnel::fx::DibBitmap::FromResource(ThisModule(), "dropani");
  quarnel::fx::ApplyScheme(frames, scheme_);
  anbmp.SetFrames(std::move(frames));
  Gauge1.SetForeColor(scheme_.ThrobberBack);
  Gauge1.SetBackColor(scheme_.WorkareaBack);
  Invalidate();
}

void TForm1::PaintContent(HDC dc, const RECT& client) {
  Form::PaintContent(dc, client);
  RECT panel{kPanelLeft, 0, kWidth, kHeight};
  quarnel::skin::Frame3D(dc, panel, scheme_.WorkareaDark, scheme_.WorkareaLight, 1);
}

int TForm1::EditSettings() {
  TForm2 dialog(hwnd());
  dialog.Fill(settings_);
  const int result = dialog.ShowModal();
  if (result == quarnel::skin::mrOk) {
    settings_ = dialog.Read(settings_);
    WriteSettings(settings_);
  }
  return result;
}

void TForm1::FormDropFiles(HDROP drop) {
  std::vector<std::wstring> paths = DroppedPaths(drop);
  // The paths are already copied, so the drop handle is released at once, whether or not the drop
  // is then used.
  DragFinish(drop);
  if (closing_ || paths.empty()) return;
  queue_.push_back(std::move(paths));
  if (!busy_) StartNextDrop();
}

void TForm1::StartNextDrop() {
  // The loop discards a drop whose settings dialog was cancelled and tries the next one. busy_ is
  // set before the dialog opens, so a drop that arrives while the dialog's own message loop runs
  // is only queued.
  while (!busy_ && !closing_ && !queue_.empty()) {
    std::vector<std::wstring> paths = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    if ((settings_.User.empty() || settings_.Host.empty()) && EditSettings() != quarnel::skin::mrOk) {
      busy_ = false;
      continue;
    }
    // The modal dialog's loop dispatches messages, so Close may have run while it was open.
    if (closing_) return;
    StartAnimation();
    // The worker gets its own shared owners of the connection and of Live, plus copies of the
    // settings and paths. These stay valid if the form goes first, and editing the settings later
    // does not change an upload already running.
    auto ftp = std::make_shared<quarnel::net::FtpConnection>(L"flingbox", watchdog_ms);
    current_ = ftp;
    auto live = live_;
    const HWND self = hwnd();
    const Settings settings = settings_;
    worker_.Run(
        [ftp, live, self, settings, paths](const quarnel::win::CancelToken& token) {
          DropEvents events;
          events.on_file = [&](const std::wstring& path) {
            {
              std::lock_guard<std::mutex> lock(live->mutex);
              live->hint = L"Uploading " + path + L"\u2026";
            }
            PostMessageW(self, kFileMessage, 0, 0);
          };
          events.on_progress = [&](std::uint64_t done, std::uint64_t size) {
            // Scaled alike until the size fits a message parameter at either width.
            while (size > 0x7FFFFFFF) done >>= 1, size >>= 1;
            PostMessageW(self, kProgressMessage, WPARAM(done), LPARAM(size));
          };
          events.cancelled = [&] { return token.Cancelled(); };
          return UploadDrop(*ftp, settings, paths, events);
        },
        [this](const DropOutcome& outcome) { FinishDrop(outcome); });
    // Only one drop is started; the rest wait until FinishDrop posts kNextDropMessage.
    return;
  }
}

void TForm1::FinishDrop(const DropOutcome& outcome) {
  current_.reset();
  if (outcome.connect_failed) ShowError(ConnectFailureText(settings_));
  if (outcome.directory_failed) ShowError(DirectoryFailureText(settings_));
  if (!outcome.failed.empty()) ShowError(FailedFilesText(outcome.failed));
  StopAnimation();
  UploadProgress(0, 0);
  busy_ = false;
  // Posted rather than called directly, so the next drop starts from the message loop once this
  // completion has returned.
  if (!queue_.empty()) PostMessageW(hwnd(), kNextDropMessage, 0, 0);
}

void TForm1::ShowError(const std::wstring& text) { quarnel::win::ShowMessageBox(hwnd(), text, L"Error", MB_OK | MB_ICONERROR); }

void TForm1::UploadProgress(std::uint64_t done, std::uint64_t size) {
  Gauge1.SetMaxValue(static_cast<long long>(size));
  Gauge1.SetProgress(static_cast<long long>(done));
  // Shown at once: a transfer's last report is followed straight away by the reset.
  UpdateWindow(hwnd());
}

void TForm1::StartAnimation() {
  anbmp.SetFrame(0);
  SetTimerInterval(anim_timer_, kAnimationMs);
}

void TForm1::StopAnimation() {
  SetTimerInterval(anim_timer_, 0);
  anbmp.SetFrame(0);
  anbmp.Hint.clear();
  UpdateHint();
}

// Cycles through frames 0, 1, 2 and back to 0.
void TForm1::anbmpTimer() { anbmp.SetFrame((anbmp.Frame() + 1) % TAnimatedBitmap::kFrames); }

void TForm1::UpdateHint() { hints_.SetText(kAnimationHint, anbmp.Hint); }

void TForm1::Close() {
  closing_ = true;
  // With the queue empty, a finishing transfer finds nothing left to post.
  queue_.clear();
  worker_.Cancel();
  // Nothing here waits for the transfer: a call the abort cannot free (a file's close waiting
  // for the server's verdict) ends in its own time on the worker, which holds the connection
  // and keeps the library loaded until then; its result is dropped with the form.
  if (current_) current_->Abort();
  current_.reset();
  StopAnimation();
  WriteSettings(settings_);
}

LRESULT TForm1::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DROPFILES:
      FormDropFiles(HDROP(wp));
      return 0;
    case kFileMessage: {
      // The worker may be writing the hint at the same moment, so it is read under the lock.
      std::lock_guard<std::mutex> lock(live_->mutex);
      anbmp.Hint = live_->hint;
      UpdateHint();
      return 0;
    }
    case kProgressMessage:
      // A progress notice handled after the drop has finished is ignored, so the reset gauge stays
      // empty.
      if (busy_) UploadProgress(std::uint64_t(wp), std::uint64_t(lp));
      return 0;
    case kNextDropMessage:
      StartNextDrop();
      return 0;
    case WM_RBUTTONDOWN: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      // The menu opens only over the animation; other right clicks go to the base form.
      if (PtInRect(&anbmp.bounds, pt)) {
        ClientToScreen(hwnd(), &pt);
        PopupMenu1.Popup(hwnd(), pt.x, pt.y);
        return 0;
      }
      break;
    }
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace flingbox
