#pragma once
// The arithmetic of the image tools, without windows: where a picture lands on a printed
// page and in the preview, the zoom steps, the names of the copies and the wallpaper values.
#include <functional>
#include <string>

namespace tolva::imaging {

struct Size {
  int width = 0, height = 0;
  bool operator==(const Size&) const = default;
};
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// The drawn size of an a x b picture on a W x H page: a picture smaller than the page both
// ways is blown up to the page's width (landscape) or height (portrait), and anything wider or
// higher than the page comes down to it, the proportions kept; whole pixels, truncated.
Size PrintSize(int a, int b, int page_width, int page_height);

// Zoom crops the same number of pixels from every edge. Zoom In takes `kZoomStep` more as long
// as what remains is at least the crop in both directions; Zoom Out takes `kZoomStep` fewer,
// down to one step of margin around the whole picture.
inline constexpr int kZoomStep = 10;
int ZoomInCrop(int crop, int picture_width, int picture_height);
int ZoomOutCrop(int crop);

// Where the preview draws: `fit` (the picture is as wide or as high as the control) scales the
// picture down proportionally, otherwise it keeps its size; either way centred.
Rect PreviewRect(int picture_width, int picture_height, int control_width, int control_height, bool fit);
// A zoomed picture: the cropped rectangle scaled proportionally to fill the control, centred.
Rect ZoomedRect(int crop, int picture_width, int picture_height, int control_width, int control_height);

// The file a format copy of `source` goes to: its name with `extension` in place of its own.
// A copy that would land on the source file itself goes to the first free "name (2).ext",
// "name (3).ext", ... instead, so the picture being copied is never overwritten.
std::wstring CopyTarget(const std::wstring& source, const std::wstring& extension,
                        const std::function<bool(const std::wstring&)>& exists);

// The registry texts of a wallpaper command: Center (tag 101), Tile (100), Size to Fit (102),
// Clear Desktop Wallpaper (`clear`).
struct WallpaperStyle {
  std::wstring tile, style;
  bool operator==(const WallpaperStyle&) const = default;
};
WallpaperStyle WallpaperStyleFor(int tag, bool clear);

}  // namespace tolva::imaging
