#pragma once
// Dialog keys for windows that live in a message loop we do not own.
//
// The plug-ins' settings, about and table windows run inside the bar's loop, which never calls
// IsDialogMessage for them. While such a window exists, a message hook on its thread sees each
// key message as the loop takes it and gives it the dialog meaning a user expects: Tab and
// Shift+Tab move between controls, the arrows move within a radio group, Enter presses the
// focused push button or else the default one (IDOK), Escape presses Cancel or else closes a
// window that has an OK (an about window), and Alt+letter reaches the control with that mnemonic. A handled message becomes
// WM_NULL, so the loop's own TranslateMessage and DispatchMessage pass it by. Keys a control
// asks for (WM_GETDLGCODE), keys with no control focused, and windows disabled under a modal
// box are left alone.
#include <windows.h>

namespace quarnel::win {

// Top-level windows of this module on the calling thread; the hook is in place while at least
// one is registered. Unregistering a window that is not registered does nothing.
void RegisterDialogKeys(HWND top);
void UnregisterDialogKeys(HWND top);

// The dialog meaning of one key message for `top`, carried out; answers whether it was used.
// What the hook calls.
bool HandleDialogKey(HWND top, const MSG& msg);

}  // namespace quarnel::win
