/*
 * Stores an owner pointer as a window property on a control and passes that control's WM_NOTIFY or
 * WM_COMMAND to it, finding the sender in NMHDR or in lParam.
 */
#include "shell/NotifyTarget.h"

namespace tolva {
namespace {
constexpr wchar_t kProp[] = L"TolvaNotifyTarget";
}

void AttachTarget(HWND control, TNotifyTarget* target) { SetPropW(control, kProp, target); }
void DetachTarget(HWND control) { RemovePropW(control, kProp); }

bool RouteToTarget(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  HWND from = nullptr;
  if (msg == WM_NOTIFY) from = reinterpret_cast<NMHDR*>(lp)->hwndFrom;
  else if (msg == WM_COMMAND) from = reinterpret_cast<HWND>(lp);
  if (!from) return false;
  auto* target = static_cast<TNotifyTarget*>(GetPropW(from, kProp));
  if (!target) return false;
  result = 0;
  if (msg == WM_NOTIFY) return target->OnNotify(reinterpret_cast<NMHDR*>(lp), result);
  // Commands pass only the notification code, the high word of wParam.
  return target->OnCommand(HIWORD(wp));
}

}  // namespace tolva
