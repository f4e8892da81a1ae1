// How long a scheme-coloured panel takes to paint, with the scheme read on every paint, and how
// long the scheme read alone takes. Prints the figures; run under Wine from the build folder.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "skin/color_panel.h"
#include "skin/scheme_notify_window.h"

namespace {

double MicrosPer(int n, const LARGE_INTEGER& a, const LARGE_INTEGER& b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) * 1e6 / double(f.QuadPart) / n;
}

class Host : public quarnel::win::Window {
 public:
  Host() {
    quarnel::win::WindowSpec spec;
    spec.class_name = "QuarnelSkinBenchHost";
    spec.style = WS_POPUP | WS_VISIBLE;
    spec.width = 200, spec.height = 40;
    Create(spec);
  }
};

}  // namespace

int main() {
  constexpr int kRounds = 2000;
  LARGE_INTEGER a, b;
  ColorScheme s{};
  LoadColorScheme(&s);
  QueryPerformanceCounter(&a);
  for (int i = 0; i < kRounds; ++i) LoadColorScheme(&s);
  QueryPerformanceCounter(&b);
  std::printf("LoadColorScheme: %.2f us per call\n", MicrosPer(kRounds, a, b));

  Host host;
  for (bool quarn : {false, true}) {
    quarnel::skin::TColorPanel panel(quarnel::skin::PanelVariant::Full);
    panel.CreateIn(host.hwnd(), 0, 0, 200, 29);
    panel.SetCaption("Panel caption");
    panel.SetOuterBorder(true);
    panel.SetQuarnColors(quarn);
    panel.Refresh();
    QueryPerformanceCounter(&a);
    for (int i = 0; i < kRounds; ++i) panel.Refresh();
    QueryPerformanceCounter(&b);
    std::printf("Panel paint (200 x 29, %s): %.2f us per paint\n", quarn ? "QuarnColors" : "fixed colours",
                MicrosPer(kRounds, a, b));
  }
  return 0;
}
