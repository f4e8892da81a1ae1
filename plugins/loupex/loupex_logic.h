#pragma once
// What the magnifier's windows compute from settings and colours: clamped values, the tile's
// layout, the big window's layout and place, the colour readouts, the hot-key rule and the
// history stamp. No window handles here.
#include <optional>
#include <string>
#include <string_view>

#include "core/color_text.h"
#include "core/hotkey_text.h"
#include "view_geometry.h"

namespace loupex {

// "Gen_ZoomSize": a whole number clamped to 10..200; anything else reads as 100.
int ZoomSizeFromText(std::string_view text);
// "Gen_ZoomTrans": a whole number clamped to 0..255; anything else reads as 255.
int ZoomTransFromText(std::string_view text);
// A stored integer, or `fallback` when the text is no whole number.
int IntFromText(std::string_view text, int fallback);
// A stored boolean as the store reads it: "-1" (or any whole number but 0) is true.
bool BoolFromText(std::string_view text, bool fallback);

// The tile's layout for zoom size s and the two show options. Empty for "both off", where the
// widths stay as they are.
struct TileLayout {
  int zoom_width;     // panZoom, zoom, progress and Shape1
  int detach_width;   // panDetach: one less
  int colpanel_left;
  int colpanel_width;
  int tile_width;
};
inline constexpr int kPanZoomLeft = 4;
std::optional<TileLayout> LayTile(int zoom_size, bool show_col_refs, bool show_cap_col);

// The colour readouts: "255-0-0", "FF0000", "clRed".
struct Readouts {
  std::string rgb, hex, col;
};
Readouts ReadoutsOf(quarnel::Color c);

// A stored swatch colour: a colour literal, white when it cannot be read.
quarnel::Color SwatchColorFromText(std::string_view text);

// The big window: the inner panel is at least 150 by 50 and at most the screen; the window is
// the panel plus one pixel on every side.
inline constexpr int kMinPanelWidth = 150, kMinPanelHeight = 50;
Size ClampPanelSize(Size panel, Size screen);
// A window that lies wholly off the screen is brought back onto it; one that shows at least a
// pixel stays where it is.
Point BringOnScreen(Point origin, Size window, Size screen);

// The big window's parts for an inner panel of w by h, in the panel's coordinates.
struct BigLayout {
  Size window;
  Rect title;     // panTitle
  Rect bar;       // panBar, the button column
  Rect frame;     // panZoom, holding logo, capt and zoomview
  Rect history;   // histbox
};
BigLayout LayBigWindow(Size panel);

// The hot-key rule: "none" in any letter case, a text without a modifier word, a text whose last
// character is the blank of a separator, or anything unreadable registers nothing.
std::optional<quarnel::HotKey> HotKeyFromSetting(std::string_view text);
// What the settings window writes for a hot key: the recorded text when it is one that
// registers, otherwise "none".
std::string HotKeyToSetting(bool enabled, std::string_view recorded);
// What a hot-key edit shows after a key press with these modifiers: the modifier words, then the
// key's character when the key is no modifier itself and at least one modifier is held.
std::string RecordHotKey(bool ctrl, bool alt, bool shift, bool win, unsigned vk);

// "dd/mm/yy hh:mm:ss->" with the system's date and time separators.
struct Stamp {
  int day, month, year, hour, minute, second;
};
std::string HistoryStamp(const Stamp& t, std::string_view date_sep, std::string_view time_sep);

}  // namespace loupex
