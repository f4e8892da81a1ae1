// Times the four bitmap effects on a 1920 x 1080 picture against a memcpy of the same pixels
// in the same run. Each figure is the best of several runs, so a busy machine shows less.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "fx/pixel_kernels.h"

namespace {

using namespace quarnel::fx;

double Seconds() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / double(frequency.QuadPart);
}

// `prepare` restores the input untimed, so every run works on the same picture.
double BestMs(const std::function<void()>& prepare, const std::function<void()>& run, int rounds = 30) {
  double best = 1e9;
  for (int i = 0; i < rounds; ++i) {
    prepare();
    double start = Seconds();
    run();
    double ms = (Seconds() - start) * 1000.0;
    if (ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main() {
  const int width = 1920, height = 1080;
  const std::size_t bytes = std::size_t(width) * height * 4;
  std::vector<std::uint8_t> picture(bytes), work(bytes), other(bytes);
  // A picture like the plug-ins': marker-coloured background with drawn shapes on it, about a
  // third of the pixels drawn, in several colours.
  PixelView pic{picture.data(), width, height, width * 4};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int cell = (x / 40 + y / 30) % 6;
      Rgb c = kMarkerMagenta;
      if ((x % 40) < 14 && (y % 30) < 18) {
        const Rgb ink[] = {kMarkerRed, kMarkerGreen, kMarkerBlue, kMarkerYellow, kMarkerCyan, MakeRgb(x & 255, y & 255, 90)};
        c = ink[cell];
      }
      pic.Set(x, y, c);
    }
  for (std::size_t i = 0; i < bytes; ++i) other[i] = std::uint8_t(i * 7 + (i >> 12));
  PixelView view{work.data(), width, height, width * 4};
  PixelView second{other.data(), width, height, width * 4};
  auto restore = [&] { std::memcpy(work.data(), picture.data(), bytes); };

  const double copy = BestMs([] {}, [&] { std::memcpy(work.data(), picture.data(), bytes); });
  struct Row {
    const char* name;
    double ms;
    double target;
  } rows[] = {
      {"ReplaceColors", BestMs(restore, [&] { ReplaceColors(view, kMarkerMagenta, 0x202020, kMarkerRed, 0x404040, kMarkerBlue, 0x606060); }), 4},
      {"TintBitmap", BestMs(restore, [&] { TintBitmap(view, MakeRgb(30, 60, 90), 160); }), 4},
      {"BlendBitmaps", BestMs(restore, [&] { BlendBitmaps(view, second, 100); }), 4},
      {"DropShadow", BestMs(restore, [&] { DropShadow(view, kMarkerMagenta, 5, 5); }), 10},
  };
  std::printf("%d x %d, %zu bytes; best of 30 runs\n", width, height, bytes);
  std::printf("%-14s %9.3f ms\n", "memcpy", copy);
  for (const Row& r : rows)
    std::printf("%-14s %9.3f ms  %5.2f x memcpy  (aim: within %.0fx)\n", r.name, r.ms, r.ms / copy, r.target);
  return 0;
}
