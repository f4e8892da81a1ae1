/*
 * Creates a visible gray popup tool window at the given place and size to host an embedded window,
 * and destroys it with the object; its class is registered once per process, on first
 * construction.
 */
#include "testing/fake_slot.h"

namespace quarnel::testing {

FakeSlot::FakeSlot(int x, int y, int width, int height) {
  static ATOM cls = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = HBRUSH(GetStockObject(GRAY_BRUSH));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "QuarnelTestSlot";
    return RegisterClassA(&wc);
  }();
  hwnd_ = CreateWindowExA(WS_EX_TOOLWINDOW, MAKEINTATOM(cls), "slot", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                          x, y, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

FakeSlot::~FakeSlot() {
  if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

}  // namespace quarnel::testing
