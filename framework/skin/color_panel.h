#pragma once
// TColorPanel: a panel window with its own bevel colours, an optional one-pixel outer border and
// optional colours taken live from the shell's colour scheme. Plug-ins use it as background,
// title bar and, with mouse handlers, as a flat button.
//
// One class serves the three builds the plug-ins use; each plug-in names its variant when it
// makes a panel:
//   Full            scheme colours, the scheme-change broadcast, mouse enter and leave
//   NoNotification  as Full but deaf to the broadcast and without enter/leave; AutoUpdate is
//                   kept but does nothing
//   Basic           the platform panel's look with TopColor and BottomColor for the bevels:
//                   border-width frame in Color, caption centred without an inset; no outer
//                   border and no scheme (those setters do nothing)
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "plugin/quarnapi.h"
#include "skin/bevel.h"
#include "win/form.h"
#include "win/gdi.h"
#include "win/window.h"

namespace quarnel::skin {

class SchemeNotifyWindow;

enum class PanelVariant { Full, NoNotification, Basic };
using win::Align;

class TColorPanel : public win::Window {
 public:
  using Event = std::function<void(TColorPanel& sender)>;
  using MouseEvent = std::function<void(TColorPanel& sender, int x, int y)>;

  explicit TColorPanel(PanelVariant variant = PanelVariant::Full);
  ~TColorPanel() override;

  // Makes the panel's window as a visible child of `parent`.
  void CreateIn(HWND parent, int left, int top, int width, int height);
  PanelVariant Variant() const { return variant_; }

  // The platform panel's own properties.
  COLORREF Color() const { return color_; }
  void SetColor(COLORREF c);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  const win::Font& GetFont() const { return font_; }
  void SetFont(const win::Font& f);
  COLORREF FontColor() const { return font_color_; }
  void SetFontColor(COLORREF c);
  Bevel BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(Bevel b);
  Bevel BevelInner() const { return bevel_inner_; }
  void SetBevelInner(Bevel b);
  int BevelWidth() const { return bevel_width_; }
  void SetBevelWidth(int w);
  // Only the Basic variant draws the border-width frame.
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int w);
  bool RightToLeft() const { return right_to_left_; }
  void SetRightToLeft(bool v);

  // The skinned panel's properties.
  COLORREF TopColor() const { return top_color_; }
  void SetTopColor(COLORREF c);
  COLORREF BottomColor() const { return bottom_color_; }
  void SetBottomColor(COLORREF c);
  Align Alignment() const { return alignment_; }
  void SetAlignment(Align a);
  bool OuterBorder() const { return outer_border_; }
  void SetOuterBorder(bool v);
  COLORREF OuterBColor() const { return outer_bcolor_; }
  void SetOuterBColor(COLORREF c);
  bool QuarnColors() const { return quarn_colors_; }
  void SetQuarnColors(bool v);
  bool AutoUpdate() const { return auto_update_; }
  void SetAutoUpdate(bool v);
  bool IsThrobber() const { return is_throbber_; }
  void SetIsThrobber(bool v);

  Event OnMouseEnter, OnMouseLeave;  // Full variant only
  Event OnClick;
  MouseEvent OnMouseDown, OnMouseUp;  // left button, client coordinates

  // The panel's own copy of the scheme, as last loaded.
  const ColorScheme& Scheme() const { return scheme_; }
  // The hidden window that hears the scheme-change broadcast (Full variant only).
  HWND UtilityWindow() const;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  virtual void Paint(HDC dc, const RECT& client);

 private:
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  void Changed();
  void LoadScheme();
  void ApplyColorScheme();
  void SchemeChanged();
  void PaintSkinned(HDC dc, RECT r);
  void PaintBasic(HDC dc, RECT r);
  void DrawCaption(HDC dc, RECT r, int inset);

  PanelVariant variant_;
  COLORREF color_ = GetSysColor(COLOR_BTNFACE);
  std::string caption_;
  win::Font font_;
  COLORREF font_color_ = GetSysColor(COLOR_WINDOWTEXT);
  Bevel bevel_outer_ = Bevel::Raised;
  Bevel bevel_inner_ = Bevel::None;
  int bevel_width_ = 1;
  int border_width_ = 0;
  bool right_to_left_ = false;

  COLORREF top_color_ = RGB(0, 0, 0);
  COLORREF bottom_color_ = RGB(0, 0, 0);
  Align alignment_;
  bool outer_border_ = false;
  COLORREF outer_bcolor_ = RGB(0, 0, 0);
  bool quarn_colors_ = false;
  bool auto_update_ = false;
  bool is_throbber_ = false;

  ColorScheme scheme_{};
  std::unique_ptr<SchemeNotifyWindow> notify_;
  bool mouse_inside_ = false;
};

}  // namespace quarnel::skin
