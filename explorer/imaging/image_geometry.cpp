/*
 * Pure arithmetic behind the image tools: print and preview placement, zoom crop steps, copy names
 * and wallpaper registry texts. PreviewRect and ZoomedRect share one centring and fitting helper,
 * and the zoom functions only pass a crop count that ZoomedRect then turns into a rectangle.
 */
#include "imaging/image_geometry.h"

#include <algorithm>
#include <cwctype>

namespace tolva::imaging {

Size PrintSize(int a, int b, int W, int H) {
  if (a <= 0 || b <= 0 || W <= 0 || H <= 0) return {};
  const double r = double(a) / double(b);
  double w = a, h = b;
  // Only a picture smaller both ways is enlarged; for example, 100 x 50 on 4000 x 6000 gives w
  // 4000 and h 4000 / 2 = 2000.
  if (a < W && b < H) {
    if (a >= b) {
      w = W;
      h = w / r;
    } else {
      h = H;
      w = r * h;
    }
  }
  // Width is capped before height, so 5000 x 8000 on 4000 x 6000 first becomes 4000 x 6400 and
  // then 3750 x 6000.
  if (w > W) {
    w = W;
    h = w / r;
  }
  if (h > H) {
    h = H;
    w = r * h;
  }
  return {int(w), int(h)};
}

int ZoomInCrop(int crop, int w, int h) {
  // A negative crop (the zoomed-out margin) restarts from 0, so one step in from -10 gives 10.
  const int next = std::max(crop, 0) + kZoomStep;
  // Both directions: a wide, low picture would otherwise be cropped past its own height.
  if (w - 2 * next < next || h - 2 * next < next) return crop;
  return next;
}

int ZoomOutCrop(int crop) { return std::max(crop - kZoomStep, -kZoomStep); }

namespace {
Rect Centred(int w, int h, int cw, int ch) { return {(cw - w) / 2, (ch - h) / 2, w, h}; }
Rect Fitted(double w, double h, int cw, int ch) {
  if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0) return {};
  // The smaller ratio keeps both sides inside the control, and the minimum of 1 keeps tiny
  // pictures visible.
  const double s = std::min(cw / w, ch / h);
  return Centred(std::max(1, int(w * s + 0.5)), std::max(1, int(h * s + 0.5)), cw, ch);
}
}  // namespace

Rect PreviewRect(int w, int h, int cw, int ch, bool fit) {
  if (w <= 0 || h <= 0) return {};
  if (!fit) return Centred(w, h, cw, ch);
  return Fitted(w, h, cw, ch);
}

Rect ZoomedRect(int crop, int w, int h, int cw, int ch) { return Fitted(w - 2.0 * crop, h - 2.0 * crop, cw, ch); }

std::wstring CopyTarget(const std::wstring& source, const std::wstring& extension,
                        const std::function<bool(const std::wstring&)>& exists) {
  const auto slash = source.find_last_of(L"\\/");
  const auto dot = source.find_last_of(L'.');
  const std::wstring stem = dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? source.substr(0, dot) : source;
  const std::wstring target = stem + extension;
  auto same = [](const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
             return std::towlower(x) == std::towlower(y);
           });
  };
  if (!same(target, source)) return target;
  for (int n = 2;; ++n) {
    const std::wstring next = stem + L" (" + std::to_wstring(n) + L")" + extension;
    if (!exists(next)) return next;
  }
}

WallpaperStyle WallpaperStyleFor(int tag, bool clear) {
  if (clear) return {L"0", L"0"};
  std::wstring tile = L"0";
  int style = tag - 100;
  if (tag == 100) tile = L"1", style = 0;
  if (tag == 101) style = 0;
  return {tile, std::to_wstring(style)};
}

}  // namespace tolva::imaging
