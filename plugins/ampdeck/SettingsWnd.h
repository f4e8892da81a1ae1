#pragma once
// "ampdeck Settings": the "Options" page (title width, the player's path, minimising it, the
// scroll speed) and the "Hotkeys" page with its Basic, Toggles and Advanced pages and the
// playlist key. "Ok" stores everything and applies it to the bar window.
#include <windows.h>

#include <array>
#include <vector>

#include "win/form.h"
#include "win/gdi.h"

namespace ampdeck {

class TSettingsWnd : public quarnel::win::Form {
 public:
  TSettingsWnd();
  ~TSettingsWnd() override;
  enum : int {
    kPages = 10, kInnerPages, kWidth, kWidthValue, kDisableTrackTitle, kFile, kBrowse, kMinimise, kSpeed, kSpeedValue,
    kHotKeyEdit0 = 40,  // twenty recording edits, in the order of the hot-key settings
  };

  HWND PageControl1 = nullptr, PageControl2 = nullptr;
  HWND tbWidth = nullptr, lblWidth = nullptr, cbDisableTrackTitle = nullptr, edFile = nullptr, btnBrowse = nullptr;
  HWND cbMinimise = nullptr, tbSpeed = nullptr, lblSpeed = nullptr;
  std::array<HWND, 20> edHotKey{};
  HWND btnOk = nullptr, btnCancel = nullptr;

  void ShowPage(int page);
  void ShowInnerPage(int page);
  void btnOkClick();

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND Control(std::vector<HWND>* page, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
               int id = 0);
  void FollowTracks();
  void DisableTrackTitleClick();
  void BrowseClick();

  std::vector<HWND> options_, hotkeys_;
  std::array<std::vector<HWND>, 3> inner_;
  quarnel::win::Font font_{"MS Sans Serif", -11};
};

}  // namespace ampdeck
