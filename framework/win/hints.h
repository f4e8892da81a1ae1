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
  void Place(UINT id, const RECT& area);
  HWND hwnd() const { return tip_; }

 private:
  HWND owner_ = nullptr;
  HWND tip_ = nullptr;
};

}  // namespace quarnel::win
