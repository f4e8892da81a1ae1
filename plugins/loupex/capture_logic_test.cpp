// The screenshot side's pure rules, by tables.
#include "capture_logic.h"

#include <gtest/gtest.h>

#include <vector>

namespace loupex {
namespace {

// kAfternoon's fields all have two digits. kMorning's single-digit fields show where padding is
// added and where a lone letter leaves it off.
constexpr DateTime kAfternoon{2026, 12, 13, 15, 30, 12};
constexpr DateTime kMorning{2027, 3, 4, 7, 5, 9};

// The default pattern at kMorning traces as hh 07, mm 05 (after the hour), ss 09, dd 04, mm 03
// (the month, since ss cleared the hour), yy 27.
TEST(CaptureNames, AutomaticNameFromThePattern) {
  const struct {
    std::string_view pattern;
    DateTime at;
    const char* name;
  } cases[] = {
      {kDefaultAutoFileFormat, kAfternoon, "SS[153012-131226]"},
      {kDefaultAutoFileFormat, kMorning, "SS[070509-040327]"},
      // m after an hour is minutes, even with text between; otherwise the month.
      {"h:m d.m", kMorning, "7:5 4.3"},
      {"yyyy-mm-dd hh-nn-ss", kAfternoon, "2026-12-13 15-30-12"},
      {"'shot' yyyymmdd", kMorning, "shot 20270304"},
      // Separators that would open another remote folder become "-".
      {"dd/mm/yy", kAfternoon, "13-12-26"},
      {"\"a\\b\"hh", kAfternoon, "a-b15"},
      {"\"unterminated", kAfternoon, "unterminated"},
      {"", kAfternoon, ""},
  };
  // Streaming the pattern names the failing row.
  for (const auto& c : cases) EXPECT_EQ(AutoName(c.pattern, c.at), c.name) << c.pattern;
}

TEST(CaptureNames, RemoteNamesAndAddress) {
  // The suffix goes between the name and the C or G letter.
  const RemoteNames shots = RemoteNamesFor("shots/", "a", "_Thumb");
  EXPECT_EQ(shots.picture, "shots/a.jpg");
  EXPECT_EQ(shots.colour_thumb, "shots/a_ThumbC.jpg");
  EXPECT_EQ(shots.grey_thumb, "shots/a_ThumbG.jpg");
  // With no folder and no suffix, each thumbnail differs from the picture only by its C or G.
  const RemoteNames bare = RemoteNamesFor("", "SS[1]", "");
  EXPECT_EQ(bare.picture, "SS[1].jpg");
  EXPECT_EQ(bare.colour_thumb, "SS[1]C.jpg");

  // The rows cover blanks, "#", "%" and "?" being encoded, brackets kept, an empty address giving
  // a leading "/", and a 1000-character address cut to 255.
  const struct {
    std::string url, name, address;
  } cases[] = {
      {"http://pics.example", "a", "http://pics.example/a.jpg"},
      {"http://pics.example", "my shot #2", "http://pics.example/my%20shot%20%232.jpg"},
      {"http://pics.example", "100%?", "http://pics.example/100%25%3F.jpg"},
      {"http://pics.example", "SS[153012-131226]", "http://pics.example/SS[153012-131226].jpg"},
      {"", "a", "/a.jpg"},
      {std::string(1000, 'u'), "a", std::string(255, 'u') + "/a.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureAddress(c.url, c.name), c.address) << c.name;
}

TEST(CaptureSettings, ValuesAreHeldToTheirRanges) {
  const struct {
    const char* text;
    int side, quality;
  } cases[] = {
      {"100", 100, 100}, {"0", 1, 1},       {"-1", 1, 1},     {"100000", 4096, 100}, {"-5", 1, 1},
      {"150", 150, 100}, {"25", 25, 25},    {"", 100, 100},   {"abc", 100, 100},     {"99999999999", 4096, 100},
  };
  // Each text is read both as a side and as a quality. "100000" gives 4096 and 100, while "0" and
  // negatives give 1 for both.
  for (const auto& c : cases) {
    EXPECT_EQ(ThumbSideFromText(c.text), c.side) << c.text;
    EXPECT_EQ(JpegQualityFromText(c.text), c.quality) << c.text;
  }
  const struct {
    const char* text;
    std::optional<int> port;
  } ports[] = {{"", 21}, {"21", 21}, {"2121", 2121}, {"65535", 65535}, {"abc", std::nullopt},
               {"0", std::nullopt}, {"70000", std::nullopt}, {"-21", std::nullopt}, {"21 ", std::nullopt}};
  // The quotes in the message make visible the trailing blank that turns "21 " into no port.
  for (const auto& c : ports) EXPECT_EQ(PortFromText(c.text), c.port) << '"' << c.text << '"';
}

TEST(CaptureSettings, SaveFormatFollowsTheExtension) {
  EXPECT_EQ(FormatForFileName("c:\\x\\shot.bmp"), PictureFormat::Bitmap);
  EXPECT_EQ(FormatForFileName("c:\\x\\shot.BMP"), PictureFormat::Bitmap);
  EXPECT_EQ(FormatForFileName("c:\\x\\shot.png"), PictureFormat::Png);
  EXPECT_EQ(FormatForFileName("c:\\x\\shot.jpeg"), PictureFormat::Jpeg);
  EXPECT_EQ(FormatForFileName("c:\\x\\shot.jpg"), PictureFormat::Jpeg);
  // Here .bmp names a folder, so the file has no extension and is saved as JPEG.
  EXPECT_EQ(FormatForFileName("c:\\x.bmp\\shot"), PictureFormat::Jpeg);
}

// At most four lines a second however often the client reports, and never the last one lost.
TEST(CaptureProgress, LinesAreThrottledButTheLastAlwaysComes) {
  ProgressLines lines;
  std::vector<std::uint64_t> at;
  const std::uint64_t total = 2 * 1024 * 1024;
  std::uint64_t done = 0, now = 1000;
  bool last_shown = false;
  while (done < total) {
    done = std::min<std::uint64_t>(done + 1024, total);
    now += 1;  // a packet a millisecond: 2048 reports in about two seconds
    last_shown = lines.Due(done, total, now);
    if (last_shown) at.push_back(now);
  }
  EXPECT_TRUE(last_shown);
  // Lines come at 1001, then every 334 ms up to 3005, plus the completing one at 3048: eight in
  // all.
  EXPECT_GE(at.size(), 7u);
  // Any five consecutive lines must span a second. Four gaps of 334 ms make 1336, and the last
  // stretch, 2003 to 3048, is 1045.
  for (std::size_t i = 4; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 4], 1000u) << "five lines within a second";
  // A fresh object: the first report always shows, and 250 ms later is too soon. At 334 ms the gap
  // is exact, and it shows because only gaps under kGapMs are refused. The completing report one
  // millisecond later shows regardless.
  ProgressLines first;
  EXPECT_TRUE(first.Due(1, 10, 0));
  EXPECT_FALSE(first.Due(2, 10, 250));
  EXPECT_TRUE(first.Due(3, 10, 334));
  EXPECT_TRUE(first.Due(10, 10, 335));
}

}  // namespace
}  // namespace loupex
