// The ping monitor's pure logic as tables: the host table, list files, layout and placement,
// the progress strip and the texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

#include "entry_texts.h"
#include "ip_list.h"
#include "list_file.h"
#include "table_layout.h"
#include "testing/paths.h"

namespace {

using namespace pinger;
using quarnel::testing::TempDir;

// Builds a loopback host by default. The parameters run in a different order from TIP's fields, so
// the hostname comes last, as in Host("n", "", 250, kNotPinged, "localhost").
TIP Host(const std::string& name, const std::string& ip = "127.0.0.1", std::int32_t timeout = 100,
         std::uint8_t state = kNotPinged, const std::string& hostname = "") {
  TIP t;
  t.Name = name;
  t.IP = ip;
  t.Hostname = hostname;
  t.Timeout = timeout;
  t.State = state;
  return t;
}

// "h0", "h1"...
std::string Numbered(int i) {
  // Sixteen bytes hold "h" plus any int, so snprintf never cuts a name.
  char buf[16];
  std::snprintf(buf, sizeof buf, "h%d", i);
  return buf;
}

// Only the first Count names are collected, so cleared places past the end never show.
std::vector<std::string> Names(const TIPList& l) {
  std::vector<std::string> out;
  for (int i = 0; i < l.Count; ++i) out.push_back(l.Items[i].Name);
  return out;
}

// ---- the host table ---------------------------------------------------------------------------

TEST(HostTable, HoldsAtMost128AndDeletesAndSwapsByIndex) {
  TIPList l;
  // Every place is filled, so the next Add must be refused without changing Count.
  for (int i = 0; i < kMaxHosts; ++i) ASSERT_TRUE(l.Add(Host(Numbered(i))));
  EXPECT_FALSE(l.Add(Host("one too many")));
  EXPECT_EQ(l.Count, kMaxHosts);

  TIPList d;
  // The two "dup" entries differ only in IP, so the checks below show that Delete works by index,
  // not by name.
  for (auto n : {"a", "dup", "dup", "b"}) d.Add(Host(n));
  d.Items[2].IP = "127.0.0.2";
  EXPECT_TRUE(d.Delete(2));  // the second "dup", by index
  EXPECT_EQ(Names(d), (std::vector<std::string>{"a", "dup", "b"}));
  EXPECT_EQ(d.Items[1].IP, "127.0.0.1") << "the first \"dup\" stays";
  // After one of four is deleted, Count is 3 and place 3 must hold a default TIP again.
  EXPECT_EQ(d.Items[3], TIP{}) << "the freed place is cleared";
  EXPECT_FALSE(d.Delete(3));
  EXPECT_FALSE(d.Delete(-1));
  EXPECT_TRUE(d.Swap(1, 2));
  EXPECT_EQ(Names(d), (std::vector<std::string>{"a", "b", "dup"}));
  // Index 3 equals Count, one past the last entry.
  EXPECT_FALSE(d.Swap(2, 3)) << "no entry after the last";
  EXPECT_FALSE(d.Swap(-1, 0));
  d.Clear();
  EXPECT_EQ(d.Count, 0);
  // Clear resets the places themselves, not only Count.
  EXPECT_EQ(d.Items[0], TIP{});
}

TEST(HostTable, VisibleRowsAndStatePictures) {
  TIPList l;
  // There is one host per state and a second replied one, so online mode keeps entries 1, 2 and 4.
  l.Add(Host("no reply", "1", 1, kNoReply));
  l.Add(Host("replied", "2", 1, kReplied));
  l.Add(Host("new", "3", 1, kNotPinged));
  l.Add(Host("unresolved", "4", 1, kUnresolved));
  l.Add(Host("replied too", "5", 1, kReplied));
  EXPECT_EQ(VisibleRows(l, false), (std::vector<int>{0, 1, 2, 3, 4}));
  const auto online = VisibleRows(l, true);
  EXPECT_EQ(online, (std::vector<int>{1, 2, 4}));
  // Entry 4 is the third online row, and entry 0, which gave no reply, has no row.
  EXPECT_EQ(RowOf(online, 4), 2);
  EXPECT_EQ(RowOf(online, 0), -1);
  EXPECT_TRUE(VisibleRows(TIPList{}, true).empty());

  // The value 200 is no state, so it must fall to the default picture 2.
  const struct { std::uint8_t state; int image; } pictures[] = {
      {kNoReply, 2}, {kReplied, 1}, {kNotPinged, 0}, {kUnresolved, 3}, {200, 2}};
  for (const auto& p : pictures) EXPECT_EQ(StateImage(p.state), p.image) << int(p.state);
}

// ---- list files ---------------------------------------------------------------------------------

TEST(ListFile, RoundTripWithCrLf) {
  TIPList l;
  l.Add(Host("Router", "127.0.0.1", 250, kReplied));
  // An ampersand, the largest timeout and a host name show that the file keeps text as written.
  l.Add(Host("Web & Mail", "127.0.0.2", 60000, kNoReply, "mail.example"));
  // An empty name and address still make a full five-line record.
  l.Add(Host("", "", 1, kUnresolved, "nameonly"));
  const std::string text = FormatList(l);
  // The first 40 characters are a record with an empty hostname line, then the start of the next
  // name.
  EXPECT_EQ(text.substr(0, 40), "Router\r\n127.0.0.1\r\n\r\n250\r\n<--->\r\nWeb & M");
  EXPECT_EQ(text.find("\n\n"), std::string::npos) << "every line ends in CR LF";
  TIPList back;
  const auto r = ParseList(text, back);
  EXPECT_EQ(r.added, 3);
  EXPECT_EQ(r.error, "");
  ASSERT_EQ(back.Count, 3);
  for (int i = 0; i < 3; ++i) {
    TIP expected = l.Items[i];
    expected.State = kNotPinged;  // what a run learnt is not kept
    EXPECT_EQ(back.Items[i], expected) << i;
  }
  // An empty list writes nothing, and empty text reads back as no entries.
  EXPECT_EQ(FormatList(TIPList{}), "");
  TIPList none;
  EXPECT_EQ(ParseList("", none).added, 0);
}

TEST(ListFile, ReadingOddTextTable) {
  // A 100 KB name shows that parsing puts no limit on line length.
  const std::string big(100 * 1024, 'x');
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> names;
    std::vector<std::int32_t> timeouts;
    // A timeout that parses is clamped: -1 and 0 become 1, 2147483647 becomes 60000, and " 500 "
    // is trimmed to 500. "2147483648" does not fit 32 bits, so it gives the conversion error and
    // keeps only the records before it.
    std::string error;
  } cases[] = {
      {"LF only", "a\n1.1.1.1\n\n10\n<--->\nb\n2.2.2.2\n\n20\n<--->\n", {"a", "b"}, {10, 20}, ""},
      {"CR only", "a\r1.1.1.1\r\r10\r<--->\r", {"a"}, {10}, ""},
      {"truncated last record dropped", "a\r\n1\r\n\r\n10\r\n<--->\r\nb\r\n2\r\n", {"a"}, {10}, ""},
      {"four lines without separator kept", "a\r\n1\r\n\r\n10\r\n<--->\r\nb\r\n2\r\n\r\n20", {"a", "b"}, {10, 20}, ""},
      {"BOM dropped", "\xEF\xBB\xBF" "a\r\n1\r\n\r\n10\r\n<--->\r\n", {"a"}, {10}, ""},
      {"NUL bytes dropped", std::string("a\0b\r\n1\r\n\r\n10\r\n<--->\r\n", 22), {"ab"}, {10}, ""},
      {"timeouts held", "a\r\n1\r\n\r\n-1\r\n<--->\r\nb\r\n1\r\n\r\n0\r\n<--->\r\nc\r\n1\r\n\r\n2147483647\r\n<--->\r\n"
                        "d\r\n1\r\n\r\n 500 \r\n<--->\r\n",
       {"a", "b", "c", "d"}, {1, 1, 60000, 500}, ""},
      {"non-number keeps what came before", "a\r\n1\r\n\r\n10\r\n<--->\r\nb\r\n2\r\n\r\nabc\r\n<--->\r\nc\r\n3\r\n\r\n30\r\n<--->\r\n",
       {"a"}, {10}, "'abc' is not a valid integer value"},
      {"too big for 32 bits", "a\r\n1\r\n\r\n2147483648\r\n<--->\r\n", {}, {}, "'2147483648' is not a valid integer value"},
      {"empty and duplicate names", "\r\n1\r\n\r\n10\r\n<--->\r\n\r\n2\r\n\r\n10\r\n<--->\r\nx\r\n3\r\n\r\n10\r\n<--->\r\nx\r\n4\r\n\r\n10\r\n<--->\r\n",
       {"", "", "x", "x"}, {10, 10, 10, 10}, ""},
      {"100 KB line", big + "\r\n1\r\n\r\n10\r\n<--->\r\n", {big}, {10}, ""},
  };
  // Each case also needs added to equal the entries really in the list, and every entry read
  // starts as not pinged.
  for (const auto& c : cases) {
    TIPList l;
    const auto r = ParseList(c.text, l);
    EXPECT_EQ(Names(l), c.names) << c.what;
    EXPECT_EQ(r.added, l.Count) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
    for (int i = 0; i < l.Count && i < int(c.timeouts.size()); ++i) {
      EXPECT_EQ(l.Items[i].Timeout, c.timeouts[i]) << c.what << " #" << i;
      EXPECT_EQ(l.Items[i].State, kNotPinged) << c.what;
    }
  }
}

TEST(ListFile, ReadingStopsAt128WithAMessageAndAppends) {
  TIPList many;
  for (int i = 0; i < kMaxHosts; ++i) many.Add(Host(Numbered(i)));
  std::string text = FormatList(many) + "extra\r\n127.0.0.1\r\n\r\n100\r\n<--->\r\n";  // 129 records
  TIPList l;
  auto r = ParseList(text, l);
  EXPECT_EQ(l.Count, kMaxHosts);
  // The last place holds the 128th record, so nothing was lost before the cut.
  EXPECT_EQ(l.Items[127].Name, "h127");
  EXPECT_EQ(r.error, kListCutText);

  // One entry already present leaves room for 127, so a text of 128 records is cut after 127 and
  // the earlier entry stays first.
  TIPList two;
  two.Add(Host("first"));
  r = ParseList(FormatList(many), two);
  EXPECT_EQ(r.added, kMaxHosts - 1) << "reading appends to what is there";
  EXPECT_EQ(r.error, kListCutText);
  EXPECT_EQ(two.Items[0].Name, "first");
}

// A list file is read only as far as the table can take, and a file too large to be a host list
// is refused whole with the input/output message.
TEST(ListFile, ReadingStopsAfterTheLastHostAndRefusesFilesOverOneMegabyte) {
  TempDir dir;
  TIPList many;
  // The names cycle through the alphabet by i % 26.
  for (int i = 0; i < kMaxHosts + 1; ++i) many.Add(Host(std::string(600, 'a' + i % 26)));
  // 129 hosts of long names (about 78 KB), then lines up to 700 KB, the last of them locked
  // against reading: a reader that went on to the end would fail there.
  const std::string head = FormatList(many) + FormatList(many).substr(0, 4 * 1024);
  std::string text = head;
  while (text.size() < 700 * 1024) text += std::string(99, 'x') + "\r\n";
  const std::string path = dir / "long.ipl";
  quarnel::testing::WriteFile(path, text);
  HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  // The lock covers 600 KB to 700 KB, far past the lines needed for 128 hosts and one more record.
  OVERLAPPED at{};
  at.Offset = 600 * 1024;
  // With LOCKFILE_FAIL_IMMEDIATELY, setup fails at once instead of waiting when the range cannot
  // be locked.
  ASSERT_TRUE(LockFileEx(holder, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 100 * 1024, 0, &at));
  TIPList l;
  // An empty table wants 128 × 5 + 4 = 644 lines, all within the first 78 KB, so reading stops
  // well before the locked bytes.
  auto r = ReadListFile(path, l);
  EXPECT_TRUE(r.opened);
  // The four lines of the 129th record are read, so the table fills and the cut message follows.
  EXPECT_EQ(r.added, kMaxHosts);
  EXPECT_EQ(r.error, kListCutText);
  UnlockFileEx(holder, 0, 100 * 1024, 0, &at);
  CloseHandle(holder);

  const struct {
    std::size_t size;
    bool refused;
  } sizes[] = {{kMaxListFileBytes, false}, {kMaxListFileBytes + 1, true}, {8 * kMaxListFileBytes, true}};
  for (const auto& c : sizes) {
    // One host whose name fills the file.
    const std::string record = "\r\n127.0.0.1\r\n\r\n100\r\n<--->\r\n";
    // The name's length is chosen so the file is exactly c.size bytes.
    quarnel::testing::WriteFile(path, std::string(c.size - record.size(), 'n') + record);
    TIPList one;
    one.Add(Host("kept"));
    r = ReadListFile(path, one);
    // A refused file reports opened false and leaves the host already there, so Count stays 1.
    EXPECT_EQ(r.opened, !c.refused) << c.size;
    EXPECT_EQ(r.error, c.refused ? "I/O error 223" : "") << c.size;
    EXPECT_EQ(one.Count, c.refused ? 1 : 2) << c.size;
  }
}

TEST(ListFile, FileNamesTable) {
  // Only ".ipl" and ".dat", in any case, are kept as they are. ".txt" and ".iplx" get ".ipl"
  // appended, and a dot in a folder name does not count.
  const struct { const char* name; const char* file; } cases[] = {
      {"C:\\lists\\home.ipl", "C:\\lists\\home.ipl"},
      {"C:\\lists\\HOME.IPL", "C:\\lists\\HOME.IPL"},
      {"C:\\lists\\clear.dat", "C:\\lists\\clear.dat"},
      {"C:\\lists\\home", "C:\\lists\\home.ipl"},
      {"C:\\lists\\home.txt", "C:\\lists\\home.txt.ipl"},
      {"C:\\lists.d\\home", "C:\\lists.d\\home.ipl"},
      {"home.iplx", "home.iplx.ipl"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListFilePath(c.name), c.file) << c.name;
  EXPECT_EQ(FileNameOf("C:\\lists\\home.ipl"), "home.ipl");
  EXPECT_EQ(FileNameOf("home.ipl"), "home.ipl");
  EXPECT_TRUE(HasExtension("C:\\a\\b.ipl"));
  // The only dot is in the folder, so the file name has no extension.
  EXPECT_FALSE(HasExtension("C:\\a.d\\b"));
}

TEST(ListFile, WritesThroughATemporaryFileAndReadsBack) {
  TempDir dir;
  TIPList l;
  l.Add(Host("a", "127.0.0.1", 10));
  const std::string path = dir / "hosts.ipl";
  ASSERT_EQ(WriteListFile(path, l), 0u);
  EXPECT_EQ(quarnel::testing::ReadFile(path), FormatList(l));
  // The temporary "<path>.new" must have been moved onto the list, not left beside it.
  EXPECT_EQ(GetFileAttributesA((path + ".new").c_str()), INVALID_FILE_ATTRIBUTES) << "no temporary file left";

  // A list that cannot be written leaves the old file whole.
  const std::string locked = dir / "locked.ipl";
  ASSERT_EQ(WriteListFile(locked, l), 0u);
  // A folder in the temporary file's place makes CreateFileA fail, so the write stops before the
  // old list is touched.
  CreateDirectoryA((locked + ".new").c_str(), nullptr);  // the temporary file cannot be made
  TIPList other;
  other.Add(Host("b"));
  EXPECT_NE(WriteListFile(locked, other), 0u);
  EXPECT_EQ(quarnel::testing::ReadFile(locked), FormatList(l));

  // An empty list is written as an empty file, which reads back as no entries.
  ASSERT_EQ(WriteListFile(path, TIPList{}), 0u);
  // An empty list takes the text.empty() branch, so no bytes are written and the file still
  // replaces the old one.
  EXPECT_EQ(quarnel::testing::ReadFile(path), "");
  TIPList back;
  auto r = ReadListFile(path, back);
  EXPECT_EQ(r.added, 0);
  EXPECT_EQ(r.error, "");

  // Missing files and folders give the input/output message and add nothing.
  r = ReadListFile(dir / "missing.ipl", back);
  // Opening a missing file fails with code 2, which IoErrorText turns into this text.
  EXPECT_EQ(r.error, "File not found");
  // A folder is refused by its attributes before any open, with the access-denied text.
  r = ReadListFile(dir.path(), back);
  EXPECT_FALSE(r.error.empty());
  // Neither failed read added anything to back.
  EXPECT_EQ(back.Count, 0);
}

// ---- layout, placement, progress ----------------------------------------------------------------

TEST(TableLayoutTable, HeightsAndTopsForNRows) {
  // The expected heights grow by 16 for each row, as the cases for 0, 1, 3 and 128 rows show; with
  // the panel the window is taller than without it.
  const struct { int rows; bool panel; TableLayout l; } cases[] = {
      {0, false, {2, 53, 19, 40, 8, 53, 53}},
      {1, false, {18, 69, 35, 56, 8, 69, 69}},
      {3, true, {50, 101, 67, 88, 8, 101, 254}},
      {128, false, {2050, 2101, 2067, 2088, 8, 2101, 2101}},
  };
  for (const auto& c : cases) {
    const auto l = LayoutFor(c.rows, c.panel);
    EXPECT_EQ(l.list_height, c.l.list_height) << c.rows;
    EXPECT_EQ(l.upper_height, c.l.upper_height) << c.rows;
    EXPECT_EQ(l.buttons_top, c.l.buttons_top) << c.rows;
    EXPECT_EQ(l.strip_top, c.l.strip_top) << c.rows;
    EXPECT_EQ(l.mode_top, c.l.mode_top) << c.rows;
    EXPECT_EQ(l.panel_top, c.l.panel_top) << c.rows;
    EXPECT_EQ(l.window_height, c.l.window_height) << c.rows;
  }
}

TEST(TableLayoutTable, PlacementAtEachScreenEdge) {
  // Work area 1024 wide; list window 129 by 101; bar window 20 wide unless said.
  const struct { const char* where; Point bar; int bar_width; Point at; } cases[] = {
      {"top, middle", {500, 0}, 20, {500 + 10 - 64, 32}},         // 129/2 = 64.5 rounds to 64
      {"top, odd bar width", {500, 0}, 21, {500 + 10 - 64, 32}},  // 10.5 rounds to 10
      {"top, bar width 23", {500, 0}, 23, {500 + 12 - 64, 32}},   // 11.5 rounds to 12
      {"y 128 still counts as top", {500, 128}, 20, {446, 160}},
      {"bottom", {500, 740}, 20, {446, 740 - 101}},
      {"left edge", {30, 740}, 20, {30, 639}},
      {"exactly half the width from the left", {65, 0}, 20, {65 + 10 - 64, 32}},
      {"right edge", {990, 0}, 20, {990 + 20 - 129, 32}},
      {"just inside the right", {959, 0}, 20, {959 + 10 - 64, 32}},  // 959 + 64.5 = 1023.5 <= 1024
      {"left bar on the right side", {1004, 740}, 20, {1004 + 20 - 129, 639}},
  };
  // The window goes below a bar near the top (y 0 and 128) and above one at y 740. It is centred
  // on the bar unless that would pass an edge: at the left its left side meets the bar's, and at
  // the right its right side meets the bar's.
  for (const auto& c : cases) EXPECT_EQ(PlaceBeside(c.bar, c.bar_width, 129, 101, 1024), c.at) << c.where;
}

TEST(TableLayoutTable, ProgressFillAndGrowth) {
  // The fill is height × (row + 1) / rows, rounded half to even: 50 × 1 / 3 = 16.67 gives 17, and
  // 18 × 1 / 4 = 4.5 gives 4. Row -1 fills nothing, and zero rows give no fill at all.
  const struct { int height, rows, row; std::optional<int> fill; } cases[] = {
      {50, 3, 0, 17},   // 16.67
      {50, 3, 1, 33},   // 33.33
      {50, 3, 2, 50},
      {50, 3, -1, 0},   // the host is not shown
      {2, 0, -1, std::nullopt},  // online mode, nobody answered: no division by zero
      {18, 4, 0, 4},    // 4.5 to the even neighbour
      {18, 4, 2, 14},   // 13.5 to the even neighbour
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressFill(c.height, c.rows, c.row), c.fill) << c.rows << "/" << c.row;

  int h = 1, ticks = 0;
  // Each step adds 25 until the target is reached: from 1, the heights are 26, 51, 76 and 101.
  for (GrowStep s{1, false}; !s.done; ++ticks) h = (s = Grow(h, 101)).height;
  EXPECT_EQ(h, 101);
  EXPECT_EQ(ticks, 4);  // 26, 51, 76, 101
  EXPECT_TRUE(Grow(101, 101).done) << "without the animation the first tick ends it";
}

// ---- texts ----------------------------------------------------------------------------------------

TEST(Texts, AddFieldsTable) {
  // The cases follow CheckAddFields' order of checks. An empty or over-32-bit timeout is a
  // conversion error, while one that parses but lies outside 1..60000, such as 1000000000, is a
  // range error.
  const struct { const char *name, *ip, *host, *timeout, *message; } cases[] = {
      {"", "127.0.0.1", "", "100", "Error : name field is empty"},
      {"a", "", "", "100", "Error : please enter IP or Hostname"},
      {"a", "127.0.0.1", "", "abc", "'abc' is not a valid integer value"},
      {"a", "127.0.0.1", "", "", "'' is not a valid integer value"},
      {"a", "127.0.0.1", "", "9999999999", "'9999999999' is not a valid integer value"},
      {"a", "127.0.0.1", "", "1000000000", kTimeoutRangeText},
      {"a", "127.0.0.1", "", "0", kTimeoutRangeText},
      {"a", "127.0.0.1", "", "60001", kTimeoutRangeText},
      {"a", "127.0.0.1", "", "60000", ""},
      {"a", "", "localhost", " 100", ""},
  };
  for (const auto& c : cases) {
    auto r = CheckAddFields(c.name, c.ip, c.host, c.timeout);
    EXPECT_EQ(r.message, c.message) << c.timeout;
    // An entry comes back exactly when there is no message.
    EXPECT_EQ(r.tip.has_value(), std::string(c.message).empty()) << c.timeout;
  }
  auto ok = CheckAddFields("n", "", "localhost", "250");
  ASSERT_TRUE(ok.tip);
  // An entry given only a host name keeps an empty IP and starts as not pinged.
  EXPECT_EQ(*ok.tip, Host("n", "", 250, kNotPinged, "localhost"));
}

TEST(Texts, NumbersAndMenuAndErrors) {
  // The most negative 32-bit value parses because the digit loop lets the magnitude reach
  // 2147483648.
  EXPECT_EQ(ParseWholeNumber("-2147483648"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(ParseWholeNumber("+7"), 7);
  EXPECT_EQ(ParseWholeNumber("1 2"), std::nullopt);
  EXPECT_EQ(ParseWholeNumber("-"), std::nullopt);
  // Hex is refused at the 'x', and "1 2" at its inner space, since only outer spaces are trimmed.
  EXPECT_EQ(ParseWholeNumber("0x10"), std::nullopt);

  const auto m = EntryMenu(Host("R&D", "127.0.0.1", 250, kReplied, "rd.local"));
  // The title doubles the ampersand, while the other three items hold none to double.
  EXPECT_EQ(m.title, "<- R&&D ->");
  EXPECT_EQ(m.ip, "IP : 127.0.0.1");
  EXPECT_EQ(m.hostname, "Hostname : rd.local");
  EXPECT_EQ(m.timeout, "Timeout : 250 ms");

  EXPECT_EQ(IoErrorText(2), "File not found");
  EXPECT_EQ(IoErrorText(5), "File access denied");
  // Codes without their own text fall to the numbered form.
  EXPECT_EQ(IoErrorText(1234), "I/O error 1234");
}

}  // namespace
