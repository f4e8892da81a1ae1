#pragma once
// The settings window's "FTP Settings" and "Screen Capture" pages: their controls, what they
// load and store, and which of them are enabled.
#include <windows.h>

#include "win/gdi.h"

namespace loupex {

class Tsettingswnd;

class TCapturePages {
 public:
  // Control ids (60 and up: the other pages use less).
  enum : int {
    kSiteName = 60, kAddress, kPort, kRemoteDir, kUser, kPassword, kAnonymous, kUseProxy, kProxyAddress,
    kProxyPort, kPassive,
    kCopyLocation = 80, kCreateThumbnail, kSite, kPreset, kQuality, kQualityValue, kProgressive, kSmoothing,
    kThumbWidth, kThumbHeight, kSuffix, kGreyscale, kColour, kThumbGroup, kJpegGroup
  };

  explicit TCapturePages(Tsettingswnd& window);
  void Load();
  void Save();
  // A box of these pages was clicked: answers whether it was one of them.
  bool Clicked(int id);
  void Scrolled(HWND track);
  void UpdateEnabled();

 private:
  HWND Add(HWND page, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 0);
  HWND Item(int id) const;
  Tsettingswnd& window_;
  HWND ftp_ = nullptr, capture_ = nullptr;
  quarnel::win::Font font_{"MS Sans Serif", -11};
};

}  // namespace loupex
