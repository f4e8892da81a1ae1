#pragma once
// "BigZoom": the floating magnifier window. A title strip to drag it by, a column of eight
// buttons, the big view (or the logo, or the last capture) and a time-stamped history box that
// is also written to "console.log" beside the host program.
#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "ImageView.h"
#include "fx/dib.h"
#include "loupex_logic.h"
#include "win/form.h"
#include "win/menu.h"

namespace loupex {

class TfrmZoom : public quarnel::win::Form {
 public:
  TfrmZoom();
  ~TfrmZoom() override;

  // Buttons by tag.
  enum Tag { kZoomIn, kZoomOut, kRegion, kFullscreen, kColourPicker, kSave, kUpload, kCopy, kButtonCount };
  static const char* const kButtonCaptions[kButtonCount];

  TImageView zoomview;
  HWND histbox = nullptr;
  quarnel::win::PopupMenu zoommenu;
  // The capture side's buttons (Region, Fullscreen, Save, Upload, Copy) and the FTP client's
  // latest status text, which every history line also sends to the debug log.
  std::array<std::function<void()>, kButtonCount> OnButton;
  std::function<std::string()> FtpStatus;
  // The last capture (`capt`); shown in place of the view while capt_shown.
  quarnel::fx::DibBitmap capt;

  // mode 0: a stamped line in the history and in console.log; mode 1: the title text.
  void LogLine(const std::string& text, int mode);
  void SetAlpha(int alpha);
  // Sizes the inner panel, lays the parts out and stores "Width" and "Height".
  void SetPanelSize(Size panel);
  Size PanelSize() const { return panel_; }
  // The tile's tick: point the view at the pointer, and hide it while the pointer is over this
  // window.
  void FollowPointer(POINT pt, bool repaint);
  const std::string& Status() const { return status_; }
  void SetStatus(const std::string& text);
  // While set, the title keeps the upload's server replies instead of following the pointer.
  bool HoldStatus = false;
  void ShowView(bool v);
  bool ViewShown() const { return zoomview.Visible(); }
  void ShowCapture(bool v);
  // Shows a new capture in place of the view: stretched to the view, or at 1:1 and centred when
  // `fit_small` and it is smaller than the view both ways.
  void SetCapture(quarnel::fx::DibBitmap picture, bool fit_small);
  // The size of the area the capture is shown in.
  SIZE CaptureArea() const;
  bool CaptureShown() const { return capt_shown_; }
  // Sets the big and the tile view to one zoom.
  void SetZoomBoth(int zoom);
  void ZoomInClick();
  void ZoomOutClick();
  // A right press on the title: close this and the picker, drop the capture.
  void CloseByTitle();
  // Where a part lies in client coordinates (for the keyboard-less and the tests).
  RECT ButtonRect(int tag) const;
  RECT TitleRect() const;

  static std::string ConsoleLogPath();

 protected:
  void FormShow() override;
  void PaintContent(HDC dc, const RECT& client) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  RECT PanelToClient(const Rect& r) const;
  void LayOut(Size panel);
  void ApplyColours();
  void ButtonPress(int tag, UINT msg);
  void PresetClick(int zoom);
  void AppendHistory(const std::string& line);
  void OnTitleMoved();
  int HitButton(POINT p) const;

  Size panel_{200, 200};
  BigLayout layout_ = LayBigWindow({200, 200});
  std::string status_ = "loupex";
  bool capt_shown_ = false;
  bool capt_stretch_ = true;
  int pressed_ = -1;
  quarnel::win::Font button_font_{"Small Fonts", -9};
  quarnel::win::Font status_font_{"Tahoma", -9, true};
  quarnel::win::Font history_font_{"Small Fonts", -9};
  quarnel::win::Brush history_brush_;
  COLORREF history_back_ = RGB(255, 255, 255);
};

}  // namespace loupex
