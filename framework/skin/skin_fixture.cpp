/*
 * Helpers the skin tests share. HostForm is a visible top-level window to put controls on.
 * StoreScheme writes a scheme's six colours to the ColorScheme settings, and AnnounceSchemeChange
 * sends the change message to every top-level window. SchemeA and SchemeB are two fixed, different
 * schemes, and InkBox and InkCount scan a window's pixels for everything that differs from a
 * background colour.
 */
#include "skin_fixture.h"

#include <string>

#include "core/color_text.h"
#include "testing/pixels.h"

namespace quarnel::skin::test {

HostForm::HostForm(int width, int height, COLORREF color) {
  win::WindowSpec spec;
  spec.class_name = "QuarnelSkinTestHost";
  // WS_CLIPCHILDREN keeps the host's own painting off its child buttons. Visible, and painted at
  // once by UpdateWindow, so its pixels can be read back.
  spec.style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  spec.ex_style = WS_EX_TOOLWINDOW;
  spec.x = 0, spec.y = 0, spec.width = width, spec.height = height;
  Create(spec);
  SetColor(color);
  UpdateWindow(hwnd());
}

void StoreScheme(const ColorScheme& s) {
  // The two arrays are matched by index: each member pointer's value is saved under the key at the
  // same position.
  const std::uint32_t ColorScheme::*fields[] = {&ColorScheme::ThrobberBack, &ColorScheme::ThrobberDark,
                                                &ColorScheme::ThrobberLight, &ColorScheme::WorkareaBack,
                                                &ColorScheme::WorkareaDark, &ColorScheme::WorkareaLight};
  const char* keys[] = {"ThrobberBack", "ThrobberDark", "ThrobberLight", "WorkareaBack", "WorkareaDark", "WorkareaLight"};
  for (int i = 0; i < 6; ++i) SaveSettingA("ColorScheme", keys[i], ColorToLiteral(s.*fields[i]).c_str());
}

namespace {
BOOL CALLBACK Announce(HWND h, LPARAM how) {
  // Post returns at once, so the receiver handles the message during a later pump. Send waits, but
  // SMTO_ABORTIFHUNG and the 2000 ms limit keep a hung window from stalling the test.
  if (Delivery(how) == Delivery::Post) {
    PostMessageA(h, kSchemeChangedMessage, 0, 0);
  } else {
    DWORD_PTR result;
    SendMessageTimeoutA(h, kSchemeChangedMessage, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
  }
  // TRUE keeps EnumWindows going, so every top-level window gets the message.
  return TRUE;
}
}  // namespace

void AnnounceSchemeChange(Delivery how) { EnumWindows(Announce, LPARAM(how)); }

ColorScheme SchemeA() {
  return {RGB(200, 40, 40), RGB(100, 20, 20), RGB(250, 150, 150), RGB(40, 160, 40), RGB(20, 80, 20), RGB(150, 250, 150)};
}

ColorScheme SchemeB() {
  return {RGB(40, 40, 200), RGB(20, 20, 100), RGB(150, 150, 250), RGB(160, 160, 40), RGB(80, 80, 20), RGB(250, 250, 150)};
}

RECT InkBox(HWND window, RECT area, COLORREF background) {
  testing::WindowPixels px(window);
  // The box starts inside out, so the first ink pixel sets every side. If no pixel differs, left
  // stays at or past right, and an empty RECT is returned.
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (px.At(x, y) != background) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  if (box.left >= box.right) return RECT{};
  return box;
}

int InkCount(HWND window, RECT area, COLORREF background) {
  testing::WindowPixels px(window);
  int n = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) n += px.At(x, y) != background;
  return n;
}

}  // namespace quarnel::skin::test
