/*
 * Ties each window of these classes to one TWindow object and routes its messages to that object's
 * HandleMessage. RegisterOnce gives every class one pointer-sized extra slot, and Create passes
 * the object as the creation parameter. Proc stores it in the slot on WM_NCCREATE and clears it
 * after WM_NCDESTROY, then calls Destroyed. FromHandle reads the slot back only for classes whose
 * procedure is Proc.
 */
#include "Window.h"

namespace tolva {

TWindow::~TWindow() {
  if (hwnd_ && IsWindow(hwnd_)) {
    // Clearing the slot first sends the messages DestroyWindow raises to DefWindowProc rather than
    // to an object being torn down, so Destroyed is not called from here.
    SetWindowLongPtrW(hwnd_, 0, 0);
    DestroyWindow(hwnd_);
  }
}

TWindow* TWindow::FromHandle(HWND hwnd) {
  wchar_t cls[64];
  if (!hwnd || !GetClassNameW(hwnd, cls, 64)) return nullptr;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // Only classes using Proc keep the object pointer in slot 0; any other window's extra bytes mean
  // something else, so those give null.
  if (!GetClassInfoExW(GetModuleHandleW(nullptr), cls, &wc) || wc.lpfnWndProc != &TWindow::Proc)
    return nullptr;
  return reinterpret_cast<TWindow*>(GetWindowLongPtrW(hwnd, 0));
}

void TWindow::RegisterOnce(const wchar_t* cls, UINT style, HBRUSH background) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  HINSTANCE inst = GetModuleHandleW(nullptr);
  // Already registered: the first registration's style and brush stay.
  if (GetClassInfoExW(inst, cls, &wc)) return;
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = &TWindow::Proc;
  // The slot at offset 0 that Proc and FromHandle read.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  wc.hbrBackground = background;
  wc.lpszClassName = cls;
  wc.hIcon = LoadIconW(inst, L"MAINICON");
  RegisterClassExW(&wc);
}

HWND TWindow::Create(const wchar_t* cls, DWORD ex_style, DWORD style, const wchar_t* title, int x,
                     int y, int w, int h, HWND parent, UINT_PTR id) {
  // this travels as lpCreateParams, which Proc picks up on WM_NCCREATE.
  return CreateWindowExW(ex_style, cls, title, style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(id), GetModuleHandleW(nullptr), this);
}

LRESULT TWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

LRESULT CALLBACK TWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = reinterpret_cast<TWindow*>(GetWindowLongPtrW(hwnd, 0));
  if (msg == WM_NCCREATE) {
    self = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(self));
    self->hwnd_ = hwnd;
  }
  // Messages before WM_NCCREATE, or after the slot is cleared, find no object and get default
  // handling.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    // The object still sees WM_NCDESTROY with its handle set; it is detached before Destroyed, so
    // nothing reaches it through the slot afterwards.
    LRESULT r = self->HandleMessage(msg, wp, lp);
    SetWindowLongPtrW(hwnd, 0, 0);
    self->hwnd_ = nullptr;
    self->Destroyed();
    return r;
  }
  return self->HandleMessage(msg, wp, lp);
}

HFONT UiFont() {
  // Created on the first call and shared by every caller; a negative height asks for that
  // character height rather than cell height.
  static HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, L"MS Sans Serif");
  return font;
}

void SetUiFont(HWND control) { SendMessageW(control, WM_SETFONT, WPARAM(UiFont()), FALSE); }

int TextWidth(HWND reference, const wchar_t* text) {
  HDC dc = GetDC(reference);
  // Measured with the UI font selected, so widths match controls set through SetUiFont; the old
  // object goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, UiFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  ReleaseDC(reference, dc);
  return size.cx;
}

}  // namespace tolva
