#pragma once
// What the player remote and the song scroller show from the player's answers: the song title
// cut from the player's caption, the clock and length texts, the played share of a track and
// the jump target of a click. Pure functions, so every rule is checked with tables.
#include <optional>
#include <string>
#include <string_view>

namespace quarnel::media {

// The title inside a caption such as "12. Artist - Song - Winamp": the text before the blank
// that precedes "- Winamp", without the playlist number (everything up to and including the
// first blank). Empty when the caption holds no "- Winamp". Control characters are dropped:
// nothing can show them.
std::string SongTitleFromCaption(std::string_view caption);

// Removes control characters (below 32, and 127).
std::string WithoutControlChars(std::string_view text);

// "hh:nn:ss" for a number of seconds; negative counts show as 0, hours run past 24.
std::string ClockText(long long seconds, char separator = ':');
// "00h:03m:20s": hours, "h", minutes, "m", seconds, "s", joined by the time separator.
std::string LengthText(long long seconds, char separator = ':');

// The times of one track as the remote shows them. A stream has no length (0 or less): only
// the elapsed time means something, and there is nowhere to seek.
struct TrackTimes {
  long long elapsed = 0;    // seconds played, never negative, never past a known length
  long long remaining = 0;  // seconds left; the elapsed time again for a stream
  bool seekable = false;    // the length is known
};
TrackTimes TimesOf(long long position_ms, long long length_s);

// position / length as a share 0 ... 1; 0 when the length is not positive or nothing played.
double PlayedFraction(long long position_ms, long long length_s);
// The jump target in milliseconds for a click at share `fraction` (clamped to 0 ... 1) of a
// track; nothing for a stream.
std::optional<long long> SeekTargetMs(long long length_s, double fraction);

// The marquee text of the remote: "NO SONG PLAYING" without a title, else the title, " .::: ",
// the length text and " :::. ".
std::string MarqueeText(const std::string& title, long long length_s, char separator = ':');

}  // namespace quarnel::media
