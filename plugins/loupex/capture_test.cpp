// The magnifier's screenshots through the real DLL: known pixels on the screen, the big window's
// buttons, the hot keys and the region window driven with real input, and what comes out read
// back (the clipboard's picture, the capture files and saved files decoded with GDI+, the
// history in console.log).
#include <windows.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "loupex_test_support.h"
#include "plugin/quarnapi.h"
#include "win/clipboard.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/ftp_server.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pointer.h"
#include "testing/settings.h"
#include "testing/stall_probe.h"

namespace {

using namespace loupex_test;

// A picture as 0x00RRGGBB words, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;
  bool empty() const { return pixels.empty(); }
  COLORREF At(int x, int y) const {
    const DWORD v = pixels[std::size_t(y) * width + x];
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
  }
};

// The clipboard's device-independent bitmap.
Picture ClipboardPicture() {
  Picture p;
  if (!OpenClipboard(nullptr)) return p;
  if (HANDLE h = GetClipboardData(CF_DIB)) {
    if (auto* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(h))) {
      if (header->biBitCount == 32 && header->biCompression == BI_RGB) {
        p.width = header->biWidth;
        p.height = std::abs(header->biHeight);
        const auto* bits = reinterpret_cast<const DWORD*>(header + 1);
        p.pixels.resize(std::size_t(p.width) * p.height);
        for (int y = 0; y < p.height; ++y) {
          const int from = header->biHeight > 0 ? p.height - 1 - y : y;
          for (int x = 0; x < p.width; ++x) p.pixels[std::size_t(y) * p.width + x] = bits[std::size_t(from) * p.width + x] & 0xFFFFFF;
        }
      }
      GlobalUnlock(h);
    }
  }
  CloseClipboard();
  return p;
}

// GDI+ for the whole test program: files are decoded the way another program would.
class GdiPlus {
 public:
  GdiPlus() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token_, &input, nullptr);
  }
  ~GdiPlus() { Gdiplus::GdiplusShutdown(token_); }

 private:
  ULONG_PTR token_ = 0;
};

Picture Decode(const std::wstring& path) {
  static GdiPlus gdiplus;
  Picture p;
  Gdiplus::Bitmap bitmap(path.c_str());
  if (bitmap.GetLastStatus() != Gdiplus::Ok) return p;
  p.width = int(bitmap.GetWidth());
  p.height = int(bitmap.GetHeight());
  p.pixels.resize(std::size_t(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      Gdiplus::Color c;
      bitmap.GetPixel(x, y, &c);
      p.pixels[std::size_t(y) * p.width + x] = DWORD(c.GetR()) << 16 | DWORD(c.GetG()) << 8 | c.GetB();
    }
  return p;
}

// The number of colour components a JPEG file declares in its frame header (0 when none).
int JpegComponents(const std::wstring& path) {
  std::string d;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(f, block, sizeof block, &got, nullptr) && got) d.append(block, got);
  CloseHandle(f);
  auto byte = [&](std::size_t at) { return unsigned(static_cast<unsigned char>(d[at])); };
  for (std::size_t at = 2; at + 10 <= d.size() && byte(at) == 0xFF;) {
    if (byte(at + 1) >= 0xC0 && byte(at + 1) <= 0xC2) return int(byte(at + 9));
    at += 2 + (byte(at + 2) << 8 | byte(at + 3));
  }
  return 0;
}

std::wstring TempFile(const wchar_t* name) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  std::wstring path = temp;
  if (path.back() != L'\\') path += L'\\';
  return path + name;
}

std::string FileBytes(const std::wstring& path) {
  std::string bytes;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size{};
  GetFileSizeEx(f, &size);
  bytes.resize(std::size_t(size.QuadPart));
  DWORD got = 0;
  ::ReadFile(f, bytes.data(), DWORD(bytes.size()), &got, nullptr);
  CloseHandle(f);
  bytes.resize(got);
  return bytes;
}

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

bool HasLine(const std::string& line) { return ConsoleLog().find(line) != std::string::npos; }

// Pixels of a w by h area that differ between the picture, from (px, py), and the pattern, from
// (qx, qy).
int Mismatches(const Picture& picture, int px, int py, const ColourWindow& pattern, int qx, int qy, int w, int h) {
  int bad = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (picture.At(px + x, py + y) != pattern.At(qx + x, qy + y)) ++bad;
  return bad;
}

class LoupexCapture : public ::testing::Test {
 public:
  void SetUp() override {
    ClearSettingsModule("loupex");
    DeleteFileA(BinPath("console.log").c_str());
    for (const wchar_t* f : {L"temp.jpg", L"temptc.jpg", L"temptg.jpg"}) DeleteFileW(TempFile(f).c_str());
    ClearClipboard();
    ParkPointer();
    // The hot keys take screenshots without uploading; the tests that upload say so.
    SaveSettingA("loupex", "HK_TakeScreenshot", "Ctrl + Alt + 1");
    SaveSettingA("loupex", "HK_TakeRegion", "Ctrl + Alt + 2");
    SaveSettingA("loupex", "HK_AutoUpload", "0");
    tile = lib.StartModuleEx(slot.hwnd());
    ASSERT_NE(tile, nullptr);
  }
  void TearDown() override {
    if (started) lib.CloseModule();
    ClearSettingsModule("loupex");
    ParkPointer();
  }

  HWND Big() const { return FindWindowA("TfrmZoom", nullptr); }
  HWND RegionWindow() const { return FindWindowA("Tcaptform", nullptr); }

  // The big window's buttons by tag, as the default 200 x 200 panel lays them out.
  void Press(int tag) {
    ASSERT_TRUE(Big());
    SendMessageA(Big(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 25 + 17 * tag));
  }

  // HK1 with the history line it writes.
  void HotKeyScreenshot() {
    const std::size_t before = CountOf("HK Screenshot captured");
    Keys({VK_CONTROL, VK_MENU, '1'});
    ASSERT_TRUE(PumpUntil([&] { return CountOf("HK Screenshot captured") > before; }, 10000));
  }

  static std::size_t CountOf(const std::string& text) {
    const std::string log = ConsoleLog();
    std::size_t n = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  // Drags on the frozen picture with real input, from one point to the other.
  void DragRegion(POINT from, POINT to) {
    ASSERT_TRUE(PumpUntil([&] { return RegionWindow() && IsWindowVisible(RegionWindow()); }));
    PumpFor(100);
    const std::size_t before = CountOf("Region captured");
    MoveTo(from.x, from.y);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    MoveTo((from.x + to.x) / 2, (from.y + to.y) / 2);
    MoveTo(to.x, to.y);
    Mouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return CountOf("Region captured") > before; }, 10000));
    EXPECT_FALSE(IsWindowVisible(RegionWindow()));
  }

  FakeSlot slot{0, 0, 400, 29};
  PluginLibrary lib{"loupex.dll"};
  HWND tile = nullptr;
  bool started = true;
};

TEST_F(LoupexCapture, NothingToSaveUploadOrCopyBeforeACapture) {
  HotKeyScreenshot();  // makes the big window
  SendMessageA(Big(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 7));  // drops the capture
  for (int tag : {5, 6, 7}) Press(tag);
  EXPECT_TRUE(HasLine("Error: No bitmap to save"));
  EXPECT_TRUE(HasLine("Error: No bitmap to upload"));
  EXPECT_TRUE(HasLine("Error: No bitmap to copy"));
}

// Fullscreen grabs the screen with the big window out of the way; the files hold the capture,
// its thumbnail and the grey thumbnail; Copy copies the capture, not a black picture.
TEST_F(LoupexCapture, FullscreenMakesTheFilesAndCopyCopiesTheCapture) {
  ColourWindow pattern(700, 100, 64, 64, PatternAt);
  HotKeyScreenshot();
  // Under the big window, which stands at 400, 400 and hides for the grab.
  ColourWindow beneath(400, 400, 64, 64, PatternAt);
  ShowWindow(Big(), SW_SHOWNA);
  SetWindowPos(Big(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Press(3);
  EXPECT_TRUE(IsWindowVisible(Big()));
  std::string size = "Screenshot captured [";
  size += std::to_string(ScreenWidth()) + "x" + std::to_string(ScreenHeight()) + "]";
  EXPECT_TRUE(HasLine(size)) << ConsoleLog();
  ClearClipboard();
  Press(7);
  EXPECT_TRUE(HasLine("Copied Image to clipboard"));
  const Picture copied = ClipboardPicture();
  ASSERT_EQ(copied.width, ScreenWidth());
  ASSERT_EQ(copied.height, ScreenHeight());
  EXPECT_EQ(Mismatches(copied, 700, 100, pattern, 0, 0, 64, 64), 0);
  EXPECT_EQ(Mismatches(copied, 400, 400, beneath, 0, 0, 64, 64), 0);

  const Picture file = Decode(TempFile(L"temp.jpg"));
  EXPECT_EQ(file.width, ScreenWidth());
  EXPECT_EQ(file.height, ScreenHeight());
  const Picture colour = Decode(TempFile(L"temptc.jpg")), grey = Decode(TempFile(L"temptg.jpg"));
  EXPECT_EQ(colour.width, 100);
  EXPECT_EQ(colour.height, 100);
  ASSERT_EQ(grey.width, 100);
  ASSERT_EQ(grey.height, 100);
  EXPECT_EQ(JpegComponents(TempFile(L"temptg.jpg")), 1);
  EXPECT_EQ(JpegComponents(TempFile(L"temptc.jpg")), 3);
  for (int y = 0; y < 100; y += 7)
    for (int x = 0; x < 100; x += 7) {
      const COLORREF c = grey.At(x, y);
      ASSERT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << x << "," << y;
    }
}

// Thumbnail sides and quality come from the settings, held to their ranges.
TEST_F(LoupexCapture, FileSettingsShapeTheFiles) {
  ColourWindow pattern(0, 0, 1280, 1024, [](int x, int y) { return RGB(x * 7 % 256, y * 13 % 256, (x ^ y) % 256); });
  const struct {
    const char *width, *height;
    int w, h;
  } sides[] = {{"0", "-1", 1, 1}, {"100000", "3", 4096, 3}, {"160", "abc", 160, 100}};
  for (const auto& s : sides) {
    SaveSettingA("loupex", "SCR_TNWidth", s.width);
    SaveSettingA("loupex", "SCR_TNHeight", s.height);
    HotKeyScreenshot();
    const Picture thumb = Decode(TempFile(L"temptc.jpg"));
    EXPECT_EQ(thumb.width, s.w) << s.width;
    EXPECT_EQ(thumb.height, s.h) << s.height;
  }
  std::size_t sizes[2];
  const char* qualities[2] = {"25", "95"};
  for (int i = 0; i < 2; ++i) {
    SaveSettingA("loupex", "JPG_QUALITY", qualities[i]);
    HotKeyScreenshot();
    sizes[i] = FileBytes(TempFile(L"temp.jpg")).size();
  }
  EXPECT_LT(sizes[0], sizes[1]);
  SaveSettingA("loupex", "JPG_QUALITY", "150");
  HotKeyScreenshot();
  EXPECT_GE(FileBytes(TempFile(L"temp.jpg")).size(), sizes[1]);
}

// Save writes what the extension names; the capture is kept exactly in a bitmap.
TEST_F(LoupexCapture, SaveWritesTheFormatOfTheExtension) {
  ColourWindow pattern(700, 100, 64, 64, PatternAt);
  HotKeyScreenshot();
  TempDir dir;
  for (const char* name : {"shot.bmp", "shot.jpg", "shot.jpeg", "upper.BMP"}) {
    const std::string path = dir / name;
    DialogAnswerer answerer({Expect().FileName(path).Press(IDOK)});
    Press(5);
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_TRUE(HasLine("Screenshot saved to: " + path)) << name;
    const std::string bytes = FileBytes(W(path));
    const bool bitmap = std::string(name).find(".bmp") != std::string::npos || std::string(name).find(".BMP") != std::string::npos;
    ASSERT_GE(bytes.size(), 2u) << name;
    if (bitmap) {
      EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
      const Picture saved = Decode(W(path));
      ASSERT_EQ(saved.width, ScreenWidth());
      EXPECT_EQ(Mismatches(saved, 700, 100, pattern, 0, 0, 64, 64), 0) << name;
    } else {
      EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << name;
    }
  }
  // Cancel saves nothing.
  DialogAnswerer cancel({Expect().Press(IDCANCEL)});
  const std::size_t saved = CountOf("Screenshot saved to:");
  Press(5);
  EXPECT_TRUE(cancel.WaitAll());
  EXPECT_EQ(CountOf("Screenshot saved to:"), saved);
}

// The same rectangle whichever corner the drag starts from; a click grabs nothing.
TEST_F(LoupexCapture, RegionDragsInEveryDirectionGrabTheSameRectangle) {
  ColourWindow pattern(700, 100, 64, 64, PatternAt);
  HotKeyScreenshot();
  ShowWindow(Big(), SW_SHOWNA);
  const POINT a{710, 110}, b{750, 140};
  const struct {
    POINT from, to;
  } drags[] = {{a, b}, {b, a}, {{b.x, a.y}, {a.x, b.y}}, {{a.x, b.y}, {b.x, a.y}}};
  for (const auto& d : drags) {
    Press(2);
    DragRegion(d.from, d.to);
    EXPECT_TRUE(HasLine("Region captured [40x30]"));
    ClearClipboard();
    Press(7);
    const Picture region = ClipboardPicture();
    ASSERT_EQ(region.width, 40) << d.from.x << "," << d.from.y;
    ASSERT_EQ(region.height, 30);
    EXPECT_EQ(Mismatches(region, 0, 0, pattern, 10, 10, 40, 30), 0) << "from " << d.from.x << "," << d.from.y;
  }
  // The grab starts at the pattern's pixel (10, 10).
  const Picture last = ClipboardPicture();
  EXPECT_EQ(last.At(0, 0), pattern.At(10, 10));
  EXPECT_EQ(last.At(39, 29), pattern.At(49, 39));

  Press(2);
  DragRegion({720, 120}, {720, 120});
  EXPECT_TRUE(HasLine("Region captured [0x0]"));
  Press(7);
  EXPECT_TRUE(HasLine("Error: No bitmap to copy"));
}

// "Close Window" floats over the frozen picture and is grabbed with it; pressing it grabs
// nothing.
TEST_F(LoupexCapture, CloseWindowPanelIsPartOfACoveringRegion) {
  ColourWindow pattern(280, 100, 150, 90, PatternAt);
  HotKeyScreenshot();
  ShowWindow(Big(), SW_SHOWNA);
  Press(2);
  DragRegion({290, 110}, {420, 180});
  ClearClipboard();
  Press(7);
  const Picture region = ClipboardPicture();
  ASSERT_EQ(region.width, 130);
  ASSERT_EQ(region.height, 70);
  ColorScheme scheme{};
  LoadColorScheme(&scheme);
  // The panel (109 x 49 at 300, 124) in the scheme's work-area colour, the picture around it.
  EXPECT_EQ(region.At(300 - 290 + 5, 124 - 110 + 5), COLORREF(scheme.WorkareaBack));
  EXPECT_EQ(region.At(2, 2), pattern.At(12, 12));
  EXPECT_EQ(region.At(125, 65), pattern.At(135, 75));

  // The close button ends the selection without a capture.
  Press(2);
  ASSERT_TRUE(PumpUntil([&] { return RegionWindow() && IsWindowVisible(RegionWindow()); }));
  const std::size_t captured = CountOf("Region captured");
  MoveTo(300 + 12 + 40, 124 + 14 + 10);
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(RegionWindow()); }));
  PumpFor(100);
  EXPECT_EQ(CountOf("Region captured"), captured);
}

// ---- uploads ---------------------------------------------------------------------------------

namespace upload {

using quarnel::testing::FtpServer;

int g_ticks = 0;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// A step of a timer that runs once the history shows a line: how a test acts while an upload
// pumps under a button press that has not returned.
std::string g_when;
std::function<void()> g_then;
void CALLBACK ActWhen(HWND, UINT, UINT_PTR id, DWORD) {
  if (!g_then || ConsoleLog().find(g_when) == std::string::npos) return;
  KillTimer(nullptr, id);
  auto then = std::move(g_then);
  g_then = nullptr;
  then();
}

std::string ServerFile(const FtpServer& server, const std::string& name) { return ReadFile(server / name); }

}  // namespace upload

class LoupexUpload : public LoupexCapture {
 public:
  void Configure(const quarnel::testing::FtpServer& server, bool passive) {
    SaveSettingA("loupex", "FTP_Address", "127.0.0.1");
    SaveSettingA("loupex", "FTP_Port", std::to_string(server.port()).c_str());
    SaveSettingA("loupex", "FTP_User", quarnel::testing::FtpServer::kUser);
    SaveSettingA("loupex", "FTP_Pass", quarnel::testing::FtpServer::kPassword);
    SaveSettingA("loupex", "FTP_PassiveMode", passive ? "-1" : "0");
    SaveSettingA("loupex", "SCR_DefaultUrl", "http://pics.test");
  }
  // The Upload button, answering the filename prompt with `name`, and the other steps. The press
  // returns once the name is given; the upload goes on while the test pumps, until `last` (by
  // default the address copied or the error) is in the history.
  void Upload(const std::string& name, std::vector<DialogStep> more = {}, int timeout_ms = 60000,
              const std::string& last = "") {
    std::vector<DialogStep> steps{Expect("Screenshot filename", kInputBoxClass).Edit(100, name).Press(IDOK)};
    steps.insert(steps.end(), more.begin(), more.end());
    DialogAnswerer answerer(steps);
    Press(6);
    EXPECT_TRUE(PumpUntil(
        [&] { return last.empty() ? HasLine("URL copied") || HasLine("Error Uploading") : HasLine(last); },
        timeout_ms))
        << ConsoleLog();
    EXPECT_TRUE(answerer.WaitAll());
    seen = answerer.Texts();
  }
  // The tile's upload gauge, a child of its zoom panel.
  HWND Gauge() const {
    HWND found = nullptr;
    EnumChildWindows(
        tile,
        [](HWND w, LPARAM out) {
          char name[64] = "";
          GetClassNameA(w, name, sizeof name);
          if (std::string(name) != "TLoupexProgress") return TRUE;
          *reinterpret_cast<HWND*>(out) = w;
          return FALSE;
        },
        LPARAM(&found));
    return found;
  }
  static std::string Bytes(const wchar_t* temp_name) { return FileBytes(TempFile(temp_name)); }
  // The history lines after the last "Please" of a prompt, in order: whether they appear so.
  static bool InOrder(const std::vector<std::string>& lines) {
    const std::string log = ConsoleLog();
    std::size_t at = 0;
    for (const auto& l : lines) {
      at = log.find(l, at);
      if (at == std::string::npos) return false;
      at += l.size();
    }
    return true;
  }
  std::vector<std::string> seen;
};

// Passive and active: the files arrive byte for byte under the remote names, the history tells
// each step in order, and the address goes to the clipboard.
TEST_F(LoupexUpload, PassiveAndActiveUploadsArriveWhole) {
  ColourWindow pattern(700, 100, 64, 64, PatternAt);
  for (bool passive : {true, false}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    FtpServer server;
    ASSERT_TRUE(server.started()) << server.Log();
    Configure(server, passive);
    const char* dir = passive ? "" : "shots/";
    if (!passive) CreateDirectoryA((server / "shots").c_str(), nullptr);
    SaveSettingA("loupex", "FTP_RDir", dir);
    SaveSettingA("loupex", "SCR_TNGreyscale", "-1");
    HotKeyScreenshot();
    DeleteFileA(BinPath("console.log").c_str());
    ClearClipboard();
    Upload(passive ? "my shot #1" : "a");
    const std::string name = passive ? "my shot #1" : "a";
    const std::string base = std::string(dir) + name;
    EXPECT_EQ(upload::ServerFile(server, base + ".jpg"), Bytes(L"temp.jpg"));
    EXPECT_EQ(upload::ServerFile(server, base + "_ThumbC.jpg"), Bytes(L"temptc.jpg"));
    EXPECT_EQ(upload::ServerFile(server, base + "_ThumbG.jpg"), Bytes(L"temptg.jpg"));
    EXPECT_GT(Bytes(L"temp.jpg").size(), 1000u);
    EXPECT_EQ(ClipboardText(), passive ? "http://pics.test/my%20shot%20%231.jpg" : "http://pics.test/a.jpg");
    // The gauge the transfers showed over the lens has gone again.
    ASSERT_TRUE(Gauge());
    EXPECT_FALSE(IsWindowVisible(Gauge()));
    EXPECT_TRUE(InOrder({"host: 127.0.0.1 resolved", "Connected to: 127.0.0.1", "Uploading file...",
                         "File uploaded...", "File uploaded to: " + base + ".jpg", "Uploading file...",
                         "File uploaded to: " + base + "_ThumbC.jpg", "File uploaded to: " + base + "_ThumbG.jpg",
                         "Disconnected", name + " Uploaded sucessfully", "URL copied to the clipboard"}))
        << ConsoleLog();
  }
  // The password went in plain and is kept protected now; neither log ever held it.
  const std::string stored = RawSetting("loupex", "FTP_Pass");
  EXPECT_NE(stored, FtpServer::kPassword);
  EXPECT_EQ(stored.rfind("dpapi:", 0), 0u) << stored;
  EXPECT_EQ(ConsoleLog().find(FtpServer::kPassword), std::string::npos);
  EXPECT_EQ(ReadFile(quarnel::testing::DebugLog::Path()).find(FtpServer::kPassword), std::string::npos);
}

// A transfer the server cuts, whether it says so (426) or claims success (226 after a short
// file), is an error: no success line, the clipboard keeps what it had.
void CutTransferIsAnError(LoupexUpload& t, const char* mode) {
  ColourWindow noise(0, 0, 1280, 1024, [](int x, int y) { return RGB((x * 131 + y * 71) % 256, (x * y) % 256, (x ^ y) % 256); });
  FtpServer server({mode});
  ASSERT_TRUE(server.started()) << server.Log();
  t.Configure(server, true);
  SaveSettingA("loupex", "JPG_QUALITY", "100");
  t.HotKeyScreenshot();
  ASSERT_GT(FileBytes(TempFile(L"temp.jpg")).size(), 60000u);
  quarnel::win::CopyTextToClipboard(nullptr, "unchanged");
  t.Upload("cut");
  EXPECT_TRUE(HasLine("Error Uploading")) << ConsoleLog();
  EXPECT_FALSE(HasLine("Uploaded sucessfully"));
  EXPECT_FALSE(HasLine("URL copied"));
  EXPECT_EQ(ClipboardText(), "unchanged");
  EXPECT_NE(upload::ServerFile(server, "cut.jpg"), FileBytes(TempFile(L"temp.jpg")));
}
TEST_F(LoupexUpload, CutTransferWith426IsAnError) { CutTransferIsAnError(*this, "cut=50000"); }
TEST_F(LoupexUpload, CutTransferClaimedCompleteIsAnError) { CutTransferIsAnError(*this, "cutquiet=50000"); }

// A refused login asks whether to retry; No ends the upload as an error.
TEST_F(LoupexUpload, RefusedLoginAsksToRetry) {
  FtpServer server;
  ASSERT_TRUE(server.started());
  Configure(server, true);
  SaveSettingA("loupex", "FTP_Pass", "wrong");
  HotKeyScreenshot();
  Upload("x", {Expect("loupex").Press(IDNO)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], "Authentication Failed. Retry?");
  EXPECT_TRUE(HasLine("Error Uploading"));
  EXPECT_FALSE(HasLine("Connected to"));
}

// A thumbnail the server refuses (550) stops the upload with a box; the address stays off the
// clipboard.
TEST_F(LoupexUpload, RefusedThumbnailShowsTheBox) {
  FtpServer server;
  ASSERT_TRUE(server.started());
  Configure(server, true);
  CreateDirectoryA((server / "b_ThumbC.jpg.part").c_str(), nullptr);  // where the thumbnail should go
  HotKeyScreenshot();
  quarnel::win::CopyTextToClipboard(nullptr, "unchanged");
  Upload("b", {Expect("loupex").Press(IDOK)}, 60000, "Disconnected");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].rfind("Error uploading b_ThumbC.jpg:", 0), 0u) << seen[1];
  EXPECT_NE(seen[1].find("550"), std::string::npos) << seen[1];
  EXPECT_EQ(upload::ServerFile(server, "b.jpg"), FileBytes(TempFile(L"temp.jpg")));
  EXPECT_EQ(ClipboardText(), "unchanged");
  EXPECT_FALSE(HasLine("Uploaded sucessfully"));
}

// Nothing listening, or no port at all: a clear connection error each time.
TEST_F(LoupexUpload, ClosedOrBadPortIsAConnectionError) {
  HotKeyScreenshot();
  SaveSettingA("loupex", "FTP_Address", "127.0.0.1");
  SaveSettingA("loupex", "FTP_User", "quarn");
  SaveSettingA("loupex", "FTP_Pass", "secret");
  const std::string closed = std::to_string(FtpServer::ClosedPort());
  for (const std::string& port : {closed, std::string("abc"), std::string("0"), std::string("70000")}) {
    DeleteFileA(BinPath("console.log").c_str());
    SaveSettingA("loupex", "FTP_Port", port.c_str());
    Upload("p");
    EXPECT_TRUE(InOrder({"Unable to connect to: 127.0.0.1", "Error Uploading"})) << port << "\n" << ConsoleLog();
    if (port != closed) {
      EXPECT_TRUE(HasLine("Invalid port: \"" + port + "\"")) << port;
    }
  }
}

// A server that never greets: the bar keeps running (a timer of the test keeps firing) and the
// upload ends in an error once the client gives up on it.
TEST_F(LoupexUpload, SilentServerEndsInAnErrorWithTheBarRunning) {
  FtpServer server({"nobanner"});
  ASSERT_TRUE(server.started());
  Configure(server, true);
  HotKeyScreenshot();
  upload::g_ticks = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, upload::Tick);
  Upload("s", {}, 90000);
  KillTimer(nullptr, timer);
  EXPECT_GT(upload::g_ticks, 200);
  EXPECT_TRUE(HasLine("Error Uploading"));
  EXPECT_FALSE(HasLine("Connected to"));
}

// The hot key's upload: the automatic name from the registry pattern (written when missing),
// or an empty prompt when "HK_AutoName" is "0"; no "Uploaded" line on this path.
TEST_F(LoupexUpload, HotKeyUploadNamesAutomaticallyOrAsksWithAnEmptyPrompt) {
  FtpServer server;
  ASSERT_TRUE(server.started());
  Configure(server, true);
  SaveSettingA("loupex", "HK_AutoUpload", "-1");
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Oxb\\Quarnel\\loupex");
  Keys({VK_CONTROL, VK_MENU, '1'});
  ASSERT_TRUE(PumpUntil([] { return HasLine("URL copied") || HasLine("Error Uploading"); }, 60000)) << ConsoleLog();
  char format[64] = "";
  DWORD size = sizeof format;
  EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, "Software\\Oxb\\Quarnel\\loupex", "SCR_AutoFileFormat", RRF_RT_REG_SZ,
                         nullptr, format, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(format, "\"SS\"[hhmmss-ddmmyy]");
  const std::string clip = ClipboardText();
  EXPECT_TRUE(std::regex_match(clip, std::regex(R"(http://pics\.test/SS\[\d{6}-\d{6}\]\.jpg)"))) << clip;
  EXPECT_EQ(upload::ServerFile(server, clip.substr(17)), FileBytes(TempFile(L"temp.jpg")));
  EXPECT_FALSE(HasLine("Uploaded sucessfully"));

  // Unnamed: the prompt starts empty, so OK as it stands sends ".jpg".
  SaveSettingA("loupex", "HK_AutoName", "0");
  DeleteFileA(BinPath("console.log").c_str());
  DialogAnswerer answerer({Expect("Screenshot filename", kInputBoxClass).Press(IDOK)});
  Keys({VK_CONTROL, VK_MENU, '1'});
  ASSERT_TRUE(PumpUntil([] { return HasLine("URL copied") || HasLine("Error Uploading"); }, 60000)) << ConsoleLog();
  EXPECT_TRUE(answerer.WaitAll());
  EXPECT_EQ(upload::ServerFile(server, ".jpg"), FileBytes(TempFile(L"temp.jpg")));
  EXPECT_EQ(ClipboardText(), "http://pics.test/.jpg");
}

// Through a proxy the login names the real host; a password that does not decrypt is asked for.
TEST_F(LoupexUpload, ProxyLoginAndAPasswordThatDoesNotDecrypt) {
  FtpServer server({"proxy"});
  ASSERT_TRUE(server.started());
  Configure(server, true);
  SaveSettingA("loupex", "FTP_Address", "127.0.0.1");
  SaveSettingA("loupex", "FTP_Port", "1");  // the real server's port is the proxy's business
  SaveSettingA("loupex", "FTP_UseProxy", "-1");
  SaveSettingA("loupex", "FTP_ProxyAddress", "127.0.0.1");
  SaveSettingA("loupex", "FTP_ProxyPort", std::to_string(server.port()).c_str());
  SaveSettingA("loupex", "FTP_Pass", "dpapi:00ff00ff");
  HotKeyScreenshot();
  Upload("p", {Expect("Password needed", kInputBoxClass).Edit(100, FtpServer::kPassword).Press(IDOK)});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], "Enter password: ");
  const auto users = server.Users();
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(users.back(), "quarn@127.0.0.1");
  EXPECT_EQ(upload::ServerFile(server, "p.jpg"), FileBytes(TempFile(L"temp.jpg")));
}

// The region hot key: the dragged region is captured and, with "HK_AutoUpload" on, uploaded
// under the automatic name.
TEST_F(LoupexUpload, RegionHotKeyUploadsTheSelection) {
  FtpServer server;
  ASSERT_TRUE(server.started());
  Configure(server, true);
  // An empty passive-mode value is no reason to log in without the user's name.
  SaveSettingA("loupex", "FTP_PassiveMode", "");
  SaveSettingA("loupex", "HK_AutoUpload", "-1");
  ColourWindow pattern(700, 100, 64, 64, PatternAt);
  Keys({VK_CONTROL, VK_MENU, '2'});
  DragRegion({710, 110}, {750, 140});
  ASSERT_TRUE(PumpUntil([] { return HasLine("URL copied") || HasLine("Error Uploading"); }, 60000)) << ConsoleLog();
  const Picture file = Decode(TempFile(L"temp.jpg"));
  EXPECT_EQ(file.width, 40);
  EXPECT_EQ(file.height, 30);
  const std::string clip = ClipboardText();
  ASSERT_EQ(clip.rfind("http://pics.test/SS[", 0), 0u) << clip;
  EXPECT_EQ(upload::ServerFile(server, clip.substr(17)), FileBytes(TempFile(L"temp.jpg")));
  EXPECT_EQ(server.Users(), std::vector<std::string>{FtpServer::kUser});
}

// While an upload pumps, a second one (button or hot key) is refused with a history line.
TEST_F(LoupexUpload, SecondUploadWhileOneRunsIsRefused) {
  FtpServer server({"throttle=200000"});
  ASSERT_TRUE(server.started());
  Configure(server, true);
  ColourWindow noise(0, 0, 1280, 1024, [](int x, int y) { return RGB((x * 131 + y * 71) % 256, (x * y) % 256, (x ^ y) % 256); });
  HotKeyScreenshot();
  upload::g_when = "Uploading file...";
  upload::g_then = [this] {
    Press(6);
    Keys({VK_CONTROL, VK_MENU, '1'});
  };
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, upload::ActWhen);
  Upload("first");
  KillTimer(nullptr, timer);
  PumpFor(200);
  EXPECT_EQ(CountOf("request ignored"), 2u) << ConsoleLog();
  EXPECT_EQ(upload::ServerFile(server, "first.jpg"), FileBytes(TempFile(L"temp.jpg")));
  EXPECT_TRUE(HasLine("first Uploaded sucessfully"));
}

// The look-up's stall for as long as the object lives: every look-up waits `ms` first.
class ResolverDelay {
 public:
  explicit ResolverDelay(const char* ms) { SetEnvironmentVariableA(kName, ms); }
  ~ResolverDelay() { SetEnvironmentVariableA(kName, nullptr); }

 private:
  static constexpr const char* kName = "QUARNEL_RESOLVER_DELAY_MS";
};

bool LoupexLoaded() { return LibraryLoaded(L"loupex.dll"); }

// The bar's thread never waits on the outside world: not on a look-up that takes its time, not
// on a server that holds its answer after a transfer. A probe posted to the thread every 20 ms
// is handled within the stall budget all along.
TEST_F(LoupexUpload, StalledLookUpAndStuckServerLeaveTheBarFree) {
  FtpServer server({"hold226"});
  ASSERT_TRUE(server.started()) << server.Log();
  Configure(server, true);
  SaveSettingA("loupex", "SCR_CreateThumbnail", "0");
  HotKeyScreenshot();
  const std::size_t size = Bytes(L"temp.jpg").size();
  DialogAnswerer answerer({Expect("Screenshot filename", kInputBoxClass).Edit(100, "held").Press(IDOK)});
  StallProbe probe;
  const DWORD calm = probe.LongestWait(500);
  DWORD during_lookup = 0;
  {
    ResolverDelay delay("3000");
    Press(6);  // returns once the name is given: the look-up has started
    EXPECT_TRUE(answerer.WaitAll());
    during_lookup = probe.LongestWait(2000);
    EXPECT_FALSE(HasLine("resolved")) << "the look-up ended before the probe did";
  }
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(server / "held.jpg.part").size() == size; }, 20000)) << ConsoleLog();
  const DWORD during_hold = probe.LongestWait(2000);
  EXPECT_FALSE(HasLine("File uploaded...")) << "the server answered before the probe ended";
  server.Release();
  ASSERT_TRUE(PumpUntil([] { return HasLine("URL copied"); }, 20000)) << ConsoleLog();
  EXPECT_EQ(upload::ServerFile(server, "held.jpg"), Bytes(L"temp.jpg"));
  EXPECT_LE(during_lookup, StallBudget(calm));
  EXPECT_LE(during_hold, StallBudget(calm));
  std::printf("longest gap: stalled look-up %lu ms, server holding its verdict %lu ms\n", during_lookup, during_hold);
}

// While an upload runs, the big window's title keeps the server's last reply: the pointer moving
// about the screen no longer writes its coordinates over it (it does at rest).
TEST_F(LoupexUpload, TitleKeepsTheServerReplyWhileAnUploadRuns) {
  FtpServer server({"hold226"});
  ASSERT_TRUE(server.started()) << server.Log();
  Configure(server, true);
  SaveSettingA("loupex", "SCR_CreateThumbnail", "0");
  HotKeyScreenshot();
  Press(3);  // Fullscreen: the big window shows again with the capture
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Big()); }, 10000));
  const RECT strip{2, 2, 150, 14};
  const auto title = [&] { return WindowPixels(Big()).Area(strip); };
  const auto at_rest = title();
  MoveTo(120, 700);
  EXPECT_TRUE(PumpUntil([&] { return title() != at_rest; })) << "at rest the title follows the pointer";

  const std::size_t size = Bytes(L"temp.jpg").size();
  DialogAnswerer answerer({Expect("Screenshot filename", kInputBoxClass).Edit(100, "t").Press(IDOK)});
  Press(6);
  ASSERT_TRUE(PumpUntil([&] { return ReadFile(server / "t.jpg.part").size() == size; }, 20000)) << ConsoleLog();
  PumpFor(200);
  const auto held = title();
  for (const POINT p : {POINT{60, 60}, POINT{300, 120}}) {
    MoveTo(p.x, p.y);
    PumpFor(300);
    EXPECT_EQ(title(), held) << p.x << "," << p.y;
  }
  server.Release();
  ASSERT_TRUE(PumpUntil([] { return HasLine("URL copied"); }, 20000)) << ConsoleLog();
  EXPECT_TRUE(answerer.WaitAll());
}

// A hot-key upload runs out of the user's sight (the big window stays hidden), so its failure
// comes in a box saying what went wrong; the button's uploads say it in the big window's history.
TEST_F(LoupexUpload, FailedHotKeyUploadIsToldInABox) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  Configure(server, true);
  SaveSettingA("loupex", "HK_AutoUpload", "-1");
  struct Case {
    int port;
    const char* password;
    std::vector<DialogStep> before;
    std::string box;  // how the box's text starts
  } cases[] = {
      {FtpServer::ClosedPort(), FtpServer::kPassword, {}, "Unable to connect to: 127.0.0.1"},
      {server.port(), "wrong", {Expect("loupex").Press(IDNO)}, "Unable to connect to: 127.0.0.1\n530"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    SaveSettingA("loupex", "FTP_Port", std::to_string(c.port).c_str());
    SaveSettingA("loupex", "FTP_Pass", c.password);
    std::vector<DialogStep> steps = c.before;
    steps.push_back(Expect("loupex").Press(IDOK));
    DialogAnswerer answerer(steps);
    Keys({VK_CONTROL, VK_MENU, '1'});
    ASSERT_TRUE(PumpUntil([&] { return answerer.Answered() == steps.size(); }, 30000)) << ConsoleLog();
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Texts().back().rfind(c.box, 0), 0u) << answerer.Texts().back();
    EXPECT_FALSE(IsWindowVisible(Big()));
    EXPECT_FALSE(IsWindowVisible(Gauge()));
  }
}

// CloseModule while the upload waits on the outside world (a slow transfer, a look-up that
// stalls, a server that holds its verdict after the data): it returns at once, nothing of the
// upload runs after it, and the library goes once the call it waited on has ended.
TEST(LoupexUnload, CloseModuleWhileTheUploadWaitsReturnsAtOnceAndUnloadsLater) {
  struct Case {
    const char* what;
    std::vector<std::string> modes;
    const char* resolver_delay;  // nullptr: none
    const char* close_after;     // the history line, or nullptr: as soon as the name is given
    const char* never;           // a line the upload would have written next
    bool held;                   // the call is still stuck once the host has let the library go
  } cases[] = {
      {"slow transfer", {"throttle=100000"}, nullptr, "Sent ", "Uploaded sucessfully", false},
      {"stalled look-up", {}, "3000", nullptr, "resolved", true},
      {"server holding its verdict", {"hold226"}, nullptr, "Uploading file...", "File uploaded", true},
  };
  ColourWindow noise(0, 0, 1280, 1024, [](int x, int y) { return RGB((x * 131 + y * 71) % 256, (x * y) % 256, (x ^ y) % 256); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSettingsModule("loupex");
    FtpServer server(c.modes);
    ASSERT_TRUE(server.started());
    SaveSettingA("loupex", "FTP_Address", "127.0.0.1");
    SaveSettingA("loupex", "FTP_Port", std::to_string(server.port()).c_str());
    SaveSettingA("loupex", "FTP_User", FtpServer::kUser);
    SaveSettingA("loupex", "FTP_Pass", FtpServer::kPassword);
    SaveSettingA("loupex", "FTP_PassiveMode", "-1");
    SaveSettingA("loupex", "HK_TakeScreenshot", "Ctrl + Alt + 1");
    SaveSettingA("loupex", "HK_AutoUpload", "0");
    DeleteFileA(BinPath("console.log").c_str());
    std::unique_ptr<ResolverDelay> delay;
    if (c.resolver_delay) delay = std::make_unique<ResolverDelay>(c.resolver_delay);
    ULONGLONG close_ms = 0;
    {
      FakeSlot slot{0, 0, 400, 29};
      PluginLibrary lib("loupex.dll");
      ASSERT_TRUE(lib.StartModuleEx(slot.hwnd()));
      Keys({VK_CONTROL, VK_MENU, '1'});
      ASSERT_TRUE(PumpUntil([] { return HasLine("HK Screenshot captured"); }, 10000));
      HWND big = FindWindowA("TfrmZoom", nullptr);
      ASSERT_TRUE(big);
      const std::size_t size = FileBytes(TempFile(L"temp.jpg")).size();
      DialogAnswerer answerer({Expect("Screenshot filename", kInputBoxClass).Edit(100, "slow").Press(IDOK)});
      SendMessageA(big, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 25 + 17 * 6));
      EXPECT_TRUE(answerer.WaitAll());
      if (c.close_after) {
        ASSERT_TRUE(PumpUntil([&] { return HasLine(c.close_after); }, 20000)) << ConsoleLog();
      }
      if (c.modes == std::vector<std::string>{"hold226"}) {
        ASSERT_TRUE(PumpUntil([&] { return ReadFile(server / "slow.jpg.part").size() == size; }, 20000));
      }
      close_ms = lib.TimedCloseModule();
      EXPECT_FALSE(IsWindow(big));
    }
    EXPECT_LT(close_ms, 1000u);
    std::printf("CloseModule, %s: %llu ms\n", c.what, close_ms);
    // The thread still in the call keeps the library; it goes when the call ends.
    if (c.held) {
      EXPECT_TRUE(LoupexLoaded());
    }
    server.Release();
    // Wine may wait up to 30 s on a cut transfer's close before the call lets go.
    EXPECT_TRUE(PumpUntil([] { return !LoupexLoaded(); }, 45000));
    EXPECT_FALSE(HasLine(c.never)) << ConsoleLog();
    EXPECT_TRUE(upload::ServerFile(server, "slow.jpg").empty());
  }
  ClearSettingsModule("loupex");
  ParkPointer();
}

}  // namespace

namespace {


std::string TextOf(HWND w) {
  char buf[512] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

bool IsChecked(HWND w) { return SendMessageA(w, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The "FTP Settings" and "Screen Capture" pages: one default per key, shown and used alike; the
// boxes enable what hangs on them; Ok stores every key, the password protected.
TEST_F(LoupexCapture, CapturePagesShowOneDefaultPerKeyAndStoreEveryKey) {
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  ASSERT_TRUE(settings);
  const struct {
    int id;
    const char* text;
  } texts[] = {{61, "enter.address.here"}, {62, "21"}, {63, ""}, {64, ""}, {65, ""},
               {82, "http://enter.address.here"}, {85, "100"}, {88, "100"}, {89, "100"}, {90, "_Thumb"}};
  for (const auto& t : texts) EXPECT_EQ(TextOf(Item(settings, t.id)), t.text) << t.id;
  const struct {
    int id;
    bool on;
  } boxes[] = {{66, false}, {67, false}, {70, false}, {80, true}, {81, true}, {86, true}, {87, false}, {91, false}, {92, true}};
  for (const auto& b : boxes) EXPECT_EQ(IsChecked(Item(settings, b.id)), b.on) << b.id;
  EXPECT_EQ(GetWindowLongA(Item(settings, 65), GWL_STYLE) & ES_PASSWORD, ES_PASSWORD);

  // What hangs on a box follows it.
  EXPECT_FALSE(IsWindowEnabled(Item(settings, 68)));
  SendMessageA(Item(settings, 67), BM_CLICK, 0, 0);  // Use Proxy Server
  EXPECT_TRUE(IsWindowEnabled(Item(settings, 68)));
  EXPECT_TRUE(IsWindowEnabled(Item(settings, 64)));
  SendMessageA(Item(settings, 66), BM_CLICK, 0, 0);  // Anonymous
  EXPECT_FALSE(IsWindowEnabled(Item(settings, 64)));
  EXPECT_FALSE(IsWindowEnabled(Item(settings, 65)));
  SendMessageA(Item(settings, 66), BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(Item(settings, 88)));
  SendMessageA(Item(settings, 81), BM_CLICK, 0, 0);  // Create thumbnail?
  EXPECT_FALSE(IsWindowEnabled(Item(settings, 88)));
  EXPECT_FALSE(IsWindowEnabled(Item(settings, 92)));

  SetWindowTextA(Item(settings, 61), "127.0.0.1");
  SetWindowTextA(Item(settings, 65), "pw 1");
  SetWindowTextA(Item(settings, 63), "shots/");
  SendMessageA(Item(settings, IDOK), BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindowVisible(settings));
  EXPECT_EQ(RawSetting("loupex", "FTP_Address"), "127.0.0.1");
  EXPECT_EQ(RawSetting("loupex", "FTP_RDir"), "shots/");
  EXPECT_EQ(RawSetting("loupex", "FTP_UseProxy"), "-1");
  EXPECT_EQ(RawSetting("loupex", "FTP_PassiveMode"), "0");
  EXPECT_EQ(RawSetting("loupex", "SCR_CreateThumbnail"), "0");
  EXPECT_EQ(RawSetting("loupex", "SCR_TNColour"), "-1");
  EXPECT_EQ(RawSetting("loupex", "JPG_QUALITY"), "100");
  const std::string stored = RawSetting("loupex", "FTP_Pass");
  EXPECT_EQ(stored.rfind("dpapi:", 0), 0u) << stored;
  EXPECT_EQ(stored.find("pw 1"), std::string::npos);

  // Shown again: the password reads back through its protection.
  settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  EXPECT_EQ(TextOf(Item(settings, 65)), "pw 1");
  EXPECT_FALSE(IsChecked(Item(settings, 81)));
  SendMessageA(Item(settings, IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace
