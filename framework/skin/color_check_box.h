#pragma once
// TColorCheckBox: a windowed check box or radio button drawn in its owner's colours beside a
// block of text lines turned to any angle. The window is shaped to the check field and the text
// (Transparent), so the parent shows through around them.
//
// Geometry (size, shape) follows every setter at once: AutoSize resizes in the setters, never
// while painting, and painting only draws.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "skin/color_check_box_geometry.h"
#include "win/gdi.h"
#include "win/window.h"

namespace quarnel::skin {

enum class TColorCheckBoxType { iacctCheck, iacctSelect };
enum class TColorCheckBoxStyle { iaccsBitmap, iaccsStyle2 };
enum class TColorCheckBoxText3DStyle { iscct3dsSimple, iscct3dsUp, iscct3dsDown };

class TColorCheckBox : public win::Window {
 public:
  using TColorCheckBoxChangeStateProcedure = std::function<void(TColorCheckBox& ASender, bool ANewStateSelected)>;

  TColorCheckBox();
  // Makes the window as a visible child of `parent`.
  void CreateIn(HWND parent, int left, int top, int width = 80, int height = 20);

  TColorCheckBoxType ControlType() const { return control_type_; }
  void SetControlType(TColorCheckBoxType t);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  unsigned GroupIndex() const { return group_index_; }
  void SetGroupIndex(unsigned g);
  TColorCheckBoxStyle Style() const { return style_; }
  void SetStyle(TColorCheckBoxStyle s);
  HIMAGELIST ImageList() const { return image_list_; }
  void SetImageList(HIMAGELIST list);  // not owned
  // The lines joined with CR LF.
  std::string Text() const;
  void SetText(const std::string& text);
  const std::vector<std::string>& TextLines() const { return lines_; }
  void SetTextLines(const std::vector<std::string>& lines);
  int TextAngle() const { return angle_; }
  void SetTextAngle(long long tenths);
  TColorCheckBoxTextHAlign TextAlign() const { return text_align_; }
  void SetTextAlign(TColorCheckBoxTextHAlign a);
  TColorCheckBoxTextHAlign TextFieldHorizontalAlign() const { return field_h_; }
  void SetTextFieldHorizontalAlign(TColorCheckBoxTextHAlign a);
  TColorCheckBoxTextVAlign TextFieldVerticalAlign() const { return field_v_; }
  void SetTextFieldVerticalAlign(TColorCheckBoxTextVAlign a);
  int GapTextToImage() const { return gap_; }
  void SetGapTextToImage(unsigned char g);
  COLORREF CheckFieldColor1() const { return field1_; }
  void SetCheckFieldColor1(COLORREF c);
  COLORREF CheckFieldColor2() const { return field2_; }
  void SetCheckFieldColor2(COLORREF c);
  COLORREF TopColor() const { return top_; }
  void SetTopColor(COLORREF c);
  COLORREF BottomColor() const { return bottom_; }
  void SetBottomColor(COLORREF c);
  COLORREF Color() const { return color_; }
  void SetColor(COLORREF c);
  const win::Font& GetFont() const { return font_; }
  void SetFont(const win::Font& f);
  COLORREF FontColor() const { return font_color_; }
  void SetFontColor(COLORREF c);
  TColorCheckBoxText3DStyle Text3DStyle() const { return text3d_; }
  void SetText3DStyle(TColorCheckBoxText3DStyle s);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool ShowFocus() const { return show_focus_; }
  void SetShowFocus(bool v);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool v);
  bool TabStop() const { return tab_stop_; }
  void SetTabStop(bool v);
  bool Enabled() const;
  void SetEnabled(bool v);
  void SetSize(int width, int height);

  TColorCheckBoxChangeStateProcedure OnChangeState;
  std::function<void(TColorCheckBox&)> OnClick;

  // Copies what a designer would copy from another box.
  void Assign(const TColorCheckBox& other);

  // The layout as it stands: text block, rotated box, rotation origin, placement.
  struct Layout {
    SIZE block{};
    SIZE box{};
    POINT origin{};
    check_geometry::Placement place{};
    SIZE field{};
    std::vector<int> widths, heights;
  };
  Layout ComputeLayout() const;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void OnCreate() override;

 private:
  // A geometry value changed: size (AutoSize), shape, repaint.
  void GeometryChanged();
  void Repaint();
  void UpdateShape();
  void Paint(HDC dc, const RECT& client);
  void PaintField(HDC dc, POINT f, SIZE field_size);
  void UserToggle(bool take_focus);
  void ClearGroup();
  HFONT RotatedFont() const;

  TColorCheckBoxType control_type_ = TColorCheckBoxType::iacctCheck;
  bool checked_ = false;
  unsigned group_index_ = 0;
  TColorCheckBoxStyle style_ = TColorCheckBoxStyle::iaccsStyle2;
  HIMAGELIST image_list_ = nullptr;
  std::vector<std::string> lines_{"CheckText"};
  int angle_ = 0;
  TColorCheckBoxTextHAlign text_align_ = TColorCheckBoxTextHAlign::iaccthaLeft;
  TColorCheckBoxTextHAlign field_h_ = TColorCheckBoxTextHAlign::iaccthaLeft;
  TColorCheckBoxTextVAlign field_v_ = TColorCheckBoxTextVAlign::iacctvaTop;
  int gap_ = 4;
  COLORREF field1_ = RGB(128, 128, 128);
  COLORREF field2_ = RGB(192, 192, 192);
  COLORREF top_;
  COLORREF bottom_;
  COLORREF color_ = GetSysColor(COLOR_BTNFACE);
  win::Font font_{"Times New Roman", -13};
  COLORREF font_color_ = RGB(0, 0, 0);
  TColorCheckBoxText3DStyle text3d_ = TColorCheckBoxText3DStyle::iscct3dsSimple;
  bool transparent_ = true;
  bool show_focus_ = true;
  bool auto_size_ = true;
  bool tab_stop_ = true;
  bool enabled_ = true;
  mutable win::GdiObject<HFONT> rotated_;
  mutable int rotated_angle_ = -99999;
};

}  // namespace quarnel::skin
