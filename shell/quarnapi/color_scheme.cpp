#include "color_scheme.h"

#include <windows.h>

#include "core/color_text.h"
#include "core/host_paths.h"
#include "core/slim_lock.h"
#include "scheme_generation.h"
#include "store.h"
#include "core/handles.h"

namespace quarnel::store {
namespace {

struct SchemeKey {
  const char* name;
  std::uint32_t ColorScheme::*field;
};

constexpr SchemeKey kKeys[] = {
    {"ThrobberBack", &ColorScheme::ThrobberBack}, {"ThrobberDark", &ColorScheme::ThrobberDark},
    {"ThrobberLight", &ColorScheme::ThrobberLight}, {"WorkareaBack", &ColorScheme::WorkareaBack},
    {"WorkareaDark", &ColorScheme::WorkareaDark},   {"WorkareaLight", &ColorScheme::WorkareaLight},
};

// Outside edits of the scheme key (a registry editor, another tool) are noticed through a change
// notification, looked at no more often than this.
constexpr DWORD kNotifyPollMs = 250;

class Cache {
 public:
  void Load(ColorScheme* out) {
    SlimHold hold(lock_);
    std::uint32_t generation = SchemeGeneration();
    DWORD now = GetTickCount();
    bool stale = !loaded_ || generation != generation_;
    if (!stale && now - last_poll_ >= kNotifyPollMs) {
      last_poll_ = now;
      stale = OutsideChange();
    }
    if (stale) {
      ArmNotification();
      scheme_ = ReadColorScheme();
      generation_ = generation;
      loaded_ = true;
      last_poll_ = now;
    }
    *out = scheme_;
  }

 private:
  bool OutsideChange() { return event_ && WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0; }

  void ArmNotification() {
    if (!event_) event_.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    if (!key_) {
      std::string path = std::string(kSettingsRoot) + "\\" + kSchemeModule;
      RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_NOTIFY | KEY_QUERY_VALUE, nullptr,
                      key_.put(), nullptr);
    }
    if (key_ && event_)
      RegNotifyChangeKeyValue(key_.get(), FALSE, REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_NAME, event_.get(),
                              TRUE);
  }

  SRWLOCK lock_ = SRWLOCK_INIT;
  bool loaded_ = false;
  std::uint32_t generation_ = 0;
  DWORD last_poll_ = 0;
  ColorScheme scheme_{};
  // Held for as long as the library is loaded: a host that loads it only with a plug-in frees
  // it with every close of that plug-in.
  quarnel::win::KernelHandle event_;
  quarnel::win::RegKey key_;
};

}  // namespace

ColorScheme DefaultColorScheme() {
  return ColorScheme{
      RGB(120, 190, 255),  // ThrobberBack
      RGB(52, 104, 168),   // ThrobberDark
      RGB(196, 228, 255),  // ThrobberLight
      RGB(45, 52, 64),     // WorkareaBack
      RGB(24, 28, 36),     // WorkareaDark
      RGB(92, 104, 122),   // WorkareaLight
  };
}

ColorScheme ReadColorScheme() {
  ColorScheme scheme = DefaultColorScheme();
  for (const auto& k : kKeys) {
    auto text = LoadText(kSchemeModule, k.name);
    if (!text) continue;
    if (auto c = LiteralToColor(*text)) scheme.*k.field = *c & 0x00FFFFFF;
  }
  return scheme;
}

void LoadCachedColorScheme(ColorScheme* out) {
  static Cache cache;
  cache.Load(out);
}

}  // namespace quarnel::store
