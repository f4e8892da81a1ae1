#pragma once
// The character table: 21 × 11 cells of 16 pixels holding the codes 32 to 255 in the chosen font.
#include <string>

#include "plugin/quarnapi.h"
#include "win/form.h"
#include "win/gdi.h"

namespace glyphpick {

inline constexpr int kColumns = 21, kRows = 11, kCell = 16;
inline constexpr int kFirstCode = 32, kLastCode = 255;
inline constexpr const char* kDefaultFace = "Verdana";

// The code in a cell, 0 for the empty cells after 255.
constexpr int CodeAt(int column, int row) {
  const int code = kFirstCode + kColumns * row + column;
  return code <= kLastCode ? code : 0;
}

class TtableWnd : public quarnel::win::Form {
 public:
  TtableWnd();
  void SetGridFont(const std::string& face);
  // Selects a cell as a click on it does.
  void SelectCell(int column, int row);

 protected:
  void FormShow() override;
  void PaintContent(HDC dc, const RECT& client) override;
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  ColorScheme scheme_{};
  quarnel::win::Font grid_font_;
};

}  // namespace glyphpick
