#pragma once
// A system-wide hot key owned by a hidden window of this thread, set from a hot-key text as the
// settings store it ("Ctrl + Alt + Z"). "NONE", an empty text and a text without a key register
// nothing. A combination another program holds (error 1409) stays inactive; the reason goes to
// the `log` callback (the plug-in's debug log). Freed when cleared, on change and with the
// object, so a plug-in's CloseModule frees its keys.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quarnel::win {

class Window;

class GlobalHotKey {
 public:
  explicit GlobalHotKey(std::function<void()> on_press, std::function<void(const std::string&)> log = nullptr);
  ~GlobalHotKey();
  GlobalHotKey(const GlobalHotKey&) = delete;
  GlobalHotKey& operator=(const GlobalHotKey&) = delete;

  // Frees the current combination and registers the one `text` names; answers Active().
  bool SetText(std::string_view text);
  // Frees the combination; nothing is registered afterwards.
  void Clear();
  bool Active() const { return active_; }
  // The text last given to SetText.
  const std::string& Text() const { return text_; }

 private:
  std::unique_ptr<Window> window_;  // receives WM_HOTKEY
  std::function<void(const std::string&)> log_;
  int id_;
  bool active_ = false;
  std::string text_;
};

// The text a key press in a settings window's hot-key box stands for; each plug-in words it its
// own way (what a press of a modifier alone shows, say).
using HotKeyFormatter = std::string (*)(bool ctrl, bool alt, bool shift, bool win, unsigned vk);

// Makes `edit` a hot-key box: every key pressed in it (Alt chords included) replaces its text with
// what `format` makes of it, instead of typing. Undone when the box is destroyed or by
// StopRecordingHotKeys.
void RecordHotKeysIn(HWND edit, HotKeyFormatter format);
void StopRecordingHotKeys(HWND edit);

}  // namespace quarnel::win
