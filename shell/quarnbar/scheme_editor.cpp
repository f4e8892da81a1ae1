#include "scheme_editor.h"

#include <commdlg.h>

#include "core/color_text.h"

namespace quarnel::bar {
namespace {

UINT_PTR CALLBACK TitleHook(HWND dialog, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    const auto* cc = reinterpret_cast<const CHOOSECOLORA*>(lp);
    SetWindowTextA(dialog, reinterpret_cast<const char*>(cc->lCustData));
  }
  return 0;
}

BOOL CALLBACK PostSchemeChanged(HWND window, LPARAM) {
  PostMessageA(window, kSchemeChangedMessage, 0, 0);
  return TRUE;
}

}  // namespace

void StoreColorScheme(const ColorScheme& scheme) {
  for (const SchemeKey& k : kSchemeKeys)
    SaveSettingA(kSchemeModule, k.key, ColorToLiteral(scheme.*k.field).c_str());
  // Every top-level window, one by one: a broadcast handle would not carry a message from this
  // range, which the system keeps for a window class's own use.
  EnumWindows(PostSchemeChanged, 0);
}

bool PickColorScheme(HWND owner, ColorScheme& scheme) {
  ColorScheme picked = scheme;
  COLORREF custom[16] = {};
  int i = 0;
  for (const SchemeKey& k : kSchemeKeys) custom[i++] = scheme.*k.field;
  for (const SchemeKey& k : kSchemeKeys) {
    CHOOSECOLORA cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = picked.*k.field;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;
    cc.lpfnHook = TitleHook;
    cc.lCustData = reinterpret_cast<LPARAM>(k.title);
    if (!ChooseColorA(&cc)) return false;
    picked.*k.field = cc.rgbResult & 0x00FFFFFFu;
  }
  scheme = picked;
  return true;
}

}  // namespace quarnel::bar
