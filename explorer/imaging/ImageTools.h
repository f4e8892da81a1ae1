#pragma once
// The image commands of the file view: open the shown picture in its own program, zoom, copy
// it to the clipboard, print it, copy it in another colour depth or file format, make it the
// desktop wallpaper, and capture the whole desktop into the shown folder. The main window
// answers the few questions the commands ask of it through TImageHost.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "imaging/ImageView.h"
#include "imaging/image_codec.h"
#include "win/menu_tree.h"

namespace tolva::imaging {

struct TImageHost {
  HWND owner = nullptr;
  // The first selected list item's full path; empty when nothing is selected.
  std::function<std::wstring()> selected_path;
  // The file list's folder on disk; none when it shows a virtual folder, whose display name
  // `shown_folder_name` then gives.
  std::function<std::optional<std::wstring>()> shown_folder;
  std::function<std::wstring()> shown_folder_name;
  std::function<void(const std::wstring&)> shell_open;
  std::function<void()> refresh;
  // The program file, beside which the wallpaper bitmap lives.
  std::function<std::wstring()> program_file;
};

// Where a print job draws: the page's device context and its size in device pixels.
struct TPrintPage {
  HDC dc = nullptr;
  int width = 0, height = 0;
};
// The printer behind Print: the real one asks with the print dialog and runs a print job.
class TPrintTarget {
 public:
  virtual ~TPrintTarget() = default;
  // A page to draw on, or none when the user cancelled or no job could start.
  virtual std::optional<TPrintPage> Begin(HWND owner) = 0;
  // Ends the job; `ok` false abandons it.
  virtual void End(const TPrintPage& page, bool ok) = 0;
};
std::unique_ptr<TPrintTarget> SystemPrinter();

// Draws `picture` from the page's top-left corner at the size PrintSize gives.
bool PrintImageToPage(const TPrintPage& page, const Raster& picture);

class TImageTools {
 public:
  TImageTools(TImageView& view, TImageHost host);
  ~TImageTools();

  // View and File commands.
  void PreviewClick();  // also Actual Pixels and double-clicking the preview
  void ZoomInClick() { view_.ZoomIn(); }
  void ZoomOutClick() { view_.ZoomOut(); }
  void NormalViewClick() { view_.NormalView(); }
  void CopyImageClick();
  void PrintClick();
  void PrintSetupClick();
  // Create As: colour copies by Tag (100, 200, 300, 400) and format copies by Tag (100 to 500).
  void CreateAsColourClick(int tag);
  void CreateAsFormatClick(int tag);
  // Set As Wallpaper by Tag (101 Center, 100 Tile, 102 Size to Fit) and Clear Desktop Wallpaper.
  void SetAsWallpaperClick(int tag);
  void ClearWallpaperClick();
  void CaptureDesktopClick();

  // The depth copies are written at (`ImageWriteRes`); a colour copy's choice stays.
  WriteRes ImageWriteRes = WriteRes::Automatic;
  // The file the last format copy went to (empty when none was written).
  const std::wstring& LastCopy() const { return last_copy_; }
  std::wstring WallpaperFile() const;
  // A capture waits for the screen to repaint; Close meanwhile is put off until it ends.
  bool Capturing() const { return capturing_; }
  // Answers true when the window must not close yet (it closes once the capture ends).
  bool DeferClose();
  std::unique_ptr<TPrintTarget> printer;
  // How long the capture lets the screen repaint without the window.
  DWORD capture_wait_ms = 750;

  // The preview's pop-up menu: Actual Pixels, Zoom In, Zoom Out, Normal View.
  quarnel::win::MenuTree popImageWindow;
  std::function<void(int)> run_view_command;  // 0 Actual Pixels, 1 Zoom In, 2 Zoom Out, 3 Normal View

 private:
  void SaveCopy(PictureFormat format, const wchar_t* extension);
  void ShowPopup(POINT at);
  int Ask(const std::wstring& text, UINT flags);
  void Wallpaper(int tag, bool clear);

  TImageView& view_;
  TImageHost host_;
  std::wstring last_copy_;
  bool capturing_ = false, close_pending_ = false;
};

}  // namespace tolva::imaging
