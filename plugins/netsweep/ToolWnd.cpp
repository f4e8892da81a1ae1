/*
 * Gives the tool windows their shared frame. The constructor builds a borderless topmost popup
 * with a dragging title panel and a Close button. FormShow centres the window once and reloads the
 * colour scheme on every show. Closing, by the button or by WM_CLOSE, hides the window and raises
 * its tool button in the browse window.
 */
#include "ToolWnd.h"

#include "exports.h"

namespace netsweep {

TToolWnd::TToolWnd(const char* class_name, const std::string& caption, const std::string& title, int width,
                   int height, TtableWnd::Tool tool)
    : tool_(tool) {
  quarnel::win::WindowSpec spec;
  spec.class_name = class_name;
  spec.caption = caption;
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.width = width;
  spec.height = height;
  Create(spec);
  // The title, the drag and the button below all attach to this handle, so construction stops here
  // when there is none.
  if (!hwnd()) throw std::runtime_error("window not created");
  SetHideOnClose(true);
  MakeTitle(TitlePanel, hwnd(), width, title);
  drag_ = std::make_unique<quarnel::fx::TitleDrag>(TitlePanel.hwnd(), hwnd());
  // The button ends 6 pixels in from the right and bottom edges: for a width of 300 it spans x 234
  // to 294, and it spans y height-28 to height-6.
  MakeButton(btn_close, hwnd(), width - 66, height - 28, 60, 22, "Close");
  btn_close.OnClick = [this](TColorPanel&) { btn_closeClick(); };
}

void TToolWnd::AddCaption(quarnel::win::Label& label, RECT r, const std::string& text) {
  label = quarnel::win::Label(r, text, quarnel::win::Font("Tahoma", -11, true), RGB(0, 0, 0));
  label.transparent = false;
  AddGraphic(&label);
  // The label is kept by address, so it must live as long as this window; FormShow recolours it
  // through this pointer.
  captions_.push_back(&label);
}

void TToolWnd::FormShow() {
  // Centring happens on the first show only, so a window the user dragged keeps its place later.
  // Example: a 300-wide window on a 1920-wide screen goes to x 810.
  if (!placed_) {
    placed_ = true;
    RECT r;
    GetWindowRect(hwnd(), &r);
    SetWindowPos(hwnd(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  LoadColorScheme(&scheme);
  SetColor(scheme.WorkareaBack);
  // Captions are recoloured on each show, so a changed scheme reaches them as well.
  for (quarnel::win::Label* l : captions_) l->back_color = scheme.ThrobberBack;
  Invalidate();
}

void TToolWnd::btn_closeClick() {
  // When the browse window reference yields nothing, the window is only hidden.
  if (TtableWnd* t = tableWnd.get()) t->RaiseToolButton(tool_);
  Hide();
}

LRESULT TToolWnd::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // Edit, list and static system controls get the light work-area colour as their text
      // background, and the brush comes from light_brush.
      SetBkColor(reinterpret_cast<HDC>(wp), scheme.WorkareaLight);
      return reinterpret_cast<LRESULT>(light_brush.Get(scheme.WorkareaLight));
    case WM_CLOSE:
      // The system close takes the same path as the Close button and returns 0, so Form's own
      // handling of WM_CLOSE never runs.
      btn_closeClick();
      return 0;
  }
  return Form::HandleMessage(msg, wp, lp);
}

}  // namespace netsweep
