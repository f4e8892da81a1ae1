// The settings library binding, placement and pane clamping, shortcut files and their captions.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "explorer_fixture.h"
#include "settings/ShortcutFile.h"
#include "settings/TolvaRegSettings.h"
#include "settings/UrlHistory.h"
#include "settings/placement.h"
#include "testing/paths.h"
#include "testing/settings.h"

namespace tolva {
namespace {

using tolva::test::Widen;

// Round trip through the library: booleans are stored as -1, integers in decimal, and text in the
// ANSI code page, so the accented character becomes one byte. The store is cleared before and
// after, so other tests find nothing left over.
TEST(TolvaRegSettings, SixOperationsReachTheStoreUnderTolvaInTheAnsiCodePage) {
  quarnel::testing::ClearSettingsModule("Tolva");
  TTolvaRegSettings s(Widen(quarnel::testing::BinPath("TolvaReg.dll")));
  ASSERT_TRUE(s.Loaded());
  s.SaveBool(L"ViewOnTop", true);
  s.SaveInt(L"Left", -120);
  s.SaveText(L"SnapBack", L"http://127.0.0.1:9/caf\u00e9");
  EXPECT_EQ(quarnel::testing::RawSetting("Tolva", "ViewOnTop"), "-1");
  EXPECT_EQ(quarnel::testing::RawSetting("Tolva", "Left"), "-120");
  EXPECT_EQ(quarnel::testing::RawSetting("Tolva", "SnapBack"), "http://127.0.0.1:9/caf\xe9") << "ANSI, not UTF-8";
  EXPECT_TRUE(s.LoadBool(L"ViewOnTop", false));
  EXPECT_EQ(s.LoadInt(L"Left", 0), -120);
  EXPECT_EQ(s.LoadText(L"SnapBack", L""), L"http://127.0.0.1:9/caf\u00e9");
  // Absent keys answer the default given, whatever its form.
  EXPECT_TRUE(s.LoadBool(L"Absent", true));
  EXPECT_FALSE(s.LoadBool(L"Absent", false));
  EXPECT_EQ(s.LoadInt(L"Absent", 152), 152);
  EXPECT_EQ(s.LoadText(L"Absent", L"about:blank"), L"about:blank");
  EXPECT_EQ(s.LoadText(L"Absent", L""), L"");
  // A number that is not one reads as the default.
  quarnel::testing::SetRawSetting("Tolva", "Width", "abc");
  // The stored text "abc" does not parse as a number, so the given default 719 comes back.
  EXPECT_EQ(s.LoadInt(L"Width", 719), 719);
  quarnel::testing::ClearSettingsModule("Tolva");
}

// Two ways of not loading: the file is missing from an empty folder, or a bare name is given. In
// both, saves do nothing and every load returns its default; the final check reads an empty raw
// value for Left.
TEST(TolvaRegSettings, WithoutTheLibraryEveryReadIsItsDefaultAndSavesGoNowhere) {
  quarnel::testing::TempDir empty;
  // Missing beside the program, and a bare name (which the search path would resolve) refused.
  for (const std::wstring& path : {Widen(empty / "TolvaReg.dll"), std::wstring(L"TolvaReg.dll")}) {
    TTolvaRegSettings s(path);
    EXPECT_FALSE(s.Loaded());
    s.SaveInt(L"Left", 5);
    EXPECT_EQ(s.LoadInt(L"Left", 192), 192);
    EXPECT_TRUE(s.LoadBool(L"ViewDefault", true));
    EXPECT_EQ(s.LoadText(L"MozillaHome", L"about:blank"), L"about:blank");
  }
  EXPECT_EQ(quarnel::testing::RawSetting("Tolva", "Left"), "");
}

// Monitor tests for FitPlacement that give the same answer for every rectangle.
bool NoMonitor(const RECT&) { return false; }
bool SomeMonitor(const RECT&) { return true; }

// The last case: width 99999 shrinks to 1024 and height 50 grows to 160; off every monitor, left
// is clamped to 0..0 and top to 0..580, giving 0, 580.
TEST(Placement, SizesStayWithinTheWorkAreaAndAWindowOffEveryMonitorMovesIntoIt) {
  const RECT work{0, 0, 1024, 740};
  struct Case {
    TPlacement stored;
    bool on_a_monitor;
    TPlacement expected;
  } cases[] = {
      {{192, 298, 719, 463}, true, {192, 298, 719, 463}},     // ordinary: unchanged
      {{-20000, 30000, 719, 463}, false, {0, 277, 719, 463}}, // far off: into the nearest work area
      {{900, 100, 719, 463}, true, {900, 100, 719, 463}},     // partly visible: left where it is
      {{10, 10, 99999, 99999}, true, {10, 10, 1024, 740}},    // larger than the screen
      {{10, 10, 0, -5}, true, {10, 10, kMinWindowWidth, kMinWindowHeight}},
      {{2000, 2000, 99999, 50}, false, {0, 740 - kMinWindowHeight, 1024, kMinWindowHeight}},
  };
  for (const Case& c : cases) {
    const TPlacement p = FitPlacement(c.stored, work, c.on_a_monitor ? &SomeMonitor : &NoMonitor);
    EXPECT_EQ(p.left, c.expected.left) << c.stored.left << "," << c.stored.top;
    EXPECT_EQ(p.top, c.expected.top) << c.stored.left << "," << c.stored.top;
    EXPECT_EQ(p.width, c.expected.width) << c.stored.width;
    EXPECT_EQ(p.height, c.expected.height) << c.stored.height;
  }
  EXPECT_EQ(ClampPane(5000, 30, 719, 60), 659);
  EXPECT_EQ(ClampPane(-50, 30, 719, 100), 30);
  EXPECT_EQ(ClampPane(193, 30, 719, 60), 193);
  // Here `whole - keep` is -10, below `lo`, so the result is 30.
  EXPECT_EQ(ClampPane(100, 30, 50, 60), 30) << "a window narrower than the rest still leaves the minimum";
}

TEST(ShortcutText, CaptionsFileNamesAndHistoryFilter) {
  const std::wstring forty(40, L'x');
  struct Caption {
    std::wstring file, caption;
  } captions[] = {
      {L"Z.url", L"Z"},
      {forty + L".url", forty},
      {forty + L"y.url", forty + L"..."},
      {forty + L"abcde.url", forty + L"..."},
      {L"Fish & Chips.url", L"Fish && Chips"},
      {L".url", L""},
  };
  for (const Caption& c : captions) EXPECT_EQ(FavoriteCaption(c.file), c.caption) << c.file.size();
  EXPECT_EQ(SafeFileName(L"Local Disk (C:)"), L"Local Disk (C_)");
  EXPECT_EQ(SafeFileName(L"a\\b/c:d*e?f\"g<h>i|j"), L"a_b_c_d_e_f_g_h_i_j");
  // Only the last dot counts, a name with no dot is returned unchanged, and a name whose only dot
  // comes first is kept whole.
  EXPECT_EQ(WithoutExtension(L"report.final.doc"), L"report.final");
  EXPECT_EQ(WithoutExtension(L"Local Disk (C:)"), L"Local Disk (C:)");
  EXPECT_EQ(WithoutExtension(L".profile"), L".profile");
  EXPECT_TRUE(ShownInHistory(L"http://127.0.0.1/"));
  EXPECT_TRUE(ShownInHistory(L"HTTP://127.0.0.1/"));
  EXPECT_FALSE(ShownInHistory(L"https://127.0.0.1/"));
  EXPECT_FALSE(ShownInHistory(L"file:///c:/x"));
  EXPECT_FALSE(ShownInHistory(L"http:/"));
}

void WriteBytes(const std::string& path, const std::string& bytes) { quarnel::testing::WriteFile(path, bytes); }

// Both the section and the key are required. A UTF-16 file with a byte-order mark, a 1 MiB file
// with padding after the key and a 5,000-character address are all read in full; a missing file
// gives empty text.
TEST(ShortcutFile, ReadsTheAddressOfWellFormedFilesAndNothingOfOthers) {
  quarnel::testing::TempDir dir;
  std::string utf16 = "\xff\xfe";
  // Little-endian UTF-16 built by hand: the byte-order mark, then each ASCII byte followed by a
  // zero byte.
  for (char c : std::string("[InternetShortcut]\r\nURL=http://127.0.0.1:9/wide\r\n")) utf16 += std::string{c, '\0'};
  std::string big = "[InternetShortcut]\r\nURL=http://127.0.0.1:9/big\r\n[Padding]\r\n";
  while (big.size() < (1u << 20)) big += "Line=" + std::string(100, 'p') + "\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring url;
  } cases[] = {
      {"plain.url", "[InternetShortcut]\r\nURL=http://127.0.0.1:9/plain\r\n", L"http://127.0.0.1:9/plain"},
      {"nosection.url", "URL=http://127.0.0.1:9/x\r\n", L""},
      {"nokey.url", "[InternetShortcut]\r\nIconIndex=1\r\n", L""},
      {"other.url", "[Other]\r\nURL=http://127.0.0.1:9/x\r\n", L""},
      {"wide.url", utf16, L"http://127.0.0.1:9/wide"},
      {"big.url", big, L"http://127.0.0.1:9/big"},
      {"long.url", "[InternetShortcut]\r\nURL=http://127.0.0.1:9/" + std::string(5000, 'a') + "\r\n",
       L"http://127.0.0.1:9/" + std::wstring(5000, L'a')},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / c.name, c.bytes);
    EXPECT_EQ(ReadShortcutUrl(Widen(dir / c.name)), c.url) << c.name;
  }
  EXPECT_EQ(ReadShortcutUrl(Widen(dir / "missing.url")), L"");
  // What the explorer writes, it reads back.
  const std::wstring written = Widen(dir / "written.url");
  // A plain file path, not a web address, is written and read back unchanged, and the raw file
  // carries the section header.
  ASSERT_TRUE(WriteShortcutUrl(written, L"C:\\some folder\\file.txt"));
  EXPECT_EQ(ReadShortcutUrl(written), L"C:\\some folder\\file.txt");
  EXPECT_NE(quarnel::testing::ReadFile(dir / "written.url").find("[InternetShortcut]"), std::string::npos);
}

}  // namespace
}  // namespace tolva
