#pragma once
// "Loupex Settings": four pages (General, FTP Settings, Screen Capture, Hotkeys), Ok and Cancel.
// The capture side fills its two pages through AddToPage and the Load/Save hooks.
#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/form.h"
#include "win/gdi.h"
#include "win/window.h"

namespace loupex {

class TCapturePages;

// One page of the page control: a child window over the control's display area that holds the
// page's controls and hands their notifications to the settings window.
class TTabSheet : public quarnel::win::Window {
 public:
  void CreateIn(HWND parent, const RECT& area);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

class Tsettingswnd : public quarnel::win::Form {
 public:
  Tsettingswnd();
  ~Tsettingswnd() override;

  enum Page { kGeneral, kFtp, kCapture, kHotkeys, kPageCount };
  // Control ids, for the dialog-style look-ups of tests and accessibility tools.
  enum : int {
    kPages = 10, kZoomSize, kZoomSizeValue, kZoomTrans, kZoomTransValue, kShowCapCol, kShowColRefs, kFlatControls,
    kHotKeyBox0 = 30,   // five check boxes, HK1 ... HK5
    kHotKeyEdit0 = 40,  // five recording edits
    kAutoUpload = 50, kAutoName,
    kOk = IDOK, kCancel = IDCANCEL
  };

  HWND PageControl1 = nullptr;
  HWND tbZoomSize = nullptr, lblZoomSize = nullptr, tbZoomTrans = nullptr, lblZoomTrans = nullptr;
  HWND cbShowCapCol = nullptr, cbShowColRefs = nullptr, cbFlatControls = nullptr;
  std::array<HWND, 5> cbHotKey{}, edHotKey{};
  HWND cbAutoUpload = nullptr, cbAutoName = nullptr;
  HWND btnOk = nullptr, btnCancel = nullptr;

  // The window that holds a page's controls: the capture side creates its controls in it.
  HWND PageWindow(Page page) const { return pages_[page].hwnd(); }
  std::function<void()> LoadCapturePages, SaveCapturePages;
  void ShowPage(int page);
  int CurrentPage() const;

  void btnOkClick();

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND Control(Page page, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 0);
  void UpdateEnabled();
  void FollowThumb(HWND track, HWND value);

  std::array<TTabSheet, kPageCount> pages_;
  std::unique_ptr<TCapturePages> capture_pages_;
  POINT origin_{};  // the pages' top-left corner in this window
  quarnel::win::Font font_{"MS Sans Serif", -11};
};

}  // namespace loupex
