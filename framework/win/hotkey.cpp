/*
 * Registers a system-wide hot key and reports its presses through a hidden window, and makes an
 * edit control record key presses as hot-key text. A GlobalHotKey owns a HotKeyWindow and a
 * per-object id from NextId. SetText always drops the old registration first, then parses the text
 * with TextToHotKey, maps its flags to MOD_ bits and registers it, so `active_` says whether
 * UnregisterHotKey is still owed. The recording side subclasses an edit with RecordProc and passes
 * the formatter pointer as the subclass reference data.
 */
#include "win/hotkey.h"

#include <commctrl.h>

#include <atomic>
#include <stdexcept>

#include "core/hotkey_text.h"
#include "win/window.h"

namespace quarnel::win {
namespace {

// A message-only window (parent HWND_MESSAGE): it is never shown and only receives posted messages
// such as WM_HOTKEY.
class HotKeyWindow : public Window {
 public:
  explicit HotKeyWindow(std::function<void()> on_press) : on_press_(std::move(on_press)) {
    WindowSpec spec;
    spec.class_name = "QuarnelHotKey";
    spec.style = 0;
    spec.parent = HWND_MESSAGE;
    // Throwing here means every constructed GlobalHotKey has a usable hwnd for RegisterHotKey.
    if (!Create(spec)) throw std::runtime_error("hot-key window not created");
  }

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_HOTKEY) {
      // Each GlobalHotKey has its own window and registers only one id on it, so the id in `wp`
      // needs no check.
      if (on_press_) on_press_();
      return 0;
    }
    return Window::HandleMessage(msg, wp, lp);
  }

 private:
  std::function<void()> on_press_;
};

// Ids for applications run from 0 to 0xBFFF; each key of this module takes its own.
int NextId() {
  static std::atomic<int> next{0};
  // Yields 1 through 0xBFFE and then wraps: a counter of 0 gives 1, 0xBFFD gives 0xBFFE, and
  // 0xBFFE gives 1 again.
  return 1 + (next++ % 0xBFFE);
}

}  // namespace

GlobalHotKey::GlobalHotKey(std::function<void()> on_press, std::function<void(const std::string&)> log)
    : window_(std::make_unique<HotKeyWindow>(std::move(on_press))), log_(std::move(log)), id_(NextId()) {}

GlobalHotKey::~GlobalHotKey() { Clear(); }

void GlobalHotKey::Clear() {
  // Unregistering only when active keeps Clear harmless to call repeatedly, including from the
  // destructor.
  if (active_) UnregisterHotKey(window_->hwnd(), id_);
  active_ = false;
}

bool GlobalHotKey::SetText(std::string_view text) {
  Clear();
  // The text is stored before parsing, so Text() returns even a text that registers nothing.
  text_ = std::string(text);
  const auto key = TextToHotKey(text);
  // Texts without a key fail quietly: nothing is logged, unlike a registration the system refuses.
  if (!key) return false;
  UINT modifiers = 0;
  if (key->ctrl) modifiers |= MOD_CONTROL;
  if (key->alt) modifiers |= MOD_ALT;
  if (key->shift) modifiers |= MOD_SHIFT;
  if (key->win) modifiers |= MOD_WIN;
  if (RegisterHotKey(window_->hwnd(), id_, modifiers, key->key)) {
    active_ = true;
    return true;
  }
  // Read straight after the failed call, before anything else can overwrite the thread's last
  // error.
  const DWORD error = GetLastError();
  if (log_) {
    if (error == ERROR_HOTKEY_ALREADY_REGISTERED)
      log_("Hot key \"" + text_ + "\" is held by another program; it stays inactive.");
    else
      log_("Hot key \"" + text_ + "\" could not be registered (error " + std::to_string(error) + ").");
  }
  return false;
}

namespace {

LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The high bit of GetKeyState means the key was down when this message was generated.
      auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
      const std::string text = reinterpret_cast<HotKeyFormatter>(ref)(
          down(VK_CONTROL), down(VK_MENU), down(VK_SHIFT), down(VK_LWIN) || down(VK_RWIN), unsigned(wp));
      SetWindowTextA(hwnd, text.c_str());
      // Puts the caret after the new text.
      SendMessageA(hwnd, EM_SETSEL, text.size(), text.size());
      return 0;
    }
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Swallowing characters and key-ups keeps the edit from typing or beeping on the keys just
      // recorded.
      return 0;
    case WM_NCDESTROY:
      // WM_NCDESTROY is the last message the edit gets, so the subclass is removed with it.
      RemoveWindowSubclass(hwnd, &RecordProc, 1);
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

void RecordHotKeysIn(HWND edit, HotKeyFormatter format) {
  // RecordProc with id 1 names this subclass; calling again on the same edit only replaces the
  // formatter.
  SetWindowSubclass(edit, &RecordProc, 1, reinterpret_cast<DWORD_PTR>(format));
}

void StopRecordingHotKeys(HWND edit) {
  // IsWindow skips edits that are already gone, whose subclass WM_NCDESTROY has removed.
  if (IsWindow(edit)) RemoveWindowSubclass(edit, &RecordProc, 1);
}

}  // namespace quarnel::win
