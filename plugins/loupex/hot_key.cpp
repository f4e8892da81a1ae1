/*
 * Turns a stored hot-key text into a system-wide hot key owned by a hidden message-only window.
 * Apply parses the text with HotKeyFromSetting, then either clears the key or registers it. Impl
 * maps the modifier flags onto RegisterHotKey's MOD_ bits and passes its own WM_HOTKEY on to the
 * press callback. Every registration unregisters the previous combination first, so one THotKey
 * holds at most one combination, and destruction releases it.
 */
#include "hot_key.h"

#include "exports.h"
#include "loupex_logic.h"
#include "win/window.h"

namespace loupex {

class THotKey::Impl : public quarnel::win::Window {
 public:
  explicit Impl(std::function<void()> on_press) : on_press_(std::move(on_press)) {
    quarnel::win::WindowSpec spec;
    spec.class_name = "TLoupexHotKey";
    spec.style = 0;
    // A message-only parent keeps the window invisible; it exists only to receive WM_HOTKEY.
    spec.parent = HWND_MESSAGE;
    Create(spec);
  }
  ~Impl() override { Clear(); }
  bool Register(const quarnel::HotKey& hk) {
    Clear();
    // MOD_NOREPEAT makes holding the combination fire once rather than once per auto-repeat.
    UINT mods = MOD_NOREPEAT;
    if (hk.ctrl) mods |= MOD_CONTROL;
    if (hk.alt) mods |= MOD_ALT;
    if (hk.shift) mods |= MOD_SHIFT;
    if (hk.win) mods |= MOD_WIN;
    active_ = RegisterHotKey(hwnd(), kId, mods, hk.key) != FALSE;
    if (!active_) {
      // Most often 1409: the combination is held elsewhere. The key stays inactive.
      const std::string line = "Hot key " + quarnel::HotKeyToText(hk) + " not registered, error " +
                               std::to_string(GetLastError());
      SendDebugMessage(kLineModule, line.c_str(), 2);
    }
    return active_;
  }
  void Clear() {
    // The hwnd() check covers a window whose creation failed, where there is nothing to
    // unregister.
    if (active_ && hwnd()) UnregisterHotKey(hwnd(), kId);
    active_ = false;
  }
  bool active() const { return active_; }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // Only the id this window registered is handled; other hot-key messages go to the base window.
    if (msg == WM_HOTKEY && wp == kId) {
      if (on_press_) on_press_();
      return 0;
    }
    return Window::HandleMessage(msg, wp, lp);
  }

 private:
  static constexpr int kId = 1;
  std::function<void()> on_press_;
  bool active_ = false;
};

THotKey::THotKey(std::function<void()> on_press) : impl_(std::make_unique<Impl>(std::move(on_press))) {}
THotKey::~THotKey() = default;

bool THotKey::Apply(std::string_view text) {
  auto hk = HotKeyFromSetting(text);
  if (!hk) {
    impl_->Clear();
    return false;
  }
  return impl_->Register(*hk);
}

void THotKey::Clear() { impl_->Clear(); }
bool THotKey::Active() const { return impl_->active(); }

}  // namespace loupex
