/*
 * Builds the detailed forecast window from three colour panels and a read-only edit control. It
 * recolours them from the bar's scheme on every show and after the close button is released, and
 * it moves text in and out of the edit control as Windows-1252.
 */
#include "DetailWnd.h"

#include <stdexcept>

#include "MainWnd.h"
#include "string_table.h"

namespace skycast {

TDetailWnd::TDetailWnd() {
  quarnel::win::WindowSpec spec;
  spec.class_name = L"TSkycastDetailWnd";
  spec.caption = L"Detailed Forecast";
  spec.style = WS_POPUP | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  spec.width = 255;
  spec.height = 317;
  // Centred on the primary screen: on 1920 by 1080 the window sits at 832, 381.
  spec.x = (GetSystemMetrics(SM_CXSCREEN) - spec.width) / 2;
  spec.y = (GetSystemMetrics(SM_CYSCREEN) - spec.height) / 2;
  Create(spec);
  if (!hwnd()) throw std::runtime_error("detail window not created");
  SetHideOnClose(true);
  pnlTitle.CreateIn(hwnd(), 0, 0, 17, 317);
  pnlClose.CreateIn(pnlTitle.hwnd(), 3, 4, 10, 10);
  // The title strip takes the left 17 pixels, and the work panel takes the other 238 of the
  // 255-pixel width.
  pnlWork.CreateIn(hwnd(), 17, 0, 238, 317);
  Memo1 = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                          6, 6, 226, 305, pnlWork.hwnd(), reinterpret_cast<HMENU>(INT_PTR(kMemoId)), nullptr, nullptr);
  SendMessageW(Memo1, WM_SETFONT, reinterpret_cast<WPARAM>(font_.handle()), FALSE);
  // Pressing swaps the close button's edge and face colours so it looks pushed in; ResetClose
  // swaps them back.
  pnlClose.OnMouseDown = [this](quarnel::skin::TColorPanel&, int, int) {
    const ColorScheme& s = BarScheme();
    pnlClose.SetTopColor(s.ThrobberLight);
    pnlClose.SetBottomColor(s.ThrobberLight);
    pnlClose.SetColor(s.ThrobberDark);
  };
  pnlClose.OnMouseUp = [this](quarnel::skin::TColorPanel&, int, int) {
    ResetClose();
    Hide();
    ApplyColors();
  };
  // Dragging the title moves the window with the left button only; dragging the work panel moves
  // it with any button.
  drag_title_ = std::make_unique<quarnel::fx::TitleDrag>(pnlTitle.hwnd(), hwnd(), quarnel::fx::DragButtons::LeftOnly);
  drag_work_ = std::make_unique<quarnel::fx::TitleDrag>(pnlWork.hwnd(), hwnd(), quarnel::fx::DragButtons::Any);
  ApplyColors();
}

TDetailWnd::~TDetailWnd() {
  drag_title_.reset();
  drag_work_.reset();
}

void TDetailWnd::ResetClose() {
  const ColorScheme& s = BarScheme();
  pnlClose.SetTopColor(s.ThrobberDark);
  pnlClose.SetBottomColor(s.ThrobberDark);
  pnlClose.SetColor(s.ThrobberLight);
}

void TDetailWnd::ApplyColors() {
  const ColorScheme& s = BarScheme();
  pnlTitle.SetColor(s.ThrobberBack);
  pnlTitle.SetTopColor(s.ThrobberLight);
  pnlTitle.SetBottomColor(s.ThrobberDark);
  pnlWork.SetColor(s.WorkareaBack);
  pnlWork.SetTopColor(s.WorkareaLight);
  pnlWork.SetBottomColor(s.WorkareaDark);
  ResetClose();
}

void TDetailWnd::FormShow() { ApplyColors(); }

void TDetailWnd::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last one too, ends in CR LF, which a multi-line edit control needs in order to
  // break lines.
  for (const std::string& l : lines) text += l + "\r\n";
  SetWindowTextW(Memo1, WideFrom1252(text).c_str());
}

std::string TDetailWnd::MemoText() const {
  // The extra character is for the terminator; the resize then trims the buffer to what was
  // copied.
  std::wstring buf(std::size_t(GetWindowTextLengthW(Memo1)) + 1, L'\0');
  GetWindowTextW(Memo1, buf.data(), int(buf.size()));
  buf.resize(wcslen(buf.c_str()));
  return Narrow1252(buf);
}

}  // namespace skycast
