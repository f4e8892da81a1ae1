/*
 * Turns the player's raw answers into what the remote shows: the caption into a song title,
 * seconds into clock and length texts, and position and length into elapsed and remaining times, a
 * played share and a seek target. Split is shared by both text formats, so both clamp negative
 * counts the same way.
 */
#include "media/winamp_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quarnel::media {

std::string WithoutControlChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) out += c;
  }
  return out;
}

std::string SongTitleFromCaption(std::string_view caption) {
  const auto at = caption.find("- Winamp");
  if (at == std::string_view::npos) return {};
  std::string_view title = caption.substr(0, at);
  // The player puts one blank before "- Winamp"; a caption without it keeps its last letter.
  if (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  const auto blank = title.find(' ');
  // Drops the playlist number, so "12. Artist - Song" becomes "Artist - Song"; a title with no
  // blank is kept whole.
  if (blank != std::string_view::npos) title.remove_prefix(blank + 1);
  return WithoutControlChars(title);
}

namespace {
void Split(long long seconds, long long& h, long long& m, long long& s) {
  if (seconds < 0) seconds = 0;
  h = seconds / 3600;
  // For 3725 seconds: h = 1, m = 62 % 60 = 2, s = 5.
  m = seconds / 60 % 60;
  s = seconds % 60;
}
}  // namespace

std::string ClockText(long long seconds, char separator) {
  long long h, m, s;
  Split(seconds, h, m, s);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lld%c%02lld%c%02lld", h, separator, m, separator, s);
  return buf;
}

std::string LengthText(long long seconds, char separator) {
  long long h, m, s;
  Split(seconds, h, m, s);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02lldh%c%02lldm%c%02llds", h, separator, m, separator, s);
  return buf;
}

TrackTimes TimesOf(long long position_ms, long long length_s) {
  TrackTimes t;
  // Integer division truncates, so 61500 ms gives 61 s; -3000 ms gives -3, which is raised to 0.
  t.elapsed = std::max(0LL, position_ms / 1000);
  if (length_s > 0) {
    t.seekable = true;
    // Capped at the length, so 250000 ms on a 200 s track shows 200 elapsed and 0 remaining.
    t.elapsed = std::min(t.elapsed, length_s);
    t.remaining = length_s - t.elapsed;
  } else {
    // Without a length, remaining repeats the elapsed time: 61500 ms with length 0 gives 61 and
    // 61.
    t.remaining = t.elapsed;
  }
  return t;
}

double PlayedFraction(long long position_ms, long long length_s) {
  if (length_s <= 0 || position_ms <= 0) return 0.0;
  const double f = double(position_ms) / 1000.0 / double(length_s);
  return std::clamp(f, 0.0, 1.0);
}

std::optional<long long> SeekTargetMs(long long length_s, double fraction) {
  // fraction == fraction is false only for NaN, which gets no target.
  if (length_s <= 0 || !(fraction == fraction)) return std::nullopt;
  // For 7 s at 1/3: 7 * 0.3333 * 1000 = 2333.33, rounded to 2333 ms.
  return std::llround(double(length_s) * std::clamp(fraction, 0.0, 1.0) * 1000.0);
}

std::string MarqueeText(const std::string& title, long long length_s, char separator) {
  if (title.empty()) return "NO SONG PLAYING";
  return title + " .::: " + LengthText(length_s, separator) + " :::. ";
}

}  // namespace quarnel::media
