#include "capture_side.h"

#include <commdlg.h>

#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "MainWnd.h"
#include "capture.h"
#include "capture_logic.h"
#include "captform.h"
#include "core/protected_text.h"
#include "exports.h"
#include "frmZoom.h"
#include "net/name_lookup.h"
#include "net/quarn_ftp.h"
#include "win/clipboard.h"
#include "core/handles.h"
#include "win/input_box.h"
#include "win/modal.h"
#include "win/worker.h"

namespace loupex {

quarnel::plugin::WindowRef<Tcaptform> captform;

using quarnel::fx::DibBitmap;

namespace {

// Bumped by every CloseModule: a handler that saw another value before a wait must not touch
// the windows after it.
unsigned g_closings = 0;
// A screenshot or a name prompt is under way.
bool g_busy = false;

class BusyScope {
 public:
  BusyScope() { g_busy = true; }
  ~BusyScope() { g_busy = false; }
};

enum class UploadPath { Button, HotKey };

// What one upload reads from the settings, each key with its own default.
struct UploadSettings {
  std::string host, port_text, rdir, user, password, proxy_host, proxy_port_text, url, suffix;
  bool passive, use_proxy, copy_location, thumbnails, colour, grey;
};

// The upload under way, from its name on. Each step that waits on the outside world (the name
// look-up, the login, each file, the goodbye) runs on the worker and comes back to the bar's
// thread as the next step, which runs only while this upload is still the one under way: a
// close drops it and frees the call it waits on.
struct Upload {
  unsigned id = 0;
  std::string name;
  UploadPath path = UploadPath::Button;
  UploadSettings s;
  std::string target_host;
  int port = 0;
  // The files in the order they go, local and remote; the picture first.
  std::vector<std::pair<std::wstring, std::string>> files;
  std::shared_ptr<quarnel::net::FtpConnection> ftp = std::make_shared<quarnel::net::FtpConnection>(L"loupex");
  std::unique_ptr<quarnel::net::ProgressSink> progress;
  ProgressLines lines;
  bool picture_sent = false;
  // What a box tells the user when the upload fails out of their sight.
  std::string failure;
};
std::unique_ptr<Upload> g_upload;
unsigned g_upload_ids = 0;
// Made on the bar's thread with the first upload, gone with the module.
std::unique_ptr<quarnel::win::Worker> g_worker;

// The upload `id` while it is still the one under way.
Upload* Live(unsigned id) { return g_upload && g_upload->id == id ? g_upload.get() : nullptr; }

bool Closed(unsigned since) { return g_closings != since; }

void Debug(const std::string& text) { SendDebugMessage(kLineModule, text.c_str(), 2); }

void Log(const std::string& text) {
  if (TfrmZoom* big = frmZoom.get()) big->LogLine(text, 0);
}

void Status(const std::string& text) {
  if (TfrmZoom* big = frmZoom.get()) big->LogLine(text, 1);
}

HWND Owner() {
  if (TfrmZoom* big = frmZoom.get(); big && big->Visible()) return big->hwnd();
  if (TMainWnd* tile = MainWnd.get()) return tile->hwnd();
  return nullptr;
}

std::string Setting(const char* key, const char* fallback) { return LoadSettingA(kModule, key, fallback); }
bool SettingOn(const char* key, bool fallback) {
  return BoolFromText(Setting(key, fallback ? "-1" : "0"), fallback);
}

std::string SizeText(const DibBitmap& p) {
  std::string text(1, '[');
  text += std::to_string(p.width());
  text += 'x';
  text += std::to_string(p.height());
  text += ']';
  return text;
}

// A second screenshot or upload while one runs would rewrite the files being sent.
bool RefusedWhileBusy() {
  if (!g_busy && !g_upload) return false;
  Log("Busy: the last screenshot is still being uploaded; request ignored");
  return true;
}

// Dispatches messages for `ms`; answers false when the module was closed meanwhile.
bool PumpingWait(DWORD ms, unsigned since) {
  const ULONGLONG end = GetTickCount64() + ms;
  bool quit = false;
  int quit_code = 0;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end || Closed(since)) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(end - now), QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quit_code = int(msg.wParam);
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (quit) PostQuitMessage(quit_code);
  return !Closed(since);
}

std::string Narrow(const std::wstring& w) { return quarnel::net::ToAnsi(w); }
std::wstring Wide(const std::string& s) { return quarnel::net::FromAnsi(s); }

void ShowCaptured(DibBitmap picture, bool fit_small) {
  TfrmZoom& big = frmZoom.GetOrCreate();
  big.SetCapture(std::move(picture), fit_small);
}

DateTime Now() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

void ShowProgress(bool shown, long long total = 0, long long done = 0) {
  if (TMainWnd* tile = MainWnd.get()) tile->progress.Set(shown, total, done);
}

UploadSettings ReadUploadSettings() {
  UploadSettings s;
  s.host = Setting("FTP_Address", "");
  s.port_text = Setting("FTP_Port", "21");
  s.rdir = Setting("FTP_RDir", "");
  s.user = Setting("FTP_User", "");
  s.password = LoadFtpPassword();
  s.passive = SettingOn("FTP_PassiveMode", false);
  s.use_proxy = SettingOn("FTP_UseProxy", false);
  s.proxy_host = Setting("FTP_ProxyAddress", "");
  s.proxy_port_text = Setting("FTP_ProxyPort", "");
  s.copy_location = SettingOn("SCR_CopyLocClip", true);
  s.thumbnails = SettingOn("SCR_CreateThumbnail", true);
  s.url = Setting("SCR_DefaultUrl", kDefaultUrl);
  s.suffix = Setting("SCR_TNSuffix", "_Thumb");
  s.colour = SettingOn("SCR_TNColour", true);
  s.grey = SettingOn("SCR_TNGreyscale", false);
  return s;
}

void Connect(unsigned id);
void SendFile(unsigned id, std::size_t index);
void Goodbye(unsigned id, const std::string& thumb_error);

// Runs `work` on the worker; `then(result)` follows on this thread while upload `id` is still
// under way. A step that cannot start, or whose work throws, ends the upload as failed.
void EndUpload(unsigned id);
void FailUpload(unsigned id, const std::string& why);
template <class Work, class Then>
void Step(unsigned id, Work work, Then then) {
  try {
    if (!g_worker) g_worker = std::make_unique<quarnel::win::Worker>();
    g_worker->Run(
        std::move(work),
        [id, then = std::move(then)](auto result) mutable {
          if (Live(id)) then(std::move(result));
        },
        [id](const std::string& why) {
          if (Live(id)) FailUpload(id, why);
        });
  } catch (const std::exception& e) {
    FailUpload(id, e.what());
  }
}

// The end of every upload, on both paths: the gauge goes, the title follows the pointer again,
// and a failure the user cannot see in the history (the big window is hidden after a hot key)
// is told in a box.
void EndUpload(unsigned id) {
  Upload* u = Live(id);
  if (!u) return;
  ShowProgress(false);
  TfrmZoom* big = frmZoom.get();
  if (big) big->HoldStatus = false;
  const bool out_of_sight = u->path == UploadPath::HotKey && !(big && big->Visible());
  const std::string failure = u->failure;
  g_upload.reset();
  if (!failure.empty() && out_of_sight) quarnel::win::ShowMessageBox(Owner(), failure, "loupex", MB_OK | MB_ICONERROR);
}

// A connection that never came about: the debug lines, the history's last word, the end.
void FailUpload(unsigned id, const std::string& why) {
  Upload* u = Live(id);
  if (!u) return;
  Debug("Connection Error");
  if (!why.empty()) Debug(why);
  Log("Error Uploading");
  Debug("Error Uploading");
  if (u->failure.empty()) u->failure = "Error Uploading" + (why.empty() ? std::string() : "\n" + why);
  EndUpload(id);
}

// Steps 2 to 10 of both paths: look the host up, connect, send the picture and the thumbnails,
// quit; the address goes to the clipboard only after the picture's upload was verified.
void StartUpload(const std::string& name, UploadPath path) {
  auto upload = std::make_unique<Upload>();
  Upload& u = *upload;
  u.id = ++g_upload_ids;
  u.name = name;
  u.path = path;
  u.s = ReadUploadSettings();
  const RemoteNames remote = RemoteNamesFor(u.s.rdir, name, u.s.suffix);
  const CaptureFilePaths files = CaptureFiles();
  u.files.emplace_back(files.picture, remote.picture);
  if (u.s.thumbnails && u.s.colour) u.files.emplace_back(files.colour_thumb, remote.colour_thumb);
  if (u.s.thumbnails && u.s.grey) u.files.emplace_back(files.grey_thumb, remote.grey_thumb);
  u.target_host = u.s.use_proxy ? u.s.proxy_host : u.s.host;
  const std::string& port_text = u.s.use_proxy ? u.s.proxy_port_text : u.s.port_text;
  const unsigned id = u.id;
  g_upload = std::move(upload);
  if (TfrmZoom* big = frmZoom.get()) big->HoldStatus = true;

  const std::optional<int> port = PortFromText(port_text);
  if (!port) {
    Log("Invalid port: \"" + port_text + "\"");
    Log("Unable to connect to: " + u.target_host);
    u.failure = "Invalid port: \"" + port_text + "\"\nUnable to connect to: " + u.target_host;
    FailUpload(id, "");
    return;
  }
  u.port = *port;
  // The look-up may take the resolver's whole time-out; nothing waits on it here.
  Step(
      id, [host = u.target_host](const quarnel::win::CancelToken&) { return quarnel::net::HostResolves(host); },
      [id](bool resolved) {
        Upload* u = Live(id);
        if (!resolved) {
          Log("Invalid Host");
          u->failure = "Invalid Host: " + u->target_host;
          FailUpload(id, "");
          return;
        }
        Log("host: " + u->target_host + " resolved");
        // A missing password or user name is asked for before connecting: WinINet sends the
        // whole login in one call.
        if (u->s.password.empty()) {
          auto answer = quarnel::win::InputBox(Owner(), "Password needed", "Enter password: ", "", true);
          if (!(u = Live(id))) return;
          if (answer) u->s.password = *answer;
        }
        if (u->s.user.empty()) {
          auto answer = quarnel::win::InputBox(Owner(), "User ID needed", "Enter User ID: ", "");
          if (!(u = Live(id))) return;
          if (answer) u->s.user = *answer;
        }
        Connect(id);
      });
}

void Connect(unsigned id) {
  Upload& u = *Live(id);
  // Through a proxy the real host travels in the user name.
  const std::string login = u.s.use_proxy ? u.s.user + "@" + u.s.host : u.s.user;
  Step(
      id,
      [ftp = u.ftp, host = Wide(u.target_host), login = Wide(login), port = u.port, passive = u.s.passive,
       password = Wide(u.s.password)](const quarnel::win::CancelToken&) {
        return ftp->Connect(host, login, port, passive, L"", password);
      },
      [id](bool connected) {
        Upload* u = Live(id);
        const std::string status = u->ftp->Status();
        Status(status);
        if (connected) {
          Log("Connected to: " + u->target_host);
          SendFile(id, 0);
          return;
        }
        if (status.rfind("530", 0) == 0) {
          Log(status);
          const int retry =
              quarnel::win::ShowMessageBox(Owner(), std::string("Authentication Failed. Retry?"), "loupex",
                                           MB_YESNO | MB_ICONQUESTION);
          if (!(u = Live(id))) return;
          if (retry == IDYES) {
            auto user = quarnel::win::InputBox(Owner(), "Reauthenticate", "Enter User ID", u->s.user);
            if (!(u = Live(id))) return;
            auto pass = quarnel::win::InputBox(Owner(), "Reauthenticate", "Enter Password", u->s.password, true);
            if (!(u = Live(id))) return;
            if (user) u->s.user = *user;
            if (pass) u->s.password = *pass;
            Connect(id);
            return;
          }
          u->failure = "Unable to connect to: " + u->target_host + "\n" + status;
          FailUpload(id, status);
          return;
        }
        Log("Unable to connect to: " + u->target_host);
        u->failure = "Unable to connect to: " + u->target_host + (status.empty() ? "" : "\n" + status);
        FailUpload(id, status);
      });
}

// One file to the server, with the transfer's lines in the history and the tile's gauge.
void SendFile(unsigned id, std::size_t index) {
  Upload& u = *Live(id);
  const auto& [local, remote] = u.files[index];
  Log("Uploading file...");
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  GetFileAttributesExW(local.c_str(), GetFileExInfoStandard, &attributes);
  const long long size = (long long)attributes.nFileSizeHigh << 32 | attributes.nFileSizeLow;
  ShowProgress(true, size, 0);
  u.lines = ProgressLines();
  u.progress = std::make_unique<quarnel::net::ProgressSink>([id](std::uint64_t done, std::uint64_t total) {
    Upload* u = Live(id);
    if (!u) return;
    if (u->lines.Due(done, total, GetTickCount64()))
      Log("Sent " + std::to_string(done) + " bytes of " + std::to_string(total) + " total");
    ShowProgress(true, (long long)total, (long long)done);
  });
  Step(
      id,
      [ftp = u.ftp, local = local, remote = Wide(remote), report = u.progress->Reporter()](
          const quarnel::win::CancelToken&) {
        return ftp->PutFile(local, remote, quarnel::net::TransferType::Binary, report);
      },
      [id, index, size](bool ok) {
        Upload* u = Live(id);
        // The last report may still wait behind this result; it belongs to this file.
        u->progress->Flush();
        if (!(u = Live(id))) return;
        u->progress.reset();
        const std::string status = u->ftp->Status();
        const std::string remote = u->files[index].second;
        Status(status);
        ShowProgress(true, size, 0);
        if (!ok) {
          Log("Upload failed");
          Log(status);
        } else {
          Log("File uploaded...");
          Log("File uploaded to: " + remote);
        }
        if (index == 0) {
          u->picture_sent = ok;
          if (!ok) {
            Log("Error Uploading");
            Debug("Error Uploading");
            u->failure = "Error Uploading " + remote + (status.empty() ? "" : "\n" + status);
            Goodbye(id, "");
            return;
          }
        } else if (!ok) {
          Goodbye(id, "Error uploading " + remote + ":\n" + status);
          return;
        }
        if (index + 1 < u->files.size())
          SendFile(id, index + 1);
        else
          Goodbye(id, "");
      });
}

// QUIT, then the verdict: a refused thumbnail is boxed on either path; a sent picture is
// announced (button path) and its address goes to the clipboard.
void Goodbye(unsigned id, const std::string& thumb_error) {
  Step(
      id,
      [ftp = Live(id)->ftp](const quarnel::win::CancelToken&) {
        ftp->Disconnect();
        return true;
      },
      [id, thumb_error](bool) {
        Upload* u = Live(id);
        Log("Disconnected");
        if (!thumb_error.empty()) {
          quarnel::win::ShowMessageBox(Owner(), thumb_error, "loupex", MB_OK | MB_ICONERROR);
          EndUpload(id);
          return;
        }
        if (u->picture_sent) {
          if (u->path == UploadPath::Button) Log(u->name + " Uploaded sucessfully");
          if (u->s.copy_location && quarnel::win::CopyTextToClipboard(Owner(), PictureAddress(u->s.url, u->name)))
            Log("URL copied to the clipboard");
        }
        EndUpload(id);
      });
}

void ShowRegionWindow(bool from_hot_key) {
  DibBitmap screen = CaptureWholeScreen();
  Tcaptform& form = captform.GetOrCreate();
  form.Hide();
  form.FromHotKey = from_hot_key;
  form.OnRegion = [](DibBitmap region, bool hot) {
    const unsigned since = g_closings;
    TfrmZoom& big = frmZoom.GetOrCreate();
    const bool fits = region.width() < big.CaptureArea().cx && region.height() < big.CaptureArea().cy;
    const std::string size = SizeText(region);
    ShowCaptured(std::move(region), fits);
    Log("Region captured " + size);
    MakeCaptureFiles();
    if (Closed(since)) return;
    if (hot && SettingOn("HK_AutoUpload", true)) UploadCapture();
  };
  form.ShowFrozen(std::move(screen));
}

}  // namespace

void CaptureSideClosing() {
  ++g_closings;
  // The call the upload waits on is freed at once; a look-up cannot be, and ends on its own in
  // a thread that keeps the library until then.
  if (g_upload) g_upload->ftp->Abort();
  g_upload.reset();
  g_worker.reset();
}

bool CaptureBusy() { return g_busy || g_upload; }

unsigned ModuleClosings() { return g_closings; }

std::string AutoFileFormat() {
  const char* const kKey = "Software\\Oxb\\Quarnel\\loupex";
  const char* const kValue = "SCR_AutoFileFormat";
  HKEY raw = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &raw,
                      nullptr) != ERROR_SUCCESS)
    return std::string(kDefaultAutoFileFormat);
  quarnel::win::RegKey key(raw);
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key.get(), kValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    const std::string fallback(kDefaultAutoFileFormat);
    RegSetValueExA(key.get(), kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(fallback.c_str()),
                   DWORD(fallback.size() + 1));
    return fallback;
  }
  std::string text(size + 1, '\0');
  size = DWORD(text.size());
  if (RegQueryValueExA(key.get(), kValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return std::string(kDefaultAutoFileFormat);
  return text.c_str();
}

std::string LoadFtpPassword() {
  const std::string stored = Setting("FTP_Pass", "");
  if (stored.empty()) return {};
  if (quarnel::IsProtectedText(stored)) return quarnel::UnprotectText(stored);
  // A plain value from before is taken, and kept protected from now on.
  SaveFtpPassword(stored);
  return stored;
}

void SaveFtpPassword(const std::string& plain) {
  try {
    SaveSettingA(kModule, "FTP_Pass", quarnel::ProtectText(plain).c_str());
  } catch (...) {
    // Never stored in the clear: a platform that will not protect it keeps none.
    SaveSettingA(kModule, "FTP_Pass", "");
  }
}

void InstallCaptureButtons(TfrmZoom& big) {
  big.OnButton[TfrmZoom::kRegion] = RegionClick;
  big.OnButton[TfrmZoom::kFullscreen] = FullscreenClick;
  big.OnButton[TfrmZoom::kSave] = SaveClick;
  big.OnButton[TfrmZoom::kUpload] = UploadClick;
  big.OnButton[TfrmZoom::kCopy] = CopyClick;
  big.FtpStatus = [] { return g_upload ? g_upload->ftp->Status() : std::string(); };
}

void InstallCaptureHotKeys(TMainWnd& tile) {
  tile.OnScreenshot = HotKeyScreenshot;
  tile.OnRegionScreenshot = HotKeyRegion;
}

void MakeCaptureFiles() {
  TfrmZoom* big = frmZoom.get();
  if (!big) return;
  CaptureFileOptions options;
  options.quality = JpegQualityFromText(Setting("JPG_QUALITY", "100"));
  options.thumb_width = ThumbSideFromText(Setting("SCR_TNWidth", "100"));
  options.thumb_height = ThumbSideFromText(Setting("SCR_TNHeight", "100"));
  const std::wstring failed = loupex::MakeCaptureFiles(big->capt, options, CaptureFiles());
  if (!failed.empty()) Log("Error: could not write " + Narrow(failed));
}

void RegionClick() {
  if (RefusedWhileBusy()) return;
  ShowRegionWindow(false);
}

void FullscreenClick() {
  if (RefusedWhileBusy()) return;
  BusyScope busy;
  const unsigned since = g_closings;
  if (TfrmZoom* big = frmZoom.get()) big->Hide();
  // The big window's hiding must have reached the screen before the grab.
  if (!PumpingWait(1000, since)) return;
  DibBitmap picture = CaptureWholeScreen();
  if (!PumpingWait(1000, since)) return;
  TfrmZoom& big = frmZoom.GetOrCreate();
  big.Show();
  const std::string size = SizeText(picture);
  ShowCaptured(std::move(picture), false);
  Log("Screenshot captured " + size);
  MakeCaptureFiles();
}

void SaveClick() {
  TfrmZoom* big = frmZoom.get();
  if (!big) return;
  if (big->capt.empty()) {
    Log("Error: No bitmap to save");
    return;
  }
  const unsigned since = g_closings;
  wchar_t file[MAX_PATH] = L"";
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = big->hwnd();
  ofn.lpstrFile = file;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrDefExt = L"jpg";
  ofn.lpstrFilter =
      L"All (*.jpg;*.jpeg;*.bmp)\0*.jpg;*.jpeg;*.bmp\0JPEG Image File (*.jpg)\0*.jpg\0"
      L"JPEG Image File (*.jpeg)\0*.jpeg\0Bitmaps (*.bmp)\0*.bmp\0";
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  const bool chosen = quarnel::win::RunDialog(FALSE, [&] { return GetSaveFileNameW(&ofn); });
  if (Closed(since) || !chosen) return;
  big = frmZoom.get();
  const int quality = JpegQualityFromText(Setting("JPG_QUALITY", "100"));
  if (SavePicture(big->capt, file, quality))
    Log("Screenshot saved to: " + Narrow(file));
  else
    Log("Error: could not save to: " + Narrow(file));
}

void CopyClick() {
  TfrmZoom* big = frmZoom.get();
  if (!big) return;
  if (big->capt.empty()) {
    Log("Error: No bitmap to copy");
    return;
  }
  if (CopyPictureToClipboard(big->hwnd(), big->capt))
    Log("Copied Image to clipboard");
  else
    Log("Error: the clipboard could not be opened");
}

void UploadClick() {
  TfrmZoom* big = frmZoom.get();
  if (!big) return;
  if (big->capt.empty()) {
    Log("Error: No bitmap to upload");
    return;
  }
  UploadtoFTP1Click();
}

void UploadtoFTP1Click() {
  if (RefusedWhileBusy()) return;
  std::optional<std::string> name;
  {
    BusyScope busy;
    const unsigned since = g_closings;
    const std::string automatic = AutoName(AutoFileFormat(), Now());
    name = quarnel::win::InputBox(Owner(), "Screenshot filename", "Please enter filename", automatic);
    if (Closed(since)) return;
  }
  if (!name) {
    Debug("cancel");
    return;
  }
  StartUpload(*name, UploadPath::Button);
}

void UploadCapture() {
  if (RefusedWhileBusy()) return;
  TfrmZoom* big = frmZoom.get();
  if (!big || big->capt.empty()) {
    Log("Error: No bitmap to upload");
    return;
  }
  ShowProgress(true, 0, 0);
  std::string name;
  if (SettingOn("HK_AutoName", true)) {
    name = AutoName(AutoFileFormat(), Now());
  } else {
    BusyScope busy;
    const unsigned since = g_closings;
    auto answer = quarnel::win::InputBox(Owner(), "Screenshot filename", "Please enter filename", "");
    if (Closed(since)) return;
    if (!answer) {
      ShowProgress(false);
      return;
    }
    name = *answer;
  }
  StartUpload(name, UploadPath::HotKey);
}

void HotKeyScreenshot() {
  Debug("Upload Screenshot");
  if (RefusedWhileBusy()) return;
  const unsigned since = g_closings;
  DibBitmap picture = CaptureWholeScreen();
  const std::string size = SizeText(picture);
  ShowCaptured(std::move(picture), false);
  Log("HK Screenshot captured " + size);
  MakeCaptureFiles();
  if (Closed(since)) return;
  if (SettingOn("HK_AutoUpload", true)) UploadCapture();
}

void HotKeyRegion() {
  if (RefusedWhileBusy()) return;
  frmZoom.GetOrCreate();
  ShowRegionWindow(true);
}

}  // namespace loupex
