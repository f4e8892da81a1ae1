/*
 * Settings texts become numbers with fallbacks and clamps; sizes become the tile's and the big
 * window's layouts; colours become their three readouts; and times become history stamps. The
 * hot-key acceptance rule lives in HotKeyFromSetting. HotKeyToSetting and THotKey both apply it,
 * so what the settings window writes and what the tile registers always agree. Nothing keeps
 * state; each function maps its arguments straight to its result.
 */
#include "loupex_logic.h"

#include <algorithm>
#include <cstdio>

#include "core/text.h"

namespace loupex {

int IntFromText(std::string_view text, int fallback) {
  auto v = quarnel::ParseInt(text);
  return v ? int(*v) : fallback;
}

bool BoolFromText(std::string_view text, bool fallback) {
  auto b = quarnel::TextToBool(text);
  return b ? *b : fallback;
}

int ZoomSizeFromText(std::string_view text) {
  // Long digit strings are out of range rather than unreadable.
  auto v = quarnel::ParseInt(text);
  if (!v) {
    // A string of digits that ParseInt rejects is taken as too large, so "99999999999" gives 200;
    // "", "abc" or "1x" give 100. A parsable "-1" is clamped to 10.
    bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digits ? 200 : 100;
  }
  return std::clamp(int(*v), 10, 200);
}

int ZoomTransFromText(std::string_view text) {
  auto v = quarnel::ParseInt(text);
  // "300" clamps to 255 and "-1" to 0; unreadable text is fully opaque.
  if (!v) return 255;
  return std::clamp(int(*v), 0, 255);
}

// With s = 100, both options on gives colpanel_left 104, width 85 and tile 104 + 85 - 4 + 5 = 190.
// Col refs alone starts the panel 13 pixels earlier: 91 + 85 - 4 + 5 = 177.
std::optional<TileLayout> LayTile(int s, bool refs, bool cap) {
  TileLayout t{};
  t.zoom_width = s;
  t.detach_width = s - 1;
  const int pan_right = kPanZoomLeft + s;
  if (refs && cap) {
    t.colpanel_left = pan_right;
    t.colpanel_width = 85;
  } else if (!refs && cap) {
    t.colpanel_left = pan_right;
    t.colpanel_width = 15;
  } else if (refs && !cap) {
    t.colpanel_left = pan_right - 13;
    t.colpanel_width = 85;
  } else {
    return std::nullopt;
  }
  // The tile spans from panZoom's left to the colour panel's right, plus a 5-pixel margin.
  t.tile_width = t.colpanel_left + t.colpanel_width - kPanZoomLeft + 5;
  return t;
}

Readouts ReadoutsOf(quarnel::Color c) {
  // Only the low three bytes feed the readouts; any high byte is dropped.
  c &= 0x00FFFFFF;
  return {quarnel::ColorToRgbText(c), quarnel::ColorToHexText(c), quarnel::ColorToLiteral(c)};
}

quarnel::Color SwatchColorFromText(std::string_view text) {
  return quarnel::LiteralToColor(text).value_or(0xFFFFFF);
}

Size ClampPanelSize(Size panel, Size screen) {
  // The max() keeps the upper bound at least the minimum, which std::clamp needs, even on a screen
  // narrower than 150 or lower than 50.
  return {std::clamp(panel.cx, kMinPanelWidth, std::max(screen.cx, kMinPanelWidth)),
          std::clamp(panel.cy, kMinPanelHeight, std::max(screen.cy, kMinPanelHeight))};
}

Point BringOnScreen(Point o, Size window, Size screen) {
  // At least one pixel overlaps: x = -201 with width 202 leaves 1 > 0 and stays, while -202 does
  // not.
  const bool visible = o.x + window.cx > 0 && o.y + window.cy > 0 && o.x < screen.cx && o.y < screen.cy;
  if (visible) return o;
  return ClampOrigin(o, window, screen);
}

BigLayout LayBigWindow(Size panel) {
  BigLayout l;
  const int w = panel.cx, h = panel.cy;
  l.window = {w + 2, h + 2};
  l.title = {0, 0, w, 14};
  l.bar = {-1, 14, 80, 14 + h};
  // The max() calls keep the frame and the history from getting negative sizes on a small panel;
  // at 200 x 200 the frame is 122 x 119.
  l.frame = {78, 14, 78 + std::max(w - 78, 0), 14 + std::max(h - 81, 0)};
  // The history sits 68 pixels above the panel's bottom and is 73 high, so at h = 200 its top is
  // 132.
  l.history = {84, h - 68, 84 + std::max(w - 90, 0), h - 68 + 73};
  return l;
}

std::optional<quarnel::HotKey> HotKeyFromSetting(std::string_view text) {
  // A trailing blank means the text ends in a separator with no key, as "Ctrl + " does.
  if (quarnel::EqualsNoCase(text, "none") || text.empty() || text.back() == ' ') return std::nullopt;
  auto hk = quarnel::TextToHotKey(text);
  // A combination with no modifier would take a bare key from every other program.
  if (!hk || !(hk->ctrl || hk->alt || hk->shift || hk->win)) return std::nullopt;
  return hk;
}

std::string HotKeyToSetting(bool enabled, std::string_view recorded) {
  // Disabled, or a recorded text that would not register, is stored as "none".
  if (!enabled || !HotKeyFromSetting(recorded)) return "none";
  return std::string(recorded);
}

std::string RecordHotKey(bool ctrl, bool alt, bool shift, bool win, unsigned vk) {
  quarnel::HotKey hk{ctrl, alt, shift, win, 0};
  const bool modifier_key = vk == 0x10 || vk == 0x11 || vk == 0x12 ||  // Shift, Ctrl, Alt
                            (vk >= 0xA0 && vk <= 0xA5) ||            // their left and right forms
                            vk == 0x5B || vk == 0x5C;                // Windows keys
  // The key is kept only when it is not itself a modifier, at least one modifier is held and the
  // code fits a byte; otherwise the text is the modifier words alone, such as "Ctrl + ".
  if (!modifier_key && (ctrl || alt || shift || win) && vk > 0 && vk < 256) hk.key = std::uint8_t(vk);
  return quarnel::HotKeyToText(hk);
}

std::string HistoryStamp(const Stamp& t, std::string_view ds, std::string_view ts) {
  char buf[64];
  // Each separator is printed twice in its half; the year keeps two digits, so 2026 prints as 26.
  std::snprintf(buf, sizeof buf, "%02d%.*s%02d%.*s%02d %02d%.*s%02d%.*s%02d->", t.day, int(ds.size()), ds.data(),
                t.month, int(ds.size()), ds.data(), t.year % 100, t.hour, int(ts.size()), ts.data(), t.minute,
                int(ts.size()), ts.data(), t.second);
  return buf;
}

}  // namespace loupex
