// The web view's texts worked out without a window, and the typed-address list in a registry
// key of the test's own.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "core/gdi_handles.h"
#include "explorer_fixture.h"
#include "testing/paths.h"
#include "web/typed_urls.h"
#include "web/web_text.h"

namespace tolva::web {
namespace {

using tolva::test::Widen;

// Unreserved characters pass through unchanged. Every other character becomes its UTF-8 bytes as
// %XX, so the euro sign becomes three escapes and the empty string stays empty.
TEST(WebText, OutsideInputIsPercentEncodedAsUtf8) {
  const struct { std::wstring in, out; } cases[] = {
      {L"C++", L"C%2B%2B"}, {L"a&b", L"a%26b"}, {L"50%", L"50%25"}, {L"a b", L"a%20b"},
      {L"\u00e4\u20ac", L"%C3%A4%E2%82%AC"}, {L"x=1#y", L"x%3D1%23y"}, {L"safe-._~", L"safe-._~"}, {L"", L""},
  };
  // The failure note gives the input's length, not the wide string itself.
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.in), c.out) << c.in.size();
  // The whole query is encoded, so spaces become %20 rather than +, and the & in the text cannot
  // start a new query parameter after the fixed sourceid/ie/oe prefix.
  EXPECT_EQ(SearchAddress(L"http://127.0.0.1:1", L"C++ a&b 50%"),
            L"http://127.0.0.1:1/search?sourceid=navclient&ie=UTF-8&oe=UTF-8&q=C%2B%2B%20a%26b%2050%25");
  // The page address goes into q as an encoded "related:" term, so its own ? and & stay inside
  // that one parameter.
  EXPECT_EQ(SimilarPagesAddress(L"http://s", L"http://p/?a=1&b=2"),
            L"http://s/search?q=related%3Ahttp%3A%2F%2Fp%2F%3Fa%3D1%26b%3D2");
  // A title cannot add recipients or headers to the message.
  EXPECT_EQ(MailLinkAddress(L"Hi&cc=x@y.test", L"http://p/?a=1&b"),
            L"mailto:?body=Hi%26cc%3Dx%40y.test%20http%3A%2F%2Fp%2F%3Fa%3D1%26b");
}

// No value when the maximum is zero or negative. Otherwise the result is rounded to the nearest
// whole percent and clamped to 0..100: 1/3 gives 33, 2/3 gives 67, 10/5 gives 100 and -1/100 gives
// 0.
TEST(WebText, ProgressWithoutAUsableMaximumIsSkippedAndTheRestClamped) {
  const struct { long progress, maximum; int expected; } cases[] = {
      {-1, 0, -1}, {5, 0, -1}, {5, -3, -1}, {10, 5, 100}, {50, 100, 50}, {-1, 100, 0}, {1, 3, 33}, {2, 3, 67},
  };
  for (const auto& c : cases) {
    const auto got = ProgressPercent(c.progress, c.maximum);
    // -1 marks "no value", which no clamped percentage can equal.
    EXPECT_EQ(got ? *got : -1, c.expected) << c.progress << "/" << c.maximum;
  }
}

TEST(WebText, DefaultClientCommandSplitsAsTheShellDoes) {
  quarnel::testing::TempDir dir;
  // A real file under a folder whose name has a space makes the unquoted cases meaningful. The
  // splitter must keep the whole path, spaces included, as the program.
  const std::wstring folder = Widen(dir.path()) + L"\\Program Files";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring program = folder + L"\\news reader.exe";
  quarnel::testing::WriteFile(dir.path() + "\\Program Files\\news reader.exe", "MZ");
  // The expanded variable has to name the same folder, so the expanded case resolves to the same
  // program as the literal one.
  SetEnvironmentVariableW(L"TOLVA_TEST_DIR", folder.c_str());
  // Quotes around the program are removed, while quotes inside the parameters are kept as written.
  // A command of blanks gives an empty program and empty parameters.
  const struct { std::wstring command; ClientCommand expected; } cases[] = {
      {L"prog /switch", {L"prog", L"/switch"}},
      {L"prog -x", {L"prog", L"-x"}},
      {L"prog", {L"prog", L""}},
      {L"\"C:\\a b\\prog.exe\" /s \"%1\"", {L"C:\\a b\\prog.exe", L"/s \"%1\""}},
      {L"\"C:\\a b\\prog.exe\"", {L"C:\\a b\\prog.exe", L""}},
      {program + L" /n", {program, L"/n"}},
      {L"%TOLVA_TEST_DIR%\\news reader.exe -m", {program, L"-m"}},
      {L"  ", {L"", L""}},
  };
  for (const auto& c : cases) {
    const ClientCommand got = SplitClientCommand(c.command);
    EXPECT_EQ(got.program, c.expected.program) << c.command.size();
    EXPECT_EQ(got.parameters, c.expected.parameters) << c.command.size();
  }
  // The variable is cleared so it does not reach later tests in the same process.
  SetEnvironmentVariableW(L"TOLVA_TEST_DIR", nullptr);
}

TEST(WebText, OpenFileTakesAShortcutsAddressElseTheFilesOwnUrl) {
  quarnel::testing::TempDir dir;
  // A 64 KiB address checks that a long URL line is read whole.
  const std::string big(64 * 1024, 'x');
  struct Case {
    std::string name, content;
    std::wstring expected;  // empty: the file's own URL
  };
  // Only a URL line inside an [InternetShortcut] section counts. A missing section, an empty URL,
  // unreadable bytes and a page that is not a shortcut all fall back to the file's own URL.
  const Case cases[] = {
      {"page.url", "[InternetShortcut]\r\nURL=http://127.0.0.1:9/a?b=1\r\n", L"http://127.0.0.1:9/a?b=1"},
      {"nosection.url", "URL=http://127.0.0.1:9/\r\n", L""},
      {"empty.url", "[InternetShortcut]\r\nURL=\r\n", L""},
      {"big.url", "[InternetShortcut]\r\nURL=http://h/" + big + "\r\n", L"http://h/" + Widen(big)},
      {"binary.url", std::string("\x00\x01\xff\xfe[\x00", 6), L""},
      {"a#b%c.html", "<p>x</p>", L""},
  };
  for (const Case& c : cases) {
    const std::string path = dir / c.name;
    quarnel::testing::WriteFile(path, c.content);
    const std::wstring got = OpenFileAddress(Widen(path));
    if (!c.expected.empty()) {
      EXPECT_EQ(got, c.expected) << c.name;
      continue;
    }
    EXPECT_EQ(got.rfind(L"file:///", 0), 0u) << c.name;
    // The file's URL leads back to the same file, whatever characters its name has.
    wchar_t back[MAX_PATH * 2];
    DWORD len = MAX_PATH * 2;
    ASSERT_EQ(PathCreateFromUrlW(got.c_str(), back, &len, 0), S_OK) << c.name;
    EXPECT_EQ(lstrcmpiW(back, Widen(path).c_str()), 0) << c.name << " -> " << std::string(got.begin(), got.end());
  }
  // A shortcut saved as UTF-16 is read as well as an 8-bit one.
  const std::wstring wide = L"\xFEFF[InternetShortcut]\r\nURL=http://127.0.0.1:9/w\r\n";
  const std::string path = dir / "wide.url";
  quarnel::testing::WriteFile(path, std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2));
  EXPECT_EQ(OpenFileAddress(Widen(path)), L"http://127.0.0.1:9/w");
}

// A null DC, empty text or zero width gives an empty string. For every length tried, the result
// must measure at most 20 pixels, and a cut result ends in "...".
TEST(WebText, ShortenToWidthCutsWithAnEllipsisAndNeverOverruns) {
  // A memory DC with the default GUI font measures in a real font, so the pixel bounds mean
  // something.
  const quarnel::win::MemoryDC dc(quarnel::win::ScreenDC().get());
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(ShortenToWidth(nullptr, L"abc", 100), L"");
  EXPECT_EQ(ShortenToWidth(dc, L"", 100), L"");
  EXPECT_EQ(ShortenToWidth(dc, L"abc", 0), L"");
  EXPECT_EQ(ShortenToWidth(dc, L"abc", 125), L"abc");
  for (std::size_t n : {1u, 2u, 3u, 4u, 5u, 40u, 10000u}) {
    const std::wstring text(n, L'W');
    const std::wstring got = ShortenToWidth(dc, text, 20);
    SIZE size{};
    GetTextExtentPoint32W(dc, got.c_str(), int(got.size()), &size);
    EXPECT_LE(size.cx, 20) << n;
    if (got != text) {
      EXPECT_EQ(got.substr(got.size() - 3), L"...") << n;
    }
  }
}

// Only the exact-case phrase is replaced. The lowercase title is left alone, and in the mixed case
// only the full phrase becomes Tolva, leaving the leading "Internet Explorer" as it was.
TEST(WebText, DialogTitlesHintsCaptionsAndPageKeys) {
  const struct { std::wstring in, out; } titles[] = {
      {L"Microsoft Internet Explorer", L"Tolva"},
      {L"Script - Microsoft Internet Explorer", L"Script - Tolva"},
      {L"microsoft internet explorer", L"microsoft internet explorer"},
      {L"Internet Explorer Microsoft Internet Explorer", L"Tolva Internet Explorer"},
      {L"Notepad", L"Notepad"},
  };
  for (const auto& t : titles) EXPECT_EQ(RenameDialogTitle(t.in), t.out);
  // A hint is the title, a CR-LF, the address and two trailing spaces.
  EXPECT_EQ(TabHint(L"Title", L"http://a/"), L"Title\r\nhttp://a/  ");
  EXPECT_EQ(LinkCaption(L"", L"http://a/"), L"(Empty Name) -  http://a/");
  EXPECT_EQ(LinkCaption(L"Go\r\nthere", L"h"), L"Go  there -  h");
  // CR-LF becomes two spaces and a tab becomes one space, so the line keeps its length.
  EXPECT_EQ(OneLine(L"a\r\nb\tc"), L"a  b c");
  EXPECT_TRUE(IsScriptAddress(L"JavaScript:open()"));
  // The scheme must open the string, compared without case; "javascript:" later in an address does
  // not count.
  EXPECT_FALSE(IsScriptAddress(L"http://javascript:x"));
  // Only key-down and key-up messages can stay with the page. Backspace, the arrow keys, digits
  // and the letters D, U, W, Y and Z stay. C, V, X, Tab and F5 go on to the menu, and WM_CHAR and
  // WM_SYSKEYDOWN never stay.
  const struct { UINT message; WPARAM key; bool stays; } keys[] = {
      {WM_KEYDOWN, 8, true}, {WM_KEYUP, 37, true}, {WM_KEYDOWN, 40, true}, {WM_KEYDOWN, '0', true},
      {WM_KEYDOWN, '9', true}, {WM_KEYDOWN, 'D', true}, {WM_KEYDOWN, 'U', true}, {WM_KEYDOWN, 'W', true},
      {WM_KEYDOWN, 'Y', true}, {WM_KEYDOWN, 'Z', true}, {WM_KEYDOWN, 'C', false}, {WM_KEYDOWN, 'V', false},
      {WM_KEYDOWN, 'X', false}, {WM_KEYDOWN, VK_TAB, false}, {WM_KEYDOWN, VK_F5, false}, {WM_CHAR, 'D', false},
      {WM_SYSKEYDOWN, 'D', false},
  };
  for (const auto& k : keys) {
    MSG m{};
    m.message = k.message;
    m.wParam = k.key;
    EXPECT_EQ(KeyStaysWithPage(m), k.stays) << k.message << " " << k.key;
  }
}

// A root of the test's own stands for the current user's hive.
class TypedUrlsTest : public ::testing::Test {
 protected:
  // Leftovers from an earlier run are removed first. Only the root is created; the TypedURLs key
  // stays missing until a test calls List.
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, root_.put(), nullptr),
              0);
  }
  void TearDown() override {
    // The handle is closed before the tree is deleted.
    root_.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, kRoot);
  }
  // Creates the TypedURLs key under the test root, for tests that need the key to exist.
  quarnel::win::RegKey List() {
    quarnel::win::RegKey key;
    RegCreateKeyExW(root_.get(), kTypedUrlsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
    return key;
  }
  static void Put(HKEY key, const std::wstring& name, const std::wstring& value) {
    // The size is in bytes and counts the terminating null: (characters + 1) × 2.
    RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   DWORD((value.size() + 1) * 2));
  }
  static std::vector<std::wstring> Names(HKEY key) {
    std::vector<std::wstring> out;
    // Enumerates until RegEnumValueW fails, which normally means no more items. len is reset on
    // each pass because the call overwrites it with the name's length.
    for (DWORD i = 0;; ++i) {
      wchar_t name[64];
      DWORD len = 64;
      if (RegEnumValueW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      out.push_back(name);
    }
    return out;
  }
  static constexpr wchar_t kRoot[] = L"Software\\QuarnelTest\\TolvaTypedUrls";
  quarnel::win::RegKey root_;
};

TEST_F(TypedUrlsTest, AMissingKeyReadsEmptyAndIsNeverCreated) {
  EXPECT_TRUE(LoadTypedUrls(root_.get()).empty());
  // Saving opens the key with KEY_SET_VALUE and never creates it, so after a save on a missing key
  // the key is still absent.
  SaveTypedUrls({L"http://a/"}, root_.get());
  quarnel::win::RegKey key;
  EXPECT_NE(RegOpenKeyExW(root_.get(), kTypedUrlsKey, 0, KEY_READ, key.put()), ERROR_SUCCESS);
}

TEST_F(TypedUrlsTest, ReadingSkipsGapsEmptyAndNumberValuesAndStopsAt25) {
  const quarnel::win::RegKey key = List();
  // Url2 is missing, Url4 is empty, Url5 is a number and Url26 is past the range, so only Url1,
  // Url3 and Url25 may come back, in that order.
  Put(key.get(), L"Url1", L"http://one/");
  Put(key.get(), L"Url3", L"http://three/");
  Put(key.get(), L"Url4", L"");
  const DWORD number = 7;
  RegSetValueExW(key.get(), L"Url5", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
  Put(key.get(), L"Url25", L"http://twentyfive/");
  Put(key.get(), L"Url26", L"http://twentysix/");
  EXPECT_EQ(LoadTypedUrls(root_.get()), (std::vector<std::wstring>{L"http://one/", L"http://three/", L"http://twentyfive/"}));
}

TEST_F(TypedUrlsTest, SavingWritesOnePastTheListUpTo25) {
  // Pairs of entries and values written, traced through SaveTypedUrls: 0→1, 10→11, 23→24, 24→25
  // (Url25 empty), and 25 or more → 25.
  const struct { int entries; int written; } cases[] = {{0, 1}, {10, 11}, {23, 24}, {24, 25}, {25, 25}, {26, 25}};
  for (const auto& c : cases) {
    // The key is recreated for each case, so the names counted belong to this save alone.
    RegDeleteTreeW(root_.get(), kTypedUrlsKey);
    const quarnel::win::RegKey key = List();
    std::vector<std::wstring> urls;
    for (int i = 0; i < c.entries; ++i) urls.push_back(L"http://u" + std::to_wstring(i) + L"/");
    SaveTypedUrls(urls, root_.get());
    const auto names = Names(key.get());
    EXPECT_EQ(int(names.size()), c.written) << c.entries;
    // The buffer starts as "?" so a failed read cannot pass for an empty value.
    wchar_t value[64] = L"?";
    DWORD size = sizeof(value);
    const std::wstring last = L"Url" + std::to_wstring(c.written);
    RegGetValueW(key.get(), nullptr, last.c_str(), RRF_RT_REG_SZ, nullptr, value, &size);
    // Below 25 entries the last value written is the empty one after the list; at 25 or more it
    // holds an address.
    if (c.entries < 25) {
      EXPECT_STREQ(value, L"") << c.entries;
    }
      // Loading skips the empty value after the list, so it returns at most 25 addresses.
      EXPECT_EQ(LoadTypedUrls(root_.get()).size(), std::size_t(std::min(c.entries, 25))) << c.entries;
  }
}

}  // namespace
}  // namespace tolva::web
