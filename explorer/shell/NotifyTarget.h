#pragma once
// Controls report to their parent; the objects that own them want the reports. A window
// property on the control names its owner, and every container routes reports through it.
#include <windows.h>

namespace tolva {

class TNotifyTarget {
 public:
  virtual ~TNotifyTarget() = default;
  // WM_NOTIFY from the control; answer true when handled, with the result in `result`.
  virtual bool OnNotify(NMHDR* /*hdr*/, LRESULT& /*result*/) { return false; }
  // WM_COMMAND from the control.
  virtual bool OnCommand(WORD /*code*/) { return false; }
};

void AttachTarget(HWND control, TNotifyTarget* target);
void DetachTarget(HWND control);
// Hands WM_NOTIFY / WM_COMMAND to the sending control's owner; false when it has none or it
// did not handle the message.
bool RouteToTarget(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

}  // namespace tolva
