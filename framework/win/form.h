#pragma once
// A form: a window with a background colour, windowless graphic controls painted in order (so
// shadow labels lie behind front labels), an optional pop-up menu and a show handler.
#include <windows.h>

#include <string>
#include <vector>

#include "win/gdi.h"
#include "win/menu.h"
#include "win/window.h"

namespace quarnel::win {

class Form;

// A control without a window of its own; its form paints it.
class GraphicControl {
 public:
  virtual ~GraphicControl() = default;
  RECT bounds{};
  bool IsVisible() const { return visible_; }
  void SetVisible(bool v);
  void Invalidate();
  virtual void Paint(HDC dc) = 0;

 protected:
  friend class Form;
  Form* form_ = nullptr;
  bool visible_ = true;
};

enum class Align { Left, Right, Center };

// A label: a caption in a font and colour, drawn at the top of its bounds and clipped to them.
class Label : public GraphicControl {
 public:
  Label() = default;
  Label(RECT r, std::string caption, Font font, COLORREF color, Align align = Align::Left);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& text);
  COLORREF FontColor() const { return color_; }
  void SetFontColor(COLORREF c);
  void SetFont(const Font& f);
  const Font& GetFont() const { return font_; }
  Align alignment = Align::Left;
  bool transparent = true;
  COLORREF back_color = RGB(255, 255, 255);
  bool show_accel_char = true;
  void Paint(HDC dc) override;

 private:
  std::string caption_;
  Font font_;
  COLORREF color_ = 0;
};

class Form : public Window {
 public:
  COLORREF Color() const { return color_; }
  void SetColor(COLORREF c);
  // Graphic controls are painted in the order they were added.
  void AddGraphic(GraphicControl* g);
  void SetPopupMenu(PopupMenu* m) { popup_ = m; }
  PopupMenu* GetPopupMenu() const { return popup_; }
  // Repaints one area when the loop gets to it.
  void InvalidateArea(const RECT& r) { InvalidateRect(hwnd(), &r, FALSE); }
  // Closing (the caption's close box, Alt+F4, WM_CLOSE) only hides the form: settings and
  // about windows live until their plug-in is closed.
  void SetHideOnClose(bool on) { hide_on_close_ = on; }
  // A form that is a window of its own (not a child) gets the dialog keys (win/dialog_keys.h):
  // Tab, Enter, Escape and mnemonics work although the host's loop is not ours. Forms that
  // take every key themselves turn it off before they are created.
  void SetDialogKeys(bool on) { dialog_keys_ = on; }

 protected:
  // Runs each time the form becomes visible through a show call.
  virtual void FormShow() {}
  // Paints the background and the graphic controls; forms add their own drawing after this.
  virtual void PaintContent(HDC dc, const RECT& client);
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  bool UsesDialogKeys() const override { return dialog_keys_; }

 private:
  COLORREF color_ = GetSysColor(COLOR_BTNFACE);
  std::vector<GraphicControl*> graphics_;
  PopupMenu* popup_ = nullptr;
  bool hide_on_close_ = false;
  bool dialog_keys_ = true;
  HWND last_focus_ = nullptr;  // the control that had the focus when the form was last left
};

}  // namespace quarnel::win
