#pragma once
// TImageView, the preview control `image_window`: shows one picture file centred on black,
// at its own size when it fits and scaled down proportionally when it does not, with zoom
// steps. A file is read when the selection has come to rest, so stepping through a folder of
// large pictures decodes only the one the user stops at; it is read and decoded on a worker
// thread (a large picture, or one on a slow share, never holds the window), and shown only if
// it is still the one selected.
#include <functional>
#include <optional>
#include <string>

#include "imaging/image_codec.h"
#include "imaging/raster.h"
#include "win/window.h"
#include "win/worker.h"

namespace tolva::imaging {

class TImageView : public quarnel::win::Window {
 public:
  TImageView(HWND parent, UINT id);
  ~TImageView() override;

  // Shows `path` (empty: nothing). A new path clears the picture at once and is read shortly
  // after, once no further change follows; the same path again keeps what is shown.
  void ShowFile(const std::wstring& path);
  // Starts reading the pending file now instead of waiting for the selection to rest.
  void LoadNow();
  const std::wstring& ImageName() const { return name_; }
  bool HasPicture() const { return !picture_.empty(); }
  const Raster& Picture() const { return picture_; }
  // Why the last file could not be shown; empty when it was.
  const std::string& LoadError() const { return error_; }
  // A file waits to be read or is being read.
  bool LoadPending() const { return !pending_.empty() || !loading_.empty(); }
  // Reads still running, the picture of an old selection among them (which is never shown).
  bool Reading() const { return reader_.Busy(); }
  // Files read so far (each decode counts once).
  int LoadCount() const { return load_count_; }

  // Scale proportionally to fit: decided when a picture arrives, from its size and the control's.
  bool StretchRatio() const { return stretch_ratio_; }
  // Zoom crops the same margin from every edge; none while not zoomed.
  std::optional<int> ZoomCrop() const { return crop_; }
  void ZoomIn();
  void ZoomOut();
  void NormalView();
  // Where the picture is drawn in the control's client area.
  Rect DrawnRect() const;

  std::function<void()> on_double_click;
  std::function<void(POINT)> on_context_menu;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void Paint(HDC dc, const RECT& client);
  void Rebuild();
  void Clear();
  void OnLoadTimer();
  // What a read brings back: the picture, and its preview at the size the control had then.
  struct Loaded {
    Decoded decoded;
    int client_w = 0, client_h = 0;
    bool stretch = true;
    Rect at;
    Raster shown;
  };
  static Loaded Read(const std::wstring& path, int client_w, int client_h);
  void Apply(Loaded loaded);

  std::wstring name_, pending_, loading_;
  Raster picture_, shown_;
  Rect shown_at_;
  std::string error_;
  bool stretch_ratio_ = true;
  std::optional<int> crop_;
  int load_count_ = 0;
  DWORD last_change_ = 0;
  quarnel::win::Worker reader_;
};

}  // namespace tolva::imaging
