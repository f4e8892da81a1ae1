#pragma once
// One C++ object per HWND: the object pointer lives in the window class's extra bytes, so
// GWLP_USERDATA stays free for the shell's window marker.
#include <windows.h>

namespace tolva {

class TWindow {
 public:
  TWindow() = default;
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  HWND Handle() const { return hwnd_; }
  // The object behind a window of one of our classes, or null.
  static TWindow* FromHandle(HWND hwnd);

 protected:
  // Registers `cls` on first use; every class carries room for the object pointer.
  static void RegisterOnce(const wchar_t* cls, UINT style, HBRUSH background);
  HWND Create(const wchar_t* cls, DWORD ex_style, DWORD style, const wchar_t* title, int x, int y,
              int w, int h, HWND parent, UINT_PTR id);
  virtual LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
  // Called after the window is gone; the object may then release what it holds.
  virtual void Destroyed() {}

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
};

// Font every control of the explorer uses ("MS Sans Serif", 8 points at 96 dpi).
HFONT UiFont();
void SetUiFont(HWND control);
int TextWidth(HWND reference, const wchar_t* text);

}  // namespace tolva
