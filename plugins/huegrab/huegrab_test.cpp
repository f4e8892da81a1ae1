// The colour copy through its real DLL in a real slot, with the real clipboard, the system's
// colour dialog and the custom colours file beside the test program.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "custom_colors.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "win/gdi.h"

namespace {

using namespace quarnel::testing;
using huegrab::CustomColors;
using huegrab::ReadCustomColors;
using huegrab::WriteCustomColors;

const char* const kModule = "Hue Grab";
// The colour dialog's red, green and blue edits.
constexpr int kRedEdit = 706, kGreenEdit = 707, kBlueEdit = 708;

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p = path;
  return p.substr(0, p.find_last_of("\\/") + 1);
}
std::string DataFolder() { return ProgramFolder() + "Plugins\\huegrab\\"; }
std::string ColorsFile() { return DataFolder() + "customcolors.cfg"; }

void RemoveColorsFile() {
  SetFileAttributesA(ColorsFile().c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(ColorsFile().c_str());
  RemoveDirectoryA(ColorsFile().c_str());
}

bool PutClipboard(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
  return true;
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "<clipboard busy>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(h))) text = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

// A left click inside a button panel, as the mouse gives it.
void Click(HWND panel) {
  SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  SendMessageA(panel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return text;
}

class Huegrab : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearSettingsModule(kModule);
    CreateDirectoryA((ProgramFolder() + "Plugins").c_str(), nullptr);
    CreateDirectoryA(DataFolder().c_str(), nullptr);
    RemoveColorsFile();
  }
  void TearDown() override {
    grab.CloseModule();
    ClearSettingsModule(kModule);
    RemoveColorsFile();
  }
  HWND Start() {
    HWND w = grab.StartModuleEx(slot.hwnd());
    EXPECT_NE(w, nullptr);
    change = FindWindowExA(w, nullptr, nullptr, "Change");
    if (!change) change = FindWindowExA(w, nullptr, nullptr, "\xC4ndern");
    copy = FindWindowExA(w, nullptr, nullptr, "Copy");
    if (!copy) copy = FindWindowExA(w, nullptr, nullptr, "Kopieren");
    EXPECT_NE(change, nullptr);
    EXPECT_NE(copy, nullptr);
    PumpFor(50);
    return w;
  }
  // What Copy puts on the clipboard with this "Format"; the sentinel when it puts nothing.
  std::string CopyWith(int format) {
    SaveSettingB(kModule, "Format", format);
    PutClipboard("sentinel");
    Click(copy);
    return ClipboardText();
  }
  // Picks a colour in the dialog by its red, green and blue edits.
  void Choose(int r, int g, int b) {
    DialogAnswerer answerer({Expect()
                                 .Edit(kRedEdit, std::to_string(r))
                                 .Edit(kGreenEdit, std::to_string(g))
                                 .Edit(kBlueEdit, std::to_string(b))
                                 .Press(IDOK)});
    Click(change);
    EXPECT_TRUE(answerer.WaitAll());
  }

  PluginLibrary grab{"huegrab.dll"};
  FakeSlot slot;
  HWND change = nullptr, copy = nullptr;
};

TEST_F(Huegrab, ModuleContract) {
  EXPECT_EQ(grab.Call("StartModule"), 0);
  FakeSlot second_slot(0, 100);
  ContractChecks checks;
  checks.client = {117, 29};
  checks.log_module = kModule;
  ExpectModuleContract(grab, slot.hwnd(), second_slot.hwnd(), checks);
}

TEST_F(Huegrab, BeforeAnyChoiceEachFormatCopiesTheShownWhite) {
  Start();
  const struct {
    int format;
    const char* copied;
  } cases[] = {{0, "#FFFFFF"}, {1, "$FFFFFF"}, {2, "FFFFFF"}, {3, "16777215"},
               {4, "sentinel"}, {-1, "sentinel"}, {INT_MAX, "sentinel"}};
  for (const auto& c : cases) EXPECT_EQ(CopyWith(c.format), c.copied) << "Format " << c.format;
}

TEST_F(Huegrab, AChosenColourIsShownAndCopiedInEachFormat) {
  HWND w = Start();
  Choose(255, 0, 0);
  EXPECT_EQ(CopyWith(0), "#FF0000");
  EXPECT_EQ(CopyWith(3), "255");
  PumpFor(50);
  EXPECT_EQ(WindowPixels(w).At(20, 18), RGB(255, 0, 0)) << "the swatch";

  Choose(18, 52, 86);
  EXPECT_EQ(CopyWith(1), "$123456");
  EXPECT_EQ(CopyWith(2), "123456");
  EXPECT_EQ(CopyWith(3), std::to_string(0x563412));

  // Cancelling keeps what was chosen before.
  DialogAnswerer cancel({Expect().Edit(kRedEdit, "1").Press(IDCANCEL)});
  Click(change);
  EXPECT_TRUE(cancel.WaitAll());
  EXPECT_EQ(CopyWith(2), "123456");
}

TEST_F(Huegrab, CustomColoursComeFromTheFileAndGoBackAfterAChoice) {
  // A garbage line among real entries, and only 15 lines: both come back as white.
  std::vector<std::string> lines = {"FF0000", "00FF00", "ZZZZZZ", "0000FF", "123456", "abcdef"};
  while (lines.size() < 15) lines.push_back("808080");
  WriteFile(ColorsFile(), Lines(lines));
  Start();
  Choose(1, 2, 3);

  std::vector<std::string> expected = lines;
  expected[2] = "FFFFFF";
  expected[5] = "ABCDEF";
  expected.push_back("FFFFFF");
  EXPECT_EQ(ReadFile(ColorsFile()), Lines(expected));
}

TEST_F(Huegrab, AColourFileThatCannotBeWrittenCostsNothing) {
  // A folder where the file should be: no error box (the answerer fails on any), the colour
  // is still taken and copied.
  ASSERT_TRUE(CreateDirectoryA(ColorsFile().c_str(), nullptr));
  Start();
  Choose(0, 128, 255);
  EXPECT_EQ(CopyWith(0), "#0080FF");
  EXPECT_TRUE(GetFileAttributesA(ColorsFile().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

// With no folder of its own (a file stands where it would be made), the custom colours live
// in memory: nothing is read from or written to the folder the bar was started in, the log
// says so once, and choosing still works.
TEST_F(Huegrab, WithoutItsFolderTheCustomColoursStayInMemoryAndTheLogSaysSoOnce) {
  struct Blocked {
    Blocked() {
      folder.pop_back();
      RemoveDirectoryA(folder.c_str());
      WriteFile(folder, "not a folder");
      GetCurrentDirectoryA(MAX_PATH, saved);
      SetCurrentDirectoryA(here.path().c_str());
    }
    ~Blocked() {
      SetCurrentDirectoryA(saved);
      DeleteFileA(folder.c_str());
    }
    std::string folder = DataFolder();
    TempDir here;
    char saved[MAX_PATH] = "";
  } blocked;
  // A file the plug-in would read and write back in its own form (upper case, 16 lines).
  const std::string stray = Lines(std::vector<std::string>(15, "abcdef"));
  WriteFile(blocked.here / "customcolors.cfg", stray);
  DebugLog log;
  Start();
  Choose(0, 128, 255);
  Choose(1, 2, 3);
  EXPECT_EQ(CopyWith(0), "#010203");
  grab.CloseModule();
  Start();  // the same session

  EXPECT_EQ(ReadFile(blocked.here / "customcolors.cfg"), stray) << "the current folder's file was used";
  int told = 0;
  for (const auto& line : log.NewLines())
    told += line.module == kModule && line.level == 2 &&
            line.text == "The folder for the custom colours cannot be made; they are kept for this session only";
  EXPECT_EQ(told, 1);
}

// The ink's width in a rectangle of a window: columns holding a pixel unlike the corner's.
int InkWidth(const WindowPixels& px, RECT r) {
  const COLORREF back = px.At(r.left, r.top);
  int left = INT_MAX, right = -1;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (px.At(x, y) != back) left = std::min(left, x), right = std::max(right, x);
  return right < 0 ? 0 : right - left + 1;
}

// The ink width of a text drawn in the given face and height, in a memory bitmap.
int InkWidthOf(const char* text, int height) {
  const quarnel::win::Bitmap bitmap(CreateCompatibleBitmap(quarnel::win::ScreenDC(), 120, 30));
  const quarnel::win::MemoryDC dc;
  const quarnel::win::Selected paper(dc, bitmap);
  RECT all{0, 0, 120, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  const quarnel::win::GdiObject<HFONT> font(
      CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
  const quarnel::win::Selected face(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 10, 5, text, int(strlen(text)));
  int left = INT_MAX, right = -1;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 120; ++x)
      if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) left = std::min(left, x), right = std::max(right, x);
  return right < 0 ? 0 : right - left + 1;
}

TEST_F(Huegrab, CaptionsFollowTheLanguageSetting) {
  const struct {
    int stored;
    const char* change;
    const char* copy;
    int height;
  } cases[] = {{1, "\xC4ndern", "Kopieren", -8}, {2, "Change", "Copy", -9}, {0, "Change", "Copy", -9}, {7, "Change", "Copy", -9}};
  for (const auto& c : cases) {
    SCOPED_TRACE("Language " + std::to_string(c.stored));
    SaveSettingB(kModule, "Language", c.stored);
    HWND w = Start();
    EXPECT_NE(FindWindowExA(w, nullptr, nullptr, c.change), nullptr);
    EXPECT_NE(FindWindowExA(w, nullptr, nullptr, c.copy), nullptr);
    PumpFor(50);
    EXPECT_EQ(InkWidth(WindowPixels(change), RECT{2, 2, 43, 10}), InkWidthOf(c.change, c.height))
        << "drawn at the language's size";
    grab.CloseModule();
  }
  EXPECT_NE(InkWidthOf("\xC4ndern", -8), InkWidthOf("\xC4ndern", -9)) << "the two sizes tell apart";
}

TEST(HuegrabColorsFile, BadFilesGiveWhiteWhereTheyHaveNoColour) {
  TempDir tmp;
  const std::string path = tmp / "customcolors.cfg";
  const COLORREF white = RGB(255, 255, 255);
  const struct {
    const char* name;
    std::string text;
    std::vector<std::pair<int, COLORREF>> expected;  // the entries that are not white
  } cases[] = {
      {"empty", "", {}},
      {"three lines", "FF0000\r\n00FF00\n0000FF", {{0, RGB(255, 0, 0)}, {1, RGB(0, 255, 0)}, {2, RGB(0, 0, 255)}}},
      {"garbage between", "ZZZZZZ\r\n#112233\r\n12345\r\n1234567\r\n123456\r\n", {{4, RGB(0x12, 0x34, 0x56)}}},
      {"a 1 MB line", std::string(1 << 20, 'A') + "\r\nFF0000\r\n", {{1, RGB(255, 0, 0)}}},
      {"binary", std::string("\0\xff\x01\r\n\x80\x80", 7) + "\nFF00FF", {{2, RGB(255, 0, 255)}}},
      {"CR only", "FF0000\r00FF00\r", {}},
  };
  for (const auto& c : cases) {
    WriteFile(path, c.text);
    CustomColors want;
    want.fill(white);
    for (auto [i, colour] : c.expected) want[i] = colour;
    EXPECT_EQ(ReadCustomColors(path), want) << c.name;
  }

  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += (i == 15 ? "00FF00" : i == 16 ? "FF0000" : "000000") + std::string("\r\n");
  WriteFile(path, hundred);
  const CustomColors read = ReadCustomColors(path);
  EXPECT_EQ(read[15], RGB(0, 255, 0)) << "the sixteenth line is the last read";
  EXPECT_EQ(read[0], RGB(0, 0, 0));

  CustomColors all_white;
  all_white.fill(white);
  EXPECT_EQ(ReadCustomColors(tmp / "missing.cfg"), all_white);
  CreateDirectoryA((tmp / "folder.cfg").c_str(), nullptr);
  EXPECT_EQ(ReadCustomColors(tmp / "folder.cfg"), all_white);
}

TEST(HuegrabColorsFile, WritesSixteenLinesThatReadBackOrFailsCleanly) {
  TempDir tmp;
  const std::string path = tmp / "customcolors.cfg";
  CustomColors colors;
  for (int i = 0; i < 16; ++i) colors[i] = RGB(i * 16, 255 - i, i);
  ASSERT_TRUE(WriteCustomColors(path, colors));
  EXPECT_EQ(ReadCustomColors(path), colors);
  EXPECT_EQ(ReadFile(path).substr(0, 16), "00FF00\r\n10FE01\r\n");
  EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);

  // Read-only: the old list stays whole.
  CustomColors other = colors;
  other[0] = RGB(1, 1, 1);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(WriteCustomColors(path, other));
  EXPECT_EQ(ReadCustomColors(path), colors);
  EXPECT_EQ(GetFileAttributesA((path + ".tmp").c_str()), INVALID_FILE_ATTRIBUTES);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  EXPECT_FALSE(WriteCustomColors((tmp / "no such folder") + "\\customcolors.cfg", colors));
}

}  // namespace
