#pragma once
// Reads the next pop-up menu this process opens, then closes it with Escape: a test opens a
// context menu (a key, a click) and pumps until Done(); the menu's modal loop runs meanwhile, and
// a menu that never opens ends the wait instead of hanging it.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace quarnel::testing {

class PopupMenuReader {
 public:
  explicit PopupMenuReader(DWORD timeout_ms = 5000) {
    thread_ = std::thread([this, timeout_ms] {
      const DWORD start = GetTickCount();
      while (GetTickCount() - start < timeout_ms) {
        if (HWND menu = FindOwn()) {
          Read(reinterpret_cast<HMENU>(SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0)));
          opened_ = true;
          PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
          break;
        }
        Sleep(5);
      }
      done_ = true;
    });
  }
  ~PopupMenuReader() {
    if (thread_.joinable()) thread_.join();
  }
  PopupMenuReader(const PopupMenuReader&) = delete;
  PopupMenuReader& operator=(const PopupMenuReader&) = delete;

  bool Done() const { return done_; }
  // Whether a menu opened; its entries as shown ("" for a separator), read before it closed.
  bool Opened() const { return opened_; }
  const std::vector<std::wstring>& Captions() const { return captions_; }
  bool Has(const std::wstring& caption) const {
    for (const std::wstring& c : captions_)
      if (c == caption) return true;
    return false;
  }

 private:
  static HWND FindOwn() {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
         w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == GetCurrentProcessId() && IsWindowVisible(w)) return w;
    }
    return nullptr;
  }
  void Read(HMENU menu) {
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      wchar_t text[256] = L"";
      GetMenuStringW(menu, UINT(i), text, 256, MF_BYPOSITION);
      captions_.push_back(text);
    }
  }

  std::vector<std::wstring> captions_;
  std::atomic<bool> opened_{false}, done_{false};
  std::thread thread_;
};

}  // namespace quarnel::testing
