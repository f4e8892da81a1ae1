#pragma once
#include <windows.h>

namespace quarnel::testing {

// A stand-in for one slot of the bar: a real, visible top-level window of the bar's height that
// a plug-in can be parented into. Destroyed with the object.
class FakeSlot {
 public:
  explicit FakeSlot(int x = 0, int y = 0, int width = 400, int height = 29);
  ~FakeSlot();
  FakeSlot(const FakeSlot&) = delete;
  FakeSlot& operator=(const FakeSlot&) = delete;
  HWND hwnd() const { return hwnd_; }
  // The first child window (the plug-in's main window once it is embedded).
  HWND child() const { return GetWindow(hwnd_, GW_CHILD); }

 private:
  HWND hwnd_;
};

}  // namespace quarnel::testing
