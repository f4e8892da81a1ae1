#pragma once
// Hints over parts of a window, such as windowless pictures: the system's tooltip control, which
// follows the pointer over the window by itself. Each part is a tool with an id and a text; a
// part moved or hidden gets its new area (an empty one shows nothing).
#include <windows.h>

#include <string>

namespace quarnel::win {

class Hints {
 public:
  Hints() = default;
  ~Hints();  // the tooltip window goes with it
  Hints(const Hints&) = delete;
  Hints& operator=(const Hints&) = delete;

  // Creates the tooltip control for `owner`; without it, the other calls do nothing.
  void Attach(HWND owner);
  void Add(UINT id, const std::string& text, const RECT& area = RECT{});
  // A tool whose text the owner gives each time it shows (TTN_GETDISPINFOW or ...A from hwnd()),
  // for a text that changes far more often than it is read.
  void AddAsked(UINT id, const RECT& area);
  void SetText(UINT id, const std::wstring& text);
  void Place(UINT id, const RECT& area);
  // Hints of more than one line break at their line ends within this width.
  void SetMaxWidth(int pixels);
  HWND hwnd() const { return tip_; }

 private:
  HWND owner_ = nullptr;
  HWND tip_ = nullptr;
};

}  // namespace quarnel::win
