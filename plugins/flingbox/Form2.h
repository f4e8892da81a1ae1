#pragma once
// The settings dialog: borderless, on top of all, centred, with a caption strip on the left
// that moves it when dragged and holds a small close button; edits for the server and the
// account, two check boxes, the ASCII types memo, "OK" and "Cancel".
#include <windows.h>

#include <memory>

#include "fling_settings.h"
#include "fx/drag.h"
#include "plugin/quarnapi.h"
#include "skin/color_panel.h"
#include "skin/quarn_button.h"
#include "win/form.h"

namespace flingbox {

class TForm2 : public quarnel::win::Form {
 public:
  // Control ids, for keyboard handling and for tools that drive the dialog.
  enum : int { kHost = 101, kPort, kUser, kPassword, kHostDir, kLowercase, kPassive, kAscii, kClose = 120,
               kOk = IDOK, kCancel = IDCANCEL };

  explicit TForm2(HWND owner);
  ~TForm2() override;

  void Fill(const Settings& s);
  // The values as typed: the directory gains its "/", a port that is no number becomes 21.
  Settings Read(const Settings& base) const;
  // Shows the dialog and runs its own message loop until a button gives a modal result.
  int ShowModal();

  HWND edHost = nullptr, edPort = nullptr, edUser = nullptr, edPassword = nullptr, edHostDir = nullptr;
  HWND cbLowercase = nullptr, cbPassive = nullptr, mmAscii = nullptr;
  quarnel::skin::TColorPanel pnCaption{quarnel::skin::PanelVariant::NoNotification};
  quarnel::skin::TQuarnButton btnClose, btnOk, btnCancel;

 protected:
  void FormShow() override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND Control(const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id);
  std::wstring Text(HWND control) const;
  void ApplyColors();
  LRESULT ColorControl(HDC dc);

  HWND owner_;
  ColorScheme scheme_{};
  COLORREF text_color_ = RGB(0, 0, 0);
  quarnel::win::Brush back_brush_;
  quarnel::win::Font font_{"Tahoma", -11};
  std::unique_ptr<quarnel::fx::TitleDrag> drag_;
  int modal_result_ = 0;
};

}  // namespace flingbox
