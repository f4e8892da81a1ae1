#include "imaging/ImageView.h"

#include <algorithm>
#include <stdexcept>

#include "imaging/scale.h"
#include "win/gdi.h"

namespace tolva::imaging {
namespace {
constexpr UINT_PTR kLoadTimer = 1;
// How long a new selection must stay before its file is read. Changes in quick succession (a
// held key, a run of clicks) wait for a pause of twice their own pace, so stepping through a
// folder reads only the picture the user stops at.
constexpr UINT kRestMs = 60, kBurstMs = 600, kLongestRestMs = 800;

// A key other than the modifiers is down: a held key is still stepping.
bool KeyHeld() {
  for (int vk = 8; vk < 256; ++vk) {
    if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || (vk >= VK_LSHIFT && vk <= VK_RMENU) || vk == VK_LWIN ||
        vk == VK_RWIN || vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL)
      continue;
    if (GetAsyncKeyState(vk) & 0x8000) return true;
  }
  return false;
}
}  // namespace

TImageView::TImageView(HWND parent, UINT id) {
  quarnel::win::WindowSpec spec;
  spec.class_name = L"TPMultiImage";
  spec.class_style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  spec.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  spec.ex_style = WS_EX_CLIENTEDGE;
  spec.width = spec.height = 10;
  spec.parent = parent;
  spec.id = id;
  Create(spec);
}

TImageView::~TImageView() = default;

void TImageView::ShowFile(const std::wstring& path) {
  if (!path.empty() && (path == name_ || path == pending_)) return;
  Clear();
  name_.clear();
  // A read still running belongs to a selection that has moved on: its picture is dropped.
  reader_.Cancel();
  loading_.clear();
  pending_ = path;
  const DWORD now = GetTickCount();
  const DWORD since = now - last_change_;
  last_change_ = now;
  if (path.empty()) {
    KillTimer(hwnd(), kLoadTimer);
  } else {
    const UINT rest = since < kBurstMs ? std::clamp<UINT>(2 * since, kRestMs, kLongestRestMs) : kRestMs;
    SetTimer(hwnd(), kLoadTimer, rest, nullptr);
  }
  Invalidate();
}

void TImageView::Clear() {
  picture_ = Raster();
  shown_ = Raster();
  error_.clear();
  crop_.reset();
}

void TImageView::OnLoadTimer() {
  // Input still waiting means the user is still moving; the next change restarts the wait.
  if ((GetQueueStatus(QS_KEY | QS_MOUSEBUTTON) & (QS_KEY | QS_MOUSEBUTTON)) || KeyHeld()) return;
  LoadNow();
}

void TImageView::LoadNow() {
  KillTimer(hwnd(), kLoadTimer);
  if (pending_.empty()) return;
  name_ = std::exchange(pending_, std::wstring());
  loading_ = name_;
  ++load_count_;
  RECT r;
  GetClientRect(hwnd(), &r);
  const std::wstring path = name_;
  const int w = r.right, h = r.bottom;
  try {
    reader_.Run([path, w, h](const quarnel::win::CancelToken&) { return Read(path, w, h); },
                [this, path](Loaded loaded) {
                  if (path == loading_) Apply(std::move(loaded));
                });
  } catch (const std::exception&) {
    // No thread to read on: read here, as the window's own work.
    Apply(Read(path, w, h));
  }
}

TImageView::Loaded TImageView::Read(const std::wstring& path, int client_w, int client_h) {
  Loaded out;
  out.decoded = LoadPictureFile(path);
  out.client_w = client_w;
  out.client_h = client_h;
  const Raster& pic = out.decoded.picture;
  if (pic.empty()) return out;
  // The preview of a large picture is made here too: scaling it down reads every pixel.
  out.stretch = pic.width >= client_w || pic.height >= client_h;
  out.at = PreviewRect(pic.width, pic.height, client_w, client_h, out.stretch);
  if (out.at.width > 0 && out.at.height > 0 && (out.at.width != pic.width || out.at.height != pic.height))
    out.shown = ScaleRegion(pic, 0, 0, pic.width, pic.height, out.at.width, out.at.height);
  return out;
}

void TImageView::Apply(Loaded loaded) {
  loading_.clear();
  picture_ = std::move(loaded.decoded.picture);
  error_ = std::move(loaded.decoded.error);
  crop_.reset();
  RECT r;
  GetClientRect(hwnd(), &r);
  if (r.right == loaded.client_w && r.bottom == loaded.client_h) {
    stretch_ratio_ = loaded.stretch;
    shown_at_ = loaded.at;
    shown_ = std::move(loaded.shown);
  } else {
    // The control changed size meanwhile.
    stretch_ratio_ = picture_.width >= r.right || picture_.height >= r.bottom;
    Rebuild();
  }
  Invalidate();
}

Rect TImageView::DrawnRect() const {
  RECT r;
  GetClientRect(hwnd(), &r);
  if (picture_.empty()) return {};
  if (crop_) return ZoomedRect(*crop_, picture_.width, picture_.height, r.right, r.bottom);
  return PreviewRect(picture_.width, picture_.height, r.right, r.bottom, stretch_ratio_);
}

void TImageView::Rebuild() {
  shown_ = Raster();
  shown_at_ = DrawnRect();
  if (picture_.empty() || shown_at_.width <= 0 || shown_at_.height <= 0) return;
  const int c = crop_.value_or(0);
  if (!crop_ && shown_at_.width == picture_.width && shown_at_.height == picture_.height) return;  // drawn as it is
  shown_ = ScaleRegion(picture_, c, c, picture_.width - 2 * c, picture_.height - 2 * c, shown_at_.width, shown_at_.height);
}

void TImageView::ZoomIn() {
  if (picture_.empty()) return;
  crop_ = ZoomInCrop(crop_.value_or(0), picture_.width, picture_.height);
  Rebuild();
  Invalidate();
}

void TImageView::ZoomOut() {
  if (picture_.empty()) return;
  crop_ = ZoomOutCrop(crop_.value_or(0));
  Rebuild();
  Invalidate();
}

void TImageView::NormalView() {
  if (picture_.empty()) return;
  crop_.reset();
  Rebuild();
  Invalidate();
}

void TImageView::Paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (picture_.empty()) {
    if (!name_.empty() && !error_.empty()) {
      // What the pack showed for a file it could not read.
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(192, 192, 192));
      RECT r = client;
      DrawTextW(dc, L"file not found", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    return;
  }
  const Raster& src = shown_.empty() ? picture_ : shown_;
  BITMAPINFO info = BitmapInfoFor(src);
  SetDIBitsToDevice(dc, shown_at_.left, shown_at_.top, DWORD(src.width), DWORD(src.height), 0, 0, 0, UINT(src.height),
                    src.px.data(), &info, DIB_RGB_COLORS);
}

LRESULT TImageView::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (HandlePaint(msg, wp, [this](HDC dc, const RECT& r) { Paint(dc, r); }, result)) return result;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      Rebuild();
      Invalidate();
      return 0;
    case WM_TIMER:
      if (wp == kLoadTimer) {
        OnLoadTimer();
        return 0;
      }
      break;
    case WM_LBUTTONDBLCLK:
      if (on_double_click) on_double_click();
      return 0;
    case WM_CONTEXTMENU: {
      POINT at{short(LOWORD(lp)), short(HIWORD(lp))};
      if (lp == -1) GetCursorPos(&at);
      if (on_context_menu) on_context_menu(at);
      return 0;
    }
    default:
      break;
  }
  return Window::HandleMessage(msg, wp, lp);
}

}  // namespace tolva::imaging
