// Not a test: how long the preview takes to show a 24-megapixel JPEG and PNG against a plain
// GDI+ decode of the same files in the same run; how many pictures the preview reads while
// Forward is held over a folder of 100 large pictures; and PCX decoding against memcpy.
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/handles.h"
#include "fmMain.h"
#include "imaging/ImageView.h"
#include "imaging/image_codec.h"
#include "imaging/imaging_test_pictures.h"
#include "imaging/pcx.h"
#include "imaging/quantize.h"
#include "testing/pump.h"
#include "web/test_engine.h"

using namespace tolva::imaging;
using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds since `since` on the steady clock, with fractions kept.
double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// The run's own folder under the temp path; CreateDirectoryW failing because the folder already
// exists does not matter.
std::wstring TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"tolva_imaging_bench";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// The baseline: GDI+ decodes the file and converts it into the caller's 32-bit buffer, as
// DecodeWithGdiPlus does, but with no size check and no flattening.
double PlainGdiPlus(const std::wstring& path) {
  const auto start = Clock::now();
  Gdiplus::Bitmap bitmap(path.c_str());
  const int w = int(bitmap.GetWidth()), h = int(bitmap.GetHeight());
  std::vector<std::uint32_t> px(std::size_t(w) * h);
  Gdiplus::BitmapData data{};
  data.Width = UINT(w), data.Height = UINT(h), data.Stride = w * 4, data.PixelFormat = PixelFormat32bppARGB;
  data.Scan0 = px.data();
  Gdiplus::Rect all(0, 0, w, h);
  bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppARGB, &data);
  bitmap.UnlockBits(&data);
  return Ms(start);
}

void LargePictures(HWND parent, const std::wstring& folder) {
  std::printf("24-megapixel pictures (6000 x 4000), best of 3, ms:\n");
  const Raster big = test::Pattern(6000, 4000);
  const struct {
    const wchar_t* name;
    PictureFormat format;
  } files[] = {{L"\\big.jpg", PictureFormat::Jpeg}, {L"\\big.png", PictureFormat::Png}};
  TImageView view(parent, 1);
  // At 193 x 250 pixels, the 6000 x 4000 picture is scaled down to fit, so the timing includes the
  // scaling.
  MoveWindow(view.hwnd(), 0, 0, 193, 250, TRUE);
  for (const auto& f : files) {
    const std::wstring path = folder + f.name;
    WritePictureFile(path, big, f.format, WriteRes::TrueColour);
    double plain = 1e9, preview = 1e9;
    for (int round = 0; round < 3; ++round) {
      plain = std::min(plain, PlainGdiPlus(path));
      // ShowFile ignores a path that is already shown, so clearing first forces a fresh read every
      // round.
      view.ShowFile(L"");
      const auto start = Clock::now();
      view.ShowFile(path);
      // LoadNow skips the rest timer, so the time covers reading, decoding, scaling and painting;
      // PumpUntil gives up after 60 s.
      view.LoadNow();
      quarnel::testing::PumpUntil([&] { return !view.LoadPending(); }, 60000);
      // Paints at once, so the drawing is counted.
      UpdateWindow(view.hwnd());
      preview = std::min(preview, Ms(start));
    }
    // `f.name + 5` skips the five characters of "\big.", printing only the extension. The last
    // figure is how much slower the preview is as a percentage, negative when it is faster.
    std::printf("  %-4ls plain GDI+ decode %7.0f   preview shown %7.0f   (%+.0f %%)\n", f.name + 5, plain, preview,
                100.0 * (preview - plain) / plain);
  }
}

void ForwardHeld(const std::wstring& folder) {
  const std::wstring pictures = folder + L"\\hundred";
  CreateDirectoryW(pictures.c_str(), nullptr);
  const Raster picture = test::Pattern(3000, 2000);
  // Encoded once; all 100 files hold the same bytes.
  const std::vector<std::uint8_t> jpeg = EncodePicture(picture, PictureFormat::Jpeg, WriteRes::TrueColour);
  for (int i = 0; i < 100; ++i) {
    wchar_t name[32];
    swprintf(name, 32, L"\\p%03d.jpg", i);
    test::WriteBytes(pictures + name, jpeg);
  }
  // The real main window with the test web engine; the 300 ms pump lets the list fill.
  tolva::TfmMain form(std::make_unique<tolva::TRunSettings>(), tolva::web::TTestEngine::Factory());
  form.Show(SW_SHOWNORMAL);
  form.nav.BrowsePath(pictures);
  quarnel::testing::PumpFor(300);
  TImageView& view = *form.image_window;
  form.lv2->Select(0, true);
  // The first picture is shown before counting starts, so its read is not in `before`.
  quarnel::testing::PumpUntil([&] { return view.HasPicture(); }, 10000);
  const int before = view.LoadCount();
  // Forward at the keyboard's repeat pace (about 30 a second), as when the key is held.
  const auto start = Clock::now();
  // 99 steps reach the 100th picture. With steps 33 ms apart, ShowFile's rest is twice that pace,
  // 66 ms (within 60 to 800), so each step restarts the wait before it ends.
  for (int i = 0; i < 99; ++i) {
    form.pbForwardClick();
    quarnel::testing::PumpFor(33);
  }
  const double burst = Ms(start);
  const int during = view.LoadCount() - before;
  const auto released = Clock::now();
  quarnel::testing::PumpUntil([&] { return view.HasPicture(); }, 10000);
  const double shown = Ms(released);
  std::printf("Forward held over 100 pictures of 3000 x 2000 (%.0f ms of stepping):\n", burst);
  std::printf("  pictures read while held %d, after release %d; last one shown %.0f ms after release\n", during,
              view.LoadCount() - before - during, shown);
  // For comparison, one decode of the same bytes outside the preview.
  std::printf("  one decode of such a picture: %.0f ms\n", [&] {
    const auto t = Clock::now();
    DecodePicture(jpeg);
    return Ms(t);
  }());
}

void PcxAgainstMemcpy() {
  const Raster hd = test::Pattern(1920, 1080);
  const std::vector<std::uint8_t> rgb = EncodePcx24(hd);
  // The same pattern as a 24-bit PCX and, reduced to 256 colours, as an 8-bit one.
  const std::vector<std::uint8_t> indexed = EncodePcx(ToTwoHundredFiftySixColours(hd));
  std::vector<std::uint32_t> target(hd.px.size());
  const int rounds = 20;
  auto time = [&](auto&& fn) {
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
      const auto t = Clock::now();
      fn();
      best = std::min(best, Ms(t));
    }
    return best;
  };
  // The floor is copying 1920 x 1080 x 4 = 8,294,400 bytes of pixels; each decode is printed as a
  // multiple of it.
  const double copy = time([&] { std::memcpy(target.data(), hd.px.data(), hd.px.size() * 4); });
  const double d24 = time([&] { DecodePcx(rgb); });
  const double d8 = time([&] { DecodePcx(indexed); });
  std::printf("PCX decode of 1920 x 1080, best of %d, ms: memcpy of the 8 MB of pixels %.2f; 24-bit %.2f (%.1fx); "
              "8-bit %.2f (%.1fx)\n",
              rounds, copy, d24, d24 / copy, d8, d8 / copy);
}

}  // namespace

int wmain() {
  OleInitialize(nullptr);
  EnsureGdiPlus();
  const std::wstring folder = TempFolder();
  {
    // A plain visible window to hold the preview in the first measurement; it is destroyed before
    // the main window is made.
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ImagingBenchHost";
    RegisterClassW(&wc);
    HWND host = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                nullptr, wc.hInstance, nullptr);
    LargePictures(host, folder);
    DestroyWindow(host);
  }
  ForwardHeld(folder);
  PcxAgainstMemcpy();
  // The pictures made for the run go with it.
  for (const std::wstring& sub : {folder + L"\\hundred", folder}) {
    WIN32_FIND_DATAW found;
    // The subfolder is emptied before its parent is listed, because RemoveDirectoryW removes only
    // empty folders.
    if (const quarnel::win::FindHandle h(FindFirstFileW((sub + L"\\*").c_str(), &found)); h) {
      do DeleteFileW((sub + L"\\" + found.cFileName).c_str());
      while (FindNextFileW(h.get(), &found));
    }
    RemoveDirectoryW(sub.c_str());
  }
  OleUninitialize();
  return 0;
}
