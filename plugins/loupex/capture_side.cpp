// Winsock first: it must come before <windows.h>.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "capture_side.h"

#include <commdlg.h>

#include <memory>

#include "MainWnd.h"
#include "capture.h"
#include "capture_logic.h"
#include "captform.h"
#include "core/protected_text.h"
#include "exports.h"
#include "frmZoom.h"
#include "net/quarn_ftp.h"
#include "win/clipboard.h"
#include "win/handles.h"
#include "win/input_box.h"

namespace loupex {

quarnel::plugin::WindowRef<Tcaptform> captform;

using quarnel::fx::DibBitmap;

namespace {

// Bumped by every CloseModule: a handler that saw another value before a wait must not touch
// the windows after it.
unsigned g_closings = 0;
bool g_busy = false;

struct UploadJob {
  quarnel::net::TQuarnFTP ftp{L"loupex"};
  bool cancelled = false;
};
std::weak_ptr<UploadJob> g_job;

class BusyScope {
 public:
  BusyScope() { g_busy = true; }
  ~BusyScope() { g_busy = false; }
};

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
  if (!g_busy) return false;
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

bool HostResolves(const std::string& host) {
  if (host.empty()) return false;
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const bool ok = getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0;
  if (found) freeaddrinfo(found);
  WSACleanup();
  return ok;
}

void ShowProgress(bool shown, long long total = 0, long long done = 0) {
  if (TMainWnd* tile = MainWnd.get()) tile->progress.Set(shown, total, done);
}

// What one upload reads from the settings, each key with its own default.
struct UploadSettings {
  std::string host, port_text, rdir, user, password, proxy_host, proxy_port_text, url, suffix;
  bool passive, use_proxy, copy_location, thumbnails, colour, grey;
};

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

// One file to the server, with the transfer's lines in the history and the tile's gauge.
bool PutOne(UploadJob& job, const std::wstring& local, const std::string& remote, unsigned since) {
  Log("Uploading file...");
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  GetFileAttributesExW(local.c_str(), GetFileExInfoStandard, &attributes);
  const long long size = (long long)attributes.nFileSizeHigh << 32 | attributes.nFileSizeLow;
  ShowProgress(true, size, 0);
  ProgressLines lines;
  job.ftp.OnProgress = [&lines](std::uint64_t done, std::uint64_t total) {
    if (lines.Due(done, total, GetTickCount64()))
      Log("Sent " + std::to_string(done) + " bytes of " + std::to_string(total) + " total");
    ShowProgress(true, (long long)total, (long long)done);
  };
  const bool ok = job.ftp.PutFile(local, Wide(remote));
  job.ftp.OnProgress = nullptr;
  if (Closed(since) || job.cancelled) return false;
  Status(job.ftp.Status());
  ShowProgress(true, size, 0);
  if (!ok) {
    Log("Upload failed");
    Log(job.ftp.Status());
    return false;
  }
  Log("File uploaded...");
  Log("File uploaded to: " + remote);
  return true;
}

enum class UploadPath { Button, HotKey };

// Steps 2 to 10 of both paths: connect, send the picture and the thumbnails, quit; the address
// goes to the clipboard only after the picture's upload was verified.
void RunUpload(const std::string& name, UploadPath path, unsigned since) {
  UploadSettings s = ReadUploadSettings();
  const RemoteNames remote = RemoteNamesFor(s.rdir, name, s.suffix);
  const CaptureFilePaths files = CaptureFiles();

  const std::string target_host = s.use_proxy ? s.proxy_host : s.host;
  const std::string& port_text = s.use_proxy ? s.proxy_port_text : s.port_text;
  const std::optional<int> port = PortFromText(port_text);
  auto fail = [&](const std::string& why) {
    Debug("Connection Error");
    if (!why.empty()) Debug(why);
    Log("Error Uploading");
    Debug("Error Uploading");
  };
  if (!port) {
    Log("Invalid port: \"" + port_text + "\"");
    Log("Unable to connect to: " + target_host);
    fail("");
    return;
  }
  if (!HostResolves(target_host)) {
    Log("Invalid Host");
    fail("");
    return;
  }
  Log("host: " + target_host + " resolved");

  // A missing password or user name is asked for before connecting: WinINet sends the whole
  // login in one call.
  if (s.password.empty()) {
    auto answer = quarnel::win::InputBox(Owner(), "Password needed", "Enter password: ", "", true);
    if (Closed(since)) return;
    if (answer) s.password = *answer;
  }
  if (s.user.empty()) {
    auto answer = quarnel::win::InputBox(Owner(), "User ID needed", "Enter User ID: ", "");
    if (Closed(since)) return;
    if (answer) s.user = *answer;
  }

  auto job = std::make_shared<UploadJob>();
  g_job = job;
  for (;;) {
    // Through a proxy the real host travels in the user name.
    const std::string login = s.use_proxy ? s.user + "@" + s.host : s.user;
    const bool connected =
        job->ftp.Connect(Wide(target_host), Wide(login), *port, s.passive, L"", Wide(s.password));
    if (Closed(since) || job->cancelled) return;
    const std::string status = job->ftp.Status();
    Status(status);
    if (connected) {
      Log("Connected to: " + target_host);
      break;
    }
    if (status.rfind("530", 0) == 0) {
      Log(status);
      const int retry = MessageBoxA(Owner(), "Authentication Failed. Retry?", "loupex", MB_YESNO | MB_ICONQUESTION);
      if (Closed(since)) return;
      if (retry == IDYES) {
        auto user = quarnel::win::InputBox(Owner(), "Reauthenticate", "Enter User ID", s.user);
        if (Closed(since)) return;
        auto pass = quarnel::win::InputBox(Owner(), "Reauthenticate", "Enter Password", s.password, true);
        if (Closed(since)) return;
        if (user) s.user = *user;
        if (pass) s.password = *pass;
        continue;
      }
      fail(status);
      return;
    }
    Log("Unable to connect to: " + target_host);
    fail(status);
    return;
  }

  const bool picture_sent = PutOne(*job, files.picture, remote.picture, since);
  if (Closed(since) || job->cancelled) return;
  if (!picture_sent) {
    Log("Error Uploading");
    Debug("Error Uploading");
  } else if (s.thumbnails) {
    std::string thumb_error;
    if (s.colour && !PutOne(*job, files.colour_thumb, remote.colour_thumb, since))
      thumb_error = remote.colour_thumb;
    if (Closed(since) || job->cancelled) return;
    if (thumb_error.empty() && s.grey && !PutOne(*job, files.grey_thumb, remote.grey_thumb, since))
      thumb_error = remote.grey_thumb;
    if (Closed(since) || job->cancelled) return;
    if (!thumb_error.empty()) {
      const std::string text = "Error uploading " + thumb_error + ":\n" + job->ftp.Status();
      job->ftp.Disconnect();
      if (Closed(since)) return;
      Log("Disconnected");
      MessageBoxA(Owner(), text.c_str(), "loupex", MB_OK | MB_ICONERROR);
      return;
    }
  }
  job->ftp.Disconnect();
  if (Closed(since) || job->cancelled) return;
  Log("Disconnected");
  if (!picture_sent) return;
  if (path == UploadPath::Button) Log(name + " Uploaded sucessfully");
  if (s.copy_location) {
    if (quarnel::win::CopyTextToClipboard(Owner(), PictureAddress(s.url, name)))
      Log("URL copied to the clipboard");
  }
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
  if (auto job = g_job.lock()) {
    job->cancelled = true;
    job->ftp.Abort();
  }
}

bool CaptureBusy() { return g_busy; }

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
  big.FtpStatus = [] {
    auto job = g_job.lock();
    return job ? job->ftp.Status() : std::string();
  };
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
  const bool chosen = GetSaveFileNameW(&ofn);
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
  BusyScope busy;
  const unsigned since = g_closings;
  const std::string automatic = AutoName(AutoFileFormat(), Now());
  auto name = quarnel::win::InputBox(Owner(), "Screenshot filename", "Please enter filename", automatic);
  if (Closed(since)) return;
  if (!name) {
    Debug("cancel");
    return;
  }
  RunUpload(*name, UploadPath::Button, since);
}

void UploadCapture() {
  if (RefusedWhileBusy()) return;
  TfrmZoom* big = frmZoom.get();
  if (!big || big->capt.empty()) {
    Log("Error: No bitmap to upload");
    return;
  }
  BusyScope busy;
  const unsigned since = g_closings;
  ShowProgress(true, 0, 0);
  std::string name;
  if (SettingOn("HK_AutoName", true)) {
    name = AutoName(AutoFileFormat(), Now());
  } else {
    auto answer = quarnel::win::InputBox(Owner(), "Screenshot filename", "Please enter filename", "");
    if (Closed(since)) return;
    if (!answer) {
      ShowProgress(false);
      return;
    }
    name = *answer;
  }
  RunUpload(name, UploadPath::HotKey, since);
  if (Closed(since)) return;
  ShowProgress(false);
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
