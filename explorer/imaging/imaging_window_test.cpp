// The preview and the image commands in the real main window over a folder of the test's own:
// what the preview shows and when it reads, the copies Create As writes, the wallpaper values,
// the desktop capture, printing into a page of the test's own and the clipboard.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/gdi_handles.h"
#include "explorer_fixture.h"
#include "imaging/ImageTools.h"
#include "imaging/imaging_test_pictures.h"
#include "testing/dialog_answerer.h"
#include "testing/pixels.h"
#include "testing/pump.h"
#include "testing/shell_open.h"
#include "testing/stall_probe.h"

namespace tolva::imaging {
namespace {

using namespace test;
using quarnel::testing::DialogAnswerer;
using quarnel::testing::Expect;
using quarnel::testing::PumpUntil;

class ImagingTest : public tolva::test::ExplorerTest {
 protected:
  // Writes picture files into the shown folder and lets the list show them.
  void AddPicture(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
    WriteBytes(root_ + L"\\" + name, bytes);
    form_->lv2->Refresh();
    Settle();
  }
  // Selects `name` alone and waits until the preview has read it.
  void Preview(const std::wstring& name) {
    const int i = IndexOf(name);
    ASSERT_GE(i, 0) << "not listed";
    SelectOnly({i});
    ASSERT_TRUE(PumpUntil([&] { return !View().LoadPending(); }, 5000));
  }
  TImageView& View() { return *form_->image_window; }
  TImageTools& Tools() { return *form_->ImageTools; }
  TMenuItem* CreateAs(const wchar_t* caption) { return form_->menus.miToolsCreateAs->Child(caption); }
  std::wstring Path(const std::wstring& name) const { return root_ + L"\\" + name; }
};

TEST_F(ImagingTest, PreviewShowsThePictureFromMemoryAndLetsTheFileGo) {
  TfmMain& f = *form_;
  AddPicture(L"small.BMP", EncodePicture(FewColours(30, 20, 3), PictureFormat::Bmp, WriteRes::TrueColour));
  Preview(L"small.BMP");
  ASSERT_TRUE(View().HasPicture());
  EXPECT_EQ(View().ImageName(), Path(L"small.BMP"));
  EXPECT_TRUE(f.menus.miViewZoomIn->enabled);
  EXPECT_TRUE(f.menus.miEditCopyImage->enabled);
  // Smaller than the control both ways: its own size, centred.
  EXPECT_FALSE(View().StretchRatio());
  const Rect at = View().DrawnRect();
  EXPECT_EQ(at.width, 30);
  EXPECT_EQ(at.height, 20);
  UpdateWindow(View().hwnd());
  quarnel::testing::WindowPixels shown(View().hwnd());
  const Raster pic = FewColours(30, 20, 3);
  const std::uint32_t c = pic.At(1, 1);
  EXPECT_EQ(shown.At(at.left + 1, at.top + 1), RGB(RedOf(c), GreenOf(c), BlueOf(c)));
  EXPECT_EQ(shown.At(0, 0), RGB(0, 0, 0));
  // The file is not held open: it can be deleted while it is shown.
  EXPECT_TRUE(DeleteFileW(Path(L"small.BMP").c_str()));
  EXPECT_TRUE(View().HasPicture());

  // A picture larger than the control is scaled down, decided once it has arrived.
  AddPicture(L"wide.png", EncodePicture(Pattern(2000, 100), PictureFormat::Png, WriteRes::TrueColour));
  Preview(L"wide.png");
  EXPECT_TRUE(View().StretchRatio());
  RECT client;
  GetClientRect(View().hwnd(), &client);
  EXPECT_EQ(View().DrawnRect().width, client.right);

  // A text file clears the preview and the image commands.
  SelectOnly({IndexOf(L"a.txt")});
  EXPECT_FALSE(View().HasPicture());
  EXPECT_FALSE(f.menus.miViewZoomIn->enabled);
  EXPECT_FALSE(f.menus.miToolsCreateAs->enabled);
}

TEST_F(ImagingTest, UnreadableFilesShowNothingAndKeepTheCommands) {
  const struct {
    const wchar_t* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {L"empty.png", {}},
      {L"cut.jpg", [] {
         auto j = EncodePicture(Pattern(64, 64), PictureFormat::Jpeg, WriteRes::TrueColour);
         j.resize(150);
         return j;
       }()},
      {L"bad.pcx", std::vector<std::uint8_t>(300, 0x0A)},
  };
  for (const auto& c : cases) AddPicture(c.name, c.bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    Preview(c.name);
    EXPECT_FALSE(View().HasPicture());
    EXPECT_NE(View().LoadError(), "");
    EXPECT_TRUE(form_->menus.miToolsCreateAs->enabled);
    // Commands with no picture do nothing.
    CreateAs(L"Bmp - Windows Bitmap")->Click();
    EXPECT_EQ(Tools().LastCopy(), L"");
    form_->menus.miViewZoomIn->Click();
    EXPECT_FALSE(View().ZoomCrop());
  }
  // Gone between the selection and the read.
  AddPicture(L"gone.bmp", EncodePicture(Pattern(8, 8), PictureFormat::Bmp, WriteRes::TrueColour));
  View().ShowFile(Path(L"gone.bmp"));
  DeleteFileW(Path(L"gone.bmp").c_str());
  View().LoadNow();
  ASSERT_TRUE(PumpUntil([&] { return !View().LoadPending(); }, 5000));
  EXPECT_FALSE(View().HasPicture());
  EXPECT_EQ(View().LoadError(), "file not found");
}

// A 40-megapixel picture: an 8-bit bitmap of 7680 x 5200 with a grey ramp, 40 MB to read.
std::vector<std::uint8_t> FortyMegapixelBitmap() {
  constexpr int w = 7680, h = 5200;
  constexpr std::uint32_t offset = 14 + 40 + 256 * 4;
  std::vector<std::uint8_t> b(offset + std::size_t(w) * h);
  auto put = [&](std::size_t at, std::uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) b[at + k] = std::uint8_t(v >> (8 * k));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, std::uint32_t(b.size()), 4);
  put(10, offset, 4);
  put(14, 40, 4);
  put(18, w, 4);
  put(22, h, 4);
  put(26, 1, 2);
  put(28, 8, 2);
  put(46, 256, 4);
  for (int i = 0; i < 256; ++i) put(54 + 4 * std::size_t(i), std::uint32_t(i * 0x010101), 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b[offset + std::size_t(y) * w + x] = std::uint8_t((x / 32 + y / 32) & 0xFF);
  return b;
}

// The picture is read and decoded off the window's thread: the window answers within the stall
// budget all the while, the preview shows the picture once it is read, and a selection that moves on
// during a read gets its own picture, never the old one.
TEST_F(ImagingTest, AFortyMegapixelPictureIsReadWhileTheWindowKeepsAnswering) {
  AddPicture(L"huge.bmp", FortyMegapixelBitmap());
  AddPicture(L"small.bmp", EncodePicture(FewColours(30, 20, 3), PictureFormat::Bmp, WriteRes::TrueColour));
  quarnel::testing::StallProbe probe;
  const DWORD calm = probe.LongestWait(500);
  const ULONGLONG start = GetTickCount64();
  SelectOnly({IndexOf(L"huge.bmp")});
  const DWORD longest = probe.LongestWait(1000);
  ASSERT_TRUE(PumpUntil([&] { return !View().LoadPending(); }, 60000));
  const ULONGLONG read_ms = GetTickCount64() - start;
  std::printf("40-megapixel picture: read and shown after %llu ms; the window's longest wait meanwhile %lu ms\n",
              read_ms, static_cast<unsigned long>(longest));
  EXPECT_LE(longest, quarnel::testing::StallBudget(calm));
  ASSERT_TRUE(View().HasPicture());
  EXPECT_EQ(View().Picture().width, 7680);
  EXPECT_EQ(View().ImageName(), Path(L"huge.bmp"));
  UpdateWindow(View().hwnd());
  const Rect at = View().DrawnRect();
  EXPECT_NE(quarnel::testing::WindowPixels(View().hwnd()).At(at.left + at.width / 2, at.top + at.height / 2),
            RGB(0, 0, 0)) << "the preview shows it";

  // The selection moves on while the large picture is being read: the newest selection wins.
  SelectOnly({IndexOf(L"a.txt")});
  SelectOnly({IndexOf(L"huge.bmp")});
  ASSERT_TRUE(PumpUntil([&] { return View().Reading(); }, 5000));
  SelectOnly({IndexOf(L"small.bmp")});
  ASSERT_TRUE(PumpUntil([&] { return !View().Reading() && !View().LoadPending(); }, 60000));
  EXPECT_EQ(View().ImageName(), Path(L"small.bmp"));
  EXPECT_EQ(View().Picture().width, 30);
}

TEST_F(ImagingTest, ZoomStepsStopAtEitherEndForTinyAndNarrowPictures) {
  TfmMain& f = *form_;
  AddPicture(L"dot.png", EncodePicture(Raster(1, 1, Argb(255, 255, 255)), PictureFormat::Png, WriteRes::TrueColour));
  AddPicture(L"strip.png", EncodePicture(Pattern(1000, 15), PictureFormat::Png, WriteRes::TrueColour));
  AddPicture(L"square.png", EncodePicture(Pattern(100, 100), PictureFormat::Png, WriteRes::TrueColour));
  Preview(L"dot.png");
  f.menus.miViewZoomIn->Click();
  EXPECT_EQ(View().ZoomCrop(), 0);
  f.menus.miViewZoomOut->Click();
  f.menus.miViewZoomOut->Click();
  EXPECT_EQ(View().ZoomCrop(), -10);
  UpdateWindow(View().hwnd());
  // The one pixel fills the middle, the margin around it is black.
  quarnel::testing::WindowPixels dot(View().hwnd());
  EXPECT_EQ(dot.At(dot.width() / 2, dot.height() / 2), RGB(255, 255, 255));
  const Rect r = View().DrawnRect();
  EXPECT_EQ(dot.At(r.left + 1, r.top + 1), RGB(0, 0, 0));
  Preview(L"strip.png");
  f.menus.miViewZoomIn->Click();
  EXPECT_EQ(View().ZoomCrop(), 0) << "15 pixels high leaves nothing to crop 10 from each edge";
  Preview(L"square.png");
  for (int k = 0; k < 5; ++k) f.menus.miViewZoomIn->Click();
  EXPECT_EQ(View().ZoomCrop(), 30);
  f.menus.miViewNormalView->Click();
  EXPECT_FALSE(View().ZoomCrop());
}

TEST_F(ImagingTest, CreateAsWritesTheCopiesBesideTheSource) {
  TfmMain& f = *form_;
  AddPicture(L"a.jpg", EncodePicture(Pattern(40, 30), PictureFormat::Jpeg, WriteRes::TrueColour));
  AddPicture(L"b.png", EncodePicture(Greys(33, 17), PictureFormat::Png, WriteRes::TrueColour));
  Preview(L"a.jpg");
  CreateAs(L"16 Colors (4-Bit)")->Click();
  EXPECT_EQ(Tools().LastCopy(), Path(L"a.bmp"));
  ReadBack bmp = ReadWithGdiPlus(Path(L"a.bmp"));
  EXPECT_EQ(bmp.bits, 4);
  EXPECT_EQ(bmp.width, 40);
  // The depth stays for later copies of the preview.
  CreateAs(L"Png - Progressive Network Graphics")->Click();
  EXPECT_EQ(ReadWithGdiPlus(Path(L"a.png")).bits, 4);
  CreateAs(L"Pcx - Zsoft Paintshop")->Click();
  std::vector<std::uint8_t> pcx = ReadBytes(Path(L"a.pcx"));
  ASSERT_GE(pcx.size(), 128u);
  EXPECT_EQ(pcx[65], 4) << "four planes";
  // The true-colour copy goes to a.bmp, which exists and is another file: replacing it is asked
  // first, and No keeps it.
  {
    DialogAnswerer no({Expect("Tolva").Press(IDNO)});
    CreateAs(L"RGB Color (24-Bit)")->Click();
    EXPECT_TRUE(no.WaitAll());
    EXPECT_NE(no.Seen(0).Text().find("a.bmp"), std::string::npos);
  }
  EXPECT_EQ(ReadWithGdiPlus(Path(L"a.bmp")).bits, 4);
  {
    DialogAnswerer yes({Expect("Tolva").Press(IDYES)});
    CreateAs(L"Tif - Tagged Image Format")->Click();  // a new name: nothing asked
    CreateAs(L"Bmp - Windows Bitmap")->Click();
    EXPECT_TRUE(yes.WaitAll());
  }
  EXPECT_EQ(ReadWithGdiPlus(Path(L"a.bmp")).bits, 24);
  EXPECT_EQ(ReadWithGdiPlus(Path(L"a.tif")).bits, 24);

  Preview(L"b.png");
  CreateAs(L"Grey Scale (8-Bit)")->Click();
  const JpegFacts grey = JpegFactsOf(ReadBytes(Path(L"b.jpg")));
  EXPECT_EQ(grey.components, 1);
  EXPECT_EQ(grey.quant, StandardLuminanceTable(25));

  // The BMP copy of a bitmap would overwrite it: it goes to "a (2).bmp" and a.bmp stays.
  f.lv2->Refresh();
  Settle();
  Preview(L"a.bmp");
  const std::vector<std::uint8_t> original = ReadBytes(Path(L"a.bmp"));
  CreateAs(L"256 Colors (8-Bit)")->Click();
  EXPECT_EQ(Tools().LastCopy(), Path(L"a (2).bmp"));
  EXPECT_EQ(ReadWithGdiPlus(Path(L"a (2).bmp")).bits, 8);
  EXPECT_EQ(ReadBytes(Path(L"a.bmp")), original);
}

class ImageWallpaperTest : public ImagingTest {
 protected:
  void SetUp() override {
    ImagingTest::SetUp();
    // The program folder, where the wallpaper bitmap goes, is a temporary one.
    program_ = root_ + L"\\program";
    CreateDirectoryW(program_.c_str(), nullptr);
    form_->ProgramFile = program_ + L"\\Tolva.exe";
    for (const wchar_t* name : kValues) saved_.push_back(Value(name));
    wchar_t now[MAX_PATH] = L"";
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, now, 0);
    saved_wallpaper_ = now;
  }
  void TearDown() override {
    quarnel::win::RegKey key;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE,
                    nullptr, key.put(), nullptr);
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
      if (saved_[i]) {
        RegSetValueExW(key.get(), kValues[i], 0, REG_SZ, reinterpret_cast<const BYTE*>(saved_[i]->c_str()),
                       DWORD((saved_[i]->size() + 1) * 2));
      } else {
        RegDeleteValueW(key.get(), kValues[i]);
      }
    }
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, saved_wallpaper_.data(), 0);
    ImagingTest::TearDown();
  }
  static std::optional<std::wstring> Value(const wchar_t* name) {
    wchar_t text[MAX_PATH] = L"";
    DWORD size = sizeof(text);
    if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
      return std::nullopt;
    return std::wstring(text);
  }
  static std::wstring SystemWallpaper() {
    wchar_t now[MAX_PATH] = L"";
    SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, now, 0);
    return now;
  }
  static constexpr const wchar_t* kValues[] = {L"Wallpaper", L"TileWallpaper", L"WallpaperStyle", L"WallpaperOriginX",
                                               L"WallpaperOriginY"};
  std::wstring program_, saved_wallpaper_;
  std::vector<std::optional<std::wstring>> saved_;
};

TEST_F(ImageWallpaperTest, EachCommandWritesItsValuesAndTellsTheSystem) {
  TfmMain& f = *form_;
  AddPicture(L"w.png", EncodePicture(Pattern(48, 32), PictureFormat::Png, WriteRes::TrueColour));
  AddPicture(L"i.ico", IconWithPngEntry(Pattern(256, 256)));
  const std::wstring file = program_ + L"\\tolva.bmp";
  EXPECT_EQ(Tools().WallpaperFile(), file);
  const struct {
    const wchar_t* caption;
    const wchar_t* tile;
    const wchar_t* style;
  } cases[] = {{L"Center", L"0", L"0"}, {L"Tile", L"1", L"0"}, {L"Size to Fit", L"0", L"2"}};
  Preview(L"w.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.caption, c.caption + wcslen(c.caption)));
    f.menus.miToolsSetAsWallpaper->Child(c.caption)->Click();
    EXPECT_EQ(Value(L"Wallpaper"), file);
    EXPECT_EQ(Value(L"TileWallpaper"), c.tile);
    EXPECT_EQ(Value(L"WallpaperStyle"), c.style);
    EXPECT_EQ(Value(L"WallpaperOriginX"), L"0");
    EXPECT_EQ(Value(L"WallpaperOriginY"), L"0");
    EXPECT_EQ(SystemWallpaper(), file);
    const ReadBack bmp = ReadWithGdiPlus(file);
    EXPECT_EQ(bmp.width, 48);
    EXPECT_EQ(MaxDifference(bmp.picture, Pattern(48, 32)), 0);
  }
  // Icons never become wallpaper: nothing changes.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"WallpaperStyle");
  Preview(L"i.ico");
  f.menus.miToolsSetAsWallpaper->Child(L"Tile")->Click();
  EXPECT_EQ(Value(L"WallpaperStyle"), std::nullopt);
  // Clearing deletes the bitmap and leaves the registry pointing at it.
  f.menus.miTools->Child(L"Clear Desktop Wallpaper")->Click();
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Value(L"Wallpaper"), file);
  EXPECT_EQ(Value(L"TileWallpaper"), L"0");
  EXPECT_EQ(Value(L"WallpaperStyle"), L"0");
}

TEST_F(ImageWallpaperTest, AFailedSaveSaysSoAndChangesNothing) {
  AddPicture(L"w.png", EncodePicture(Pattern(16, 16), PictureFormat::Png, WriteRes::TrueColour));
  Preview(L"w.png");
  form_->menus.miToolsSetAsWallpaper->Child(L"Center")->Click();
  ASSERT_EQ(Value(L"Wallpaper"), program_ + L"\\tolva.bmp");
  // The program's folder is gone: the bitmap cannot be written.
  form_->ProgramFile = root_ + L"\\missing\\Tolva.exe";
  DialogAnswerer answer({Expect("Tolva").Press(IDOK)});
  form_->menus.miToolsSetAsWallpaper->Child(L"Tile")->Click();
  EXPECT_TRUE(answer.WaitAll());
  EXPECT_NE(answer.Seen(0).Text().find("w.png"), std::string::npos);
  EXPECT_EQ(Value(L"Wallpaper"), program_ + L"\\tolva.bmp");
  EXPECT_EQ(Value(L"TileWallpaper"), L"0");
}

// A window of a known pattern for the capture to find.
class PatternWindow {
 public:
  PatternWindow(int x, int y, int w, int h) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ImagingPatternWindow";
    RegisterClassW(&wc);
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, x, y, w, h,
                            nullptr, nullptr, wc.hInstance, nullptr);
    UpdateWindow(hwnd_);
  }
  ~PatternWindow() { DestroyWindow(hwnd_); }
  static COLORREF ColourAt(int x, int y) { return (x / 10 + y / 10) % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT r;
      GetClientRect(h, &r);
      for (int y = 0; y < r.bottom; y += 10)
        for (int x = 0; x < r.right; x += 10) {
          HBRUSH b = CreateSolidBrush(ColourAt(x, y));
          RECT cell{x, y, x + 10, y + 10};
          FillRect(dc, &cell, b);
          DeleteObject(b);
        }
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProcW(h, m, wp, lp);
  }
  HWND hwnd_;
};

// Once the capture waits for the screen: asks for a second capture and closes the window.
void CALLBACK InterruptCapture(HWND, UINT, UINT_PTR id, DWORD) {
  TfmMain* main = TfmMain::fmMain;
  if (!main || !main->ImageTools->Capturing()) return;
  KillTimer(nullptr, id);
  PostMessageW(main->hwnd(), WM_COMMAND, main->menus.miToolsCaptureDesktop->id, 0);
  PostMessageW(main->hwnd(), WM_CLOSE, 0, 0);
}

TEST_F(ImagingTest, CaptureDesktopSavesWhatTheScreenShowsAndHoldsOffASecondRequest) {
  TfmMain& f = *form_;
  PatternWindow pattern(50, 60, 80, 40);
  Settle();
  DialogAnswerer answer(
      {Expect("Tolva Dialog", quarnel::testing::kInputBoxClass).Edit(100, "").Press("OK")});
  // A second capture and a Close while the first waits for the screen: one box only, and the
  // window closes once the picture is saved.
  SetTimer(nullptr, 0, 20, &InterruptCapture);
  HWND main = f.hwnd();
  f.menus.miToolsCaptureDesktop->Click();
  EXPECT_TRUE(answer.WaitAll());
  const ReadBack shot = ReadWithGdiPlus(Path(L"tcapture.png"));
  ASSERT_TRUE(shot.ok);
  EXPECT_EQ(shot.width, GetSystemMetrics(SM_CXSCREEN));
  for (POINT p : {POINT{55, 65}, POINT{75, 65}, POINT{125, 95}, POINT{60, 75}}) {
    const std::uint32_t c = shot.picture.At(p.x, p.y);
    EXPECT_EQ(RGB(RedOf(c), GreenOf(c), BlueOf(c)), PatternWindow::ColourAt(p.x - 50, p.y - 60)) << p.x << "," << p.y;
  }
  // The deferred Close arrives now.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(main); }, 5000));
}

TEST_F(ImagingTest, CaptureIntoAVirtualFolderIsRefusedWithAMessage) {
  PIDLIST_ABSOLUTE drives = nullptr;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &drives), S_OK);
  form_->nav.Browse(shell::Pidl(drives));
  Settle();
  DialogAnswerer answer({Expect("Tolva").Press(IDOK)});
  form_->menus.miToolsCaptureDesktop->Click();
  EXPECT_TRUE(answer.WaitAll());
  EXPECT_NE(answer.Seen(0).Text().find("not a folder on disk"), std::string::npos);
  EXPECT_TRUE(IsWindowVisible(form_->hwnd()));
}

// A page of the test's own: a white memory bitmap of page size.
class MemoryPage : public TPrintTarget {
 public:
  MemoryPage(int w, int h) : w_(w), h_(h) {
    BITMAPINFO info = BitmapInfoFor(Raster(w, h));
    bitmap_.reset(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0));
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, w, h};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~MemoryPage() override { SelectObject(dc_, old_); }
  std::optional<TPrintPage> Begin(HWND) override {
    ++begun;
    return TPrintPage{dc_, w_, h_};
  }
  void End(const TPrintPage&, bool ok) override { ended_ok = ok; }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const std::uint32_t c = bits_[std::size_t(y) * w_ + x];
    return RGB(c >> 16 & 255, c >> 8 & 255, c & 255);
  }
  int begun = 0;
  bool ended_ok = false;

 private:
  int w_, h_;
  quarnel::win::MemoryDC dc_;
  quarnel::win::Bitmap bitmap_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

TEST_F(ImagingTest, PrintDrawsThePictureAcrossThePageFromItsCorner) {
  Raster halves(100, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) halves.At(x, y) = x < 50 ? Argb(255, 0, 0) : Argb(0, 128, 0);
  AddPicture(L"p.bmp", EncodePicture(halves, PictureFormat::Bmp, WriteRes::TrueColour));
  Preview(L"p.bmp");
  auto page = std::make_unique<MemoryPage>(400, 600);
  MemoryPage& p = *page;
  Tools().printer = std::move(page);
  form_->menus.miFilePrint->Click();
  EXPECT_EQ(p.begun, 1);
  EXPECT_TRUE(p.ended_ok);
  // 100 x 50 on 400 x 600: 400 wide, 200 high, from the top-left corner.
  EXPECT_EQ(p.At(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(p.At(190, 190), RGB(255, 0, 0));
  EXPECT_EQ(p.At(210, 10), RGB(0, 128, 0));
  EXPECT_EQ(p.At(395, 195), RGB(0, 128, 0));
  EXPECT_EQ(p.At(200, 205), RGB(255, 255, 255));
  EXPECT_EQ(p.At(10, 590), RGB(255, 255, 255));
}

TEST_F(ImagingTest, CopyImagePutsThePictureOnTheClipboardAndPreviewOpensTheFile) {
  AddPicture(L"c.png", EncodePicture(Pattern(12, 9), PictureFormat::Png, WriteRes::TrueColour));
  Preview(L"c.png");
  form_->menus.miEditCopyImage->Click();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_DIB);
  ASSERT_NE(h, nullptr);
  const auto* head = static_cast<const BITMAPINFOHEADER*>(GlobalLock(h));
  EXPECT_EQ(head->biWidth, 12);
  EXPECT_EQ(std::abs(head->biHeight), 9);
  // The bottom row comes first; its first pixel is the picture's bottom-left.
  const auto* bits = reinterpret_cast<const std::uint8_t*>(head + 1);
  const std::uint32_t c = Pattern(12, 9).At(0, 8);
  EXPECT_EQ(bits[2], RedOf(c));
  EXPECT_EQ(bits[1], GreenOf(c));
  GlobalUnlock(h);
  CloseClipboard();

  quarnel::testing::ShellOpenLog opened;
  form_->menus.miFilePreview->Click();
  ASSERT_TRUE(opened.WaitFor(1));
  EXPECT_NE(opened.Lines()[0].find("c.png"), std::string::npos);
  SendMessageW(View().hwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_TRUE(opened.WaitFor(2));
}

}  // namespace
}  // namespace tolva::imaging
