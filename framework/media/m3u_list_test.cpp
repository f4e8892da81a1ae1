// The playlist file as the playlist window lists it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/m3u_list.h"

namespace {

using quarnel::media::PlaylistNames;
using V = std::vector<std::string>;

// Each row pairs an m3u text with the names PlaylistNames must return. The rows cover CR LF, LF
// and lone CR line ends, a missing final line end, the byte-order mark, comments, empty input, and
// folders that contain dots.
TEST(M3uList, LinesTable) {
  const struct {
    std::string text;
    V names;
  } cases[] = {
      {"#EXTM3U\r\n#EXTINF:200,A - B\r\nC:\\Music\\One.mp3\r\n\r\nTwo.ogg\r\n", V{"One", "Two"}},
      {"a.mp3\nb.mp3\n", V{"a", "b"}},
      {"a.mp3\rb.mp3", V{"a", "b"}},                      // CR alone, no final line end
      {"\xEF\xBB\xBF" "first.mp3\n", V{"first"}},          // byte-order mark dropped
      {"\xEF\xBB\xBF#EXTM3U\n", V{}},
      {"", V{}},
      {"\r\n\n\r", V{}},
      {"  #not a comment.mp3\n", V{"  #not a comment"}},  // only a "#" at the start marks a comment
      {"sub/dir.v2/Track 01.flac\n", V{"Track 01"}},
      {"http://radio.example/live\n", V{"live"}},
      {"C:\\x.y\\noext\n", V{"noext"}},
      {".hidden\n", V{".hidden"}},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaylistNames(c.text), c.names) << c.text;
}

TEST(M3uList, LongLinesAndManyEntries) {
  const std::string long_name(64 * 1024, 'n');
  // A name of 65536 letters loses only its folder and extension, so no line length limit applies.
  EXPECT_EQ(PlaylistNames("C:\\" + long_name + ".mp3\r\n"), V{long_name});

  std::string text = "#EXTM3U\r\n";
  // Each of the 100000 entries follows an #EXTINF comment line, which is skipped, so entry i
  // becomes the name "i". The checks on names[12345] and on both ends confirm that the list order
  // matches the playlist index.
  for (int i = 0; i < 100000; ++i) text += "#EXTINF:1,x\r\nC:\\m\\" + std::to_string(i) + ".mp3\r\n";
  const V names = PlaylistNames(text);
  ASSERT_EQ(names.size(), 100000u);
  EXPECT_EQ(names.front(), "0");
  EXPECT_EQ(names[12345], "12345");
  EXPECT_EQ(names.back(), "99999");
}

}  // namespace
