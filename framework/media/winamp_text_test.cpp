// The title, time and seek rules of the player link, as tables.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "media/winamp_text.h"

namespace {

using namespace quarnel::media;

TEST(SongTitle, FromCaptionTable) {
  const std::string long_song(300, 'x');
  const struct {
    std::string caption;
    std::string title;
  } cases[] = {
      {"12. Artist - Song - Winamp", "Artist - Song"},
      {"1. Song - Winamp [Paused]", "Song"},
      {"Winamp 2.91", ""},                       // no song loaded: the player shows its name
      {"", ""},
      {"- Winamp", ""},
      {"x- Winamp", "x"},                        // one letter, no blank before the dash: kept whole
      {"Song- Winamp", "Song"},                  // no blank before "- Winamp": the song keeps its last letter
      {"NoBlankAtAll - Winamp", "NoBlankAtAll"}, // no playlist number to drop
      {"3.  Two blanks - Winamp", " Two blanks"},
      {"7. A\tB\x01 C - Winamp", "AB C"},        // control characters dropped
      {"1. " + long_song + " - Winamp", long_song},  // the whole caption counts, not its first 255
      {"1. a - Winamp - Winamp", "a"},           // the first "- Winamp" ends the title
  };
  for (const auto& c : cases) EXPECT_EQ(SongTitleFromCaption(c.caption), c.title) << c.caption;
}

TEST(TrackTimeText, ClockAndLengthTable) {
  const struct {
    long long seconds;
    char sep;
    const char* clock;
    const char* length;
  } cases[] = {
      {0, ':', "00:00:00", "00h:00m:00s"},
      {61, ':', "00:01:01", "00h:01m:01s"},
      {139, ':', "00:02:19", "00h:02m:19s"},
      {200, ':', "00:03:20", "00h:03m:20s"},
      {3600 * 25 + 1, ':', "25:00:01", "25h:00m:01s"},  // a long stream runs past a day
      {-5, ':', "00:00:00", "00h:00m:00s"},
      {200, '.', "00.03.20", "00h.03m.20s"},            // the locale's separator
      {INT_MAX, ':', "596523:14:07", "596523h:14m:07s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClockText(c.seconds, c.sep), c.clock) << c.seconds;
    EXPECT_EQ(LengthText(c.seconds, c.sep), c.length) << c.seconds;
  }
}

TEST(TrackTimeText, TimesOfTable) {
  const struct {
    long long position_ms, length_s;
    long long elapsed, remaining;
    bool seekable;
  } cases[] = {
      {61500, 200, 61, 139, true},        // 00:01:01 played, 00:02:19 left
      {0, 200, 0, 200, true},
      {250000, 200, 200, 0, true},        // position past the length: never negative
      {61500, 0, 61, 61, false},          // a stream: elapsed only
      {61500, -1, 61, 61, false},
      {-3000, 200, 0, 200, true},
      {1000LL * INT_MAX, INT_MAX, INT_MAX, 0, true},
  };
  for (const auto& c : cases) {
    const TrackTimes t = TimesOf(c.position_ms, c.length_s);
    EXPECT_EQ(t.elapsed, c.elapsed) << c.position_ms << "/" << c.length_s;
    EXPECT_EQ(t.remaining, c.remaining) << c.position_ms << "/" << c.length_s;
    EXPECT_EQ(t.seekable, c.seekable) << c.position_ms << "/" << c.length_s;
  }
}

TEST(TrackTimeText, PlayedFractionAndSeekTable) {
  EXPECT_DOUBLE_EQ(PlayedFraction(50000, 200), 0.25);
  EXPECT_DOUBLE_EQ(PlayedFraction(0, 200), 0.0);
  EXPECT_DOUBLE_EQ(PlayedFraction(50000, 0), 0.0);
  EXPECT_DOUBLE_EQ(PlayedFraction(50000, -1), 0.0);
  EXPECT_DOUBLE_EQ(PlayedFraction(300000, 200), 1.0);  // past the end: full, not more
  EXPECT_DOUBLE_EQ(PlayedFraction(-1, 200), 0.0);
  EXPECT_DOUBLE_EQ(PlayedFraction(1000LL * INT_MAX, INT_MAX), 1.0);

  EXPECT_EQ(SeekTargetMs(200, 0.25), 50000);
  EXPECT_EQ(SeekTargetMs(7, 1.0 / 3.0), 2333);
  EXPECT_EQ(SeekTargetMs(200, 1.5), 200000);
  EXPECT_EQ(SeekTargetMs(200, -0.1), 0);
  EXPECT_EQ(SeekTargetMs(0, 0.5), std::nullopt);   // a stream: nowhere to go
  EXPECT_EQ(SeekTargetMs(-1, 0.5), std::nullopt);
  EXPECT_EQ(SeekTargetMs(INT_MAX, 1.0), 1000LL * INT_MAX);
}

TEST(TrackTimeText, Marquee) {
  EXPECT_EQ(MarqueeText("Artist - Song", 200), "Artist - Song .::: 00h:03m:20s :::. ");
  EXPECT_EQ(MarqueeText("", 200), "NO SONG PLAYING");
  EXPECT_EQ(MarqueeText("Radio", -1), "Radio .::: 00h:00m:00s :::. ");
}

}  // namespace
