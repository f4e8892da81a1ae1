// What the screenshot side costs; not a test. Three measures:
//  1. MakeCaptureFiles at 1280 x 1024 (picture at quality 100 and both 100 x 100 thumbnails)
//     against one stb encode of the same pixels at the same quality, median of five each.
//  2. A 20 MB picture uploaded through the plug-in itself (the Upload button, its history and
//     gauge, the shared FTP client) against python's ftplib storing the same file to the same
//     loopback server in the same run, passive, median of three each.
//  3. The progress lines: a 2 MB upload to a server reading 400 KB a second, lines a second;
//     and the line pace for 2 MB reported in 1 KB packets a millisecond apart.
// Run inside a Wine session after building:
//   scripts/wine-session --keeper BUILD/x64/bin/session_keeper.exe --
//       /usr/lib/wine/wine64 BUILD/x64/bin/loupex_capture_bench.exe
#include <windows.h>

#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "capture.h"
#include "capture_logic.h"
#include "net/quarn_ftp.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/ftp_server.h"
#include "testing/keyboard.h"
#include "testing/paths.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"

using namespace quarnel;

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Now() {
  LARGE_INTEGER c, f;
  QueryPerformanceCounter(&c);
  QueryPerformanceFrequency(&f);
  return double(c.QuadPart) / double(f.QuadPart);
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

void Collect(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<char*>(data), std::size_t(size));
}

// A screen-like picture: smooth areas, edges and lines of "text".
fx::DibBitmap ScreenLike(int w, int h) {
  fx::DibBitmap p(w, h);
  auto px = p.Pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool text = (y / 12) % 3 == 0 && ((x * 7 + y * 3) % 11) < 4;
      const int r = text ? 20 : x * 255 / w, g = text ? 20 : y * 255 / h;
      const int b = text ? 20 : ((x / 64 + y / 64) % 2) ? 200 : 90;
      px.Set(x, y, RGB(r, g, b));
    }
  return p;
}

void MeasureCaptureFiles() {
  const fx::DibBitmap picture = ScreenLike(1280, 1024);
  testing::TempDir dir;
  const loupex::CaptureFilePaths paths{Wide(dir / "temp.jpg"), Wide(dir / "temptc.jpg"), Wide(dir / "temptg.jpg")};
  const std::string rows = loupex::RgbBytes(picture);
  std::vector<double> files, encode;
  for (int run = 0; run < 5; ++run) {
    double a = Now();
    const std::wstring failed = loupex::MakeCaptureFiles(picture, {100, 100, 100}, paths);
    files.push_back(Now() - a);
    if (!failed.empty()) std::printf("MakeCaptureFiles failed\n");
    std::string bytes;
    a = Now();
    stbi_write_jpg_to_func(&Collect, &bytes, 1280, 1024, 3, rows.data(), 100);
    encode.push_back(Now() - a);
  }
  const double f = Median(files), e = Median(encode);
  std::printf("MakeCaptureFiles 1280x1024, medians of 5: %.1f ms; one stb encode %.1f ms; ratio %.2f\n", f * 1000,
              e * 1000, f / e);
  std::vector<double> convert, stretch;
  for (int run = 0; run < 5; ++run) {
    double a = Now();
    const std::string r = loupex::RgbBytes(picture);
    convert.push_back(Now() - a);
    a = Now();
    const fx::DibBitmap thumb = loupex::Stretched(picture, 100, 100);
    stretch.push_back(Now() - a);
  }
  std::printf("  of which: pixels to RGB rows %.1f ms, halftone thumbnail %.1f ms\n", Median(convert) * 1000,
              Median(stretch) * 1000);
}

std::string ConsoleLog();

// The big window's Upload button, the filename prompt answered with `name` (Cancel when empty);
// answers the seconds from the press to the upload's last line (the press returns once the name
// is given; the upload goes on while this thread pumps).
double PressUpload(HWND big, const std::string& name) {
  auto step = testing::Expect("Screenshot filename", testing::kInputBoxClass);
  if (name.empty())
    step.Press(IDCANCEL);
  else
    step.Edit(100, name).Press(IDOK);
  testing::DialogAnswerer answerer({step});
  const double a = Now();
  SendMessageA(big, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 25 + 17 * 6));
  if (!name.empty())
    testing::PumpUntil(
        [] {
          const std::string log = ConsoleLog();
          return log.find("Uploaded sucessfully") != std::string::npos || log.find("Error Uploading") != std::string::npos;
        },
        300000);
  const double seconds = Now() - a;
  answerer.WaitAll();
  return seconds;
}

// The upload alone: the press less what the prompt and its answer cost by themselves.
double g_prompt = 0;
double UploadThroughPlugin(HWND big, const std::string& name) { return PressUpload(big, name) - g_prompt; }

std::string ConsoleLog() { return testing::ReadFile(testing::BinPath("console.log")); }

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

void Configure(int port) {
  testing::ClearSettingsModule("loupex");
  testing::SetRawSetting("loupex", "FTP_Address", "127.0.0.1");
  testing::SetRawSetting("loupex", "FTP_Port", std::to_string(port));
  testing::SetRawSetting("loupex", "FTP_User", testing::FtpServer::kUser);
  testing::SetRawSetting("loupex", "FTP_Pass", testing::FtpServer::kPassword);
  testing::SetRawSetting("loupex", "FTP_PassiveMode", "-1");
  testing::SetRawSetting("loupex", "SCR_CreateThumbnail", "0");
  testing::SetRawSetting("loupex", "SCR_CopyLocClip", "0");
  testing::SetRawSetting("loupex", "HK_TakeScreenshot", "Ctrl + Alt + 1");
  testing::SetRawSetting("loupex", "HK_AutoUpload", "0");
}

void Keys(std::initializer_list<WORD> down_then_up) { quarnel::testing::PressChord(down_then_up); }

// Writes `size` bytes of varied data as the capture's picture file.
void WritePicture(std::size_t size) {
  const std::wstring path = loupex::CaptureFiles().picture;
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = char(i * 2654435761u >> 13);
  loupex::WriteWholeFile(path, data);
}

// Seconds of python's STOR alone and of its whole session (connect, log in, STOR, quit).
std::pair<double, double> PythonStor(const testing::FtpServer& server, const std::string& file, const testing::TempDir& dir, int run) {
  const std::string script = dir / "stor.py", out = dir / ("py" + std::to_string(run) + ".txt");
  testing::WriteFile(script,
                     "import ftplib, sys, time\n"
                     "s = time.perf_counter()\n"
                     "f = ftplib.FTP()\n"
                     "f.connect('127.0.0.1', int(sys.argv[1]))\n"
                     "f.login('quarn', 'secret')\n"
                     "src = open(sys.argv[2], 'rb')\n"
                     "t = time.perf_counter()\n"
                     "f.storbinary('STOR py.bin', src, blocksize=65536)\n"
                     "e = time.perf_counter() - t\n"
                     "f.quit()\n"
                     "w = time.perf_counter() - s\n"
                     "open(sys.argv[3] + '.tmp', 'w').write('%.6f %.6f' % (e, w))\n"
                     "import os; os.replace(sys.argv[3] + '.tmp', sys.argv[3])\n");
  testing::RunUnixProgram({"/usr/bin/python3", testing::UnixPath(script), std::to_string(server.port()),
                           testing::UnixPath(file), testing::UnixPath(out)});
  testing::PumpUntil([&] { return GetFileAttributesA(out.c_str()) != INVALID_FILE_ATTRIBUTES; }, 120000);
  double stor = 0, whole = 0;
  std::sscanf(testing::ReadFile(out).c_str(), "%lf %lf", &stor, &whole);
  return {stor, whole};
}

int MeasureUploads() {
  testing::FtpServer server;
  testing::FtpServer slow({"throttle=400000"});
  if (!server.started() || !slow.started()) {
    std::printf("server did not start\n%s", server.Log().c_str());
    return 1;
  }
  Configure(server.port());
  testing::FakeSlot slot{0, 0, 400, 29};
  testing::PluginLibrary lib("loupex.dll");
  lib.StartModuleEx(slot.hwnd());
  DeleteFileA(testing::BinPath("console.log").c_str());
  Keys({VK_CONTROL, VK_MENU, '1'});
  testing::PumpUntil([] { return ConsoleLog().find("HK Screenshot captured") != std::string::npos; }, 10000);
  HWND big = FindWindowA("TfrmZoom", nullptr);
  if (!big) {
    std::printf("no big window\n");
    return 1;
  }
  testing::TempDir dir;
  const std::size_t size = 20u << 20;
  WritePicture(size);
  char local[MAX_PATH];
  WideCharToMultiByte(CP_ACP, 0, loupex::CaptureFiles().picture.c_str(), -1, local, MAX_PATH, nullptr, nullptr);
  std::vector<double> prompts;
  for (int run = 0; run < 5; ++run) prompts.push_back(PressUpload(big, ""));
  g_prompt = Median(prompts);
  std::printf("filename prompt shown and answered: %.3f s (taken off the plug-in's figures)\n", g_prompt);
  std::vector<double> ours, put, python, python_whole;
  for (int run = 0; run < 3; ++run) {
    DeleteFileA(testing::BinPath("console.log").c_str());
    ours.push_back(UploadThroughPlugin(big, "bench" + std::to_string(run)));
    const bool ok = ConsoleLog().find("Uploaded sucessfully") != std::string::npos;
    std::printf("plug-in run %d: %.3f s (%s, %d progress lines)\n", run + 1, ours.back(), ok ? "ok" : "FAILED",
                CountOf(ConsoleLog(), "Sent "));
    // The transfer step alone, through the client the plug-in sends with.
    net::TQuarnFTP ftp(L"loupex");
    double a = Now();
    ftp.Connect(L"127.0.0.1", L"quarn", server.port(), true, L"", L"secret");
    std::printf("Connect and log in run %d: %.3f s\n", run + 1, Now() - a);
    a = Now();
    const bool sent = ftp.PutFile(loupex::CaptureFiles().picture, L"put.bin");
    put.push_back(Now() - a);
    ftp.Disconnect();
    std::printf("PutFile run %d: %.3f s (%s)\n", run + 1, put.back(), sent ? "ok" : "FAILED");
    const auto py = PythonStor(server, local, dir, run);
    python.push_back(py.first);
    python_whole.push_back(py.second);
    std::printf("ftplib  run %d: STOR %.3f s, whole session %.3f s\n", run + 1, py.first, py.second);
  }
  std::printf("20 MB, passive, medians of 3: plug-in upload %.3f s vs ftplib session %.3f s (ratio %.2f); "
              "PutFile %.3f s vs ftplib STOR %.3f s (ratio %.2f)\n",
              Median(ours), Median(python_whole), Median(ours) / Median(python_whole), Median(put), Median(python),
              Median(put) / Median(python));

  // The progress lines of a slow transfer.
  testing::SetRawSetting("loupex", "FTP_Port", std::to_string(slow.port()));
  WritePicture(2u << 20);
  DeleteFileA(testing::BinPath("console.log").c_str());
  const double seconds = UploadThroughPlugin(big, "slow");
  const int lines = CountOf(ConsoleLog(), "Sent ");
  std::printf("2 MB at 400 KB/s: %.2f s, %d progress lines, %.2f lines a second (%s)\n", seconds, lines,
              lines / seconds, ConsoleLog().find("Uploaded sucessfully") != std::string::npos ? "ok" : "FAILED");
  lib.CloseModule();
  testing::ClearSettingsModule("loupex");
  return 0;
}

void MeasureLinePace() {
  loupex::ProgressLines pace;
  const std::uint64_t total = 2u << 20;
  int lines = 0;
  std::uint64_t now = 0;
  for (std::uint64_t done = 1024; done <= total; done += 1024) lines += pace.Due(done, total, ++now);
  std::printf("2 MB in 1 KB packets a millisecond apart: %d lines over %.3f s (%.2f a second); no pause per line\n",
              lines, now / 1000.0, lines / (now / 1000.0));
}

}  // namespace

int main() {
  MeasureCaptureFiles();
  MeasureLinePace();
  return MeasureUploads();
}
