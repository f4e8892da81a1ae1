#pragma once
// TQuarnButton: a flat push button that paints its own face (one colour or a 256-band gradient),
// a one-pixel raised or sunken edge and a centred caption, and restyles itself from the shell's
// colour scheme. Like a speed button it never takes the focus; a click hands its ModalResult to
// the form it lies on (the dialog then closes unless the result is 0), then runs OnClick.
// BM_CLICK clicks it as it clicks the platform's buttons.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "plugin/quarnapi.h"
#include "win/gdi.h"
#include "win/window.h"

namespace quarnel::skin {

class SchemeNotifyWindow;

enum class GradientStyle { gsNone, gsHorizontal, gsVertical };

// Modal results as the dialogs use them.
inline constexpr int mrNone = 0, mrOk = 1, mrCancel = 2;
// Sent to the button's top-level window on a click with a non-zero ModalResult (wParam).
inline constexpr UINT kSetModalResultMessage = WM_USER + 0x3B1;

// The colour of band i (0 ... 255) of a gradient from `start` to `end`: each channel is
// start + i * (end - start) / 255, rounded as MulDiv rounds, modulo 256.
COLORREF GradientBandColor(COLORREF start, COLORREF end, int i);
// The span [first, last) of band i along `size` pixels; empty for some bands when size < 256.
void GradientBandSpan(int size, int i, int& first, int& last);
// Black text on a light face, white on a dark one: the three colour bytes add up to over 384.
COLORREF ContrastTextColor(COLORREF back);

class TQuarnButton : public win::Window {
 public:
  TQuarnButton();
  ~TQuarnButton() override;

  // Makes the button's window as a visible child of `parent` (default size 22 by 22).
  void CreateIn(HWND parent, int left, int top, int width = 22, int height = 22);

  COLORREF Color() const { return color_; }
  void SetColor(COLORREF c) { Set(color_, c); }
  COLORREF TopColor() const { return top_color_; }
  void SetTopColor(COLORREF c) { Set(top_color_, c); }
  COLORREF BottomColor() const { return bottom_color_; }
  void SetBottomColor(COLORREF c) { Set(bottom_color_, c); }
  COLORREF StartColor() const { return start_color_; }
  void SetStartColor(COLORREF c) { Set(start_color_, c); }
  COLORREF EndColor() const { return end_color_; }
  void SetEndColor(COLORREF c) { Set(end_color_, c); }
  COLORREF BorderColor() const { return border_color_; }
  void SetBorderColor(COLORREF c) { Set(border_color_, c); }
  GradientStyle Gradient() const { return gradient_; }
  void SetGradientStyle(GradientStyle g) { Set(gradient_, g); }
  bool DrawBorder() const { return draw_border_; }
  void SetDrawBorder(bool v) { Set(draw_border_, v); }
  bool Throbber() const { return throbber_; }
  void SetThrobber(bool v) { Set(throbber_, v); }
  bool AutoFontColor() const { return auto_font_color_; }
  void SetAutoFontColor(bool v) { Set(auto_font_color_, v); }
  int ModalResult() const { return modal_result_; }
  void SetModalResult(int r) { modal_result_ = r; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  const win::Font& GetFont() const { return font_; }
  void SetFont(const win::Font& f);
  COLORREF FontColor() const { return font_color_; }
  void SetFontColor(COLORREF c) { Set(font_color_, c); }

  bool Pressed() const { return pressed_; }
  bool MouseInside() const { return mouse_inside_; }

  // Takes Back, Light and Dark of the scheme (Throbber or Workarea colours) and repaints.
  void ApplyScheme(const ColorScheme& scheme);
  // Reads the scheme from the host and applies it: on the shell's broadcast, and for forms.
  void StyleFromScheme();
  // The hidden window that hears the scheme-change broadcast.
  HWND UtilityWindow() const;

  // Runs after the modal result went to the form.
  std::function<void(TQuarnButton& sender)> OnClick;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void Paint(HDC dc, const RECT& client);

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed();
  // The gradient of the button's size, made again only when its size or colours change.
  HBITMAP Gradient(HDC dc, int width, int height);
  void Click();

  COLORREF color_ = GetSysColor(COLOR_BTNFACE);
  COLORREF top_color_ = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF bottom_color_ = GetSysColor(COLOR_BTNSHADOW);
  COLORREF start_color_ = GetSysColor(COLOR_BTNFACE);
  COLORREF end_color_ = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF border_color_ = RGB(0, 0, 0);
  GradientStyle gradient_ = GradientStyle::gsNone;
  bool draw_border_ = true;
  bool throbber_ = false;
  bool auto_font_color_ = true;
  int modal_result_ = mrNone;
  std::string caption_;
  win::Font font_;
  COLORREF font_color_ = GetSysColor(COLOR_BTNTEXT);

  bool pressed_ = false;
  bool mouse_inside_ = false;

  struct GradientCache {
    win::Bitmap bitmap;
    int width = -1, height = -1;
    COLORREF start = 0, end = 0;
    GradientStyle style = GradientStyle::gsNone;
  } cache_;
  std::unique_ptr<SchemeNotifyWindow> notify_;
};

}  // namespace quarnel::skin
