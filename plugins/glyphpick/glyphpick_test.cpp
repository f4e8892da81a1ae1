// The character map through its real DLL in a real slot, with the real clipboard and fonts.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <set>
#include <vector>

#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "win/gdi.h"

namespace {

using namespace quarnel::testing;

// This matches the table's cell size, so the tests aim their clicks at a cell's middle, 8 pixels
// in.
constexpr int kCell = 16;

std::string TextOf(HWND w) {
  char buf[256] = "";
  GetWindowTextA(w, buf, sizeof buf);
  return buf;
}

// A missing text gives "<nothing>" and a clipboard that cannot be opened gives "<clipboard busy>",
// so either shows up in a failed expectation instead of as an empty string.
std::string ClipboardText() {
  std::string text = "<nothing>";
  if (!OpenClipboard(nullptr)) return "<clipboard busy>";
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (auto* p = static_cast<const char*>(GlobalLock(h))) text = p;
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

// SendMessage delivers both messages synchronously, so the click's effect is complete when Click
// returns.
void Click(HWND w, int x, int y) {
  SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The table is found by its window class, whether it is shown or hidden.
HWND FindTable() { return FindWindowA("TtableWnd", nullptr); }

class Glyphpick : public ::testing::Test {
 protected:
  // Closing the module after each test frees both windows, so the next test starts with none.
  void TearDown() override { map.CloseModule(); }
  HWND Start(const FakeSlot& slot) {
    HWND w = map.StartModuleEx(slot.hwnd());
    EXPECT_NE(w, nullptr);
    // The buttons are found by caption and the font list by class, all as direct children of the
    // bar window.
    copy = FindWindowExA(w, nullptr, nullptr, "Copy");
    show = FindWindowExA(w, nullptr, nullptr, "Show Table");
    combo = FindWindowExA(w, nullptr, "ComboBox", nullptr);
    EXPECT_TRUE(copy && show && combo);
    return w;
  }
  HWND ShowTable() {
    Click(show, 5, 5);
    // The table appears through the message loop, so messages are pumped for up to 3000 ms.
    EXPECT_TRUE(PumpUntil([] { return FindTable() && IsWindowVisible(FindTable()); }, 3000));
    return FindTable();
  }
  PluginLibrary map{"glyphpick.dll"};
  HWND copy = nullptr, show = nullptr, combo = nullptr;
};

TEST_F(Glyphpick, ModuleContract) {
  EXPECT_EQ(map.Call("StartModule"), 0);
  FakeSlot first, second(0, 100);
  ContractChecks checks;
  checks.client = {130, 29};
  checks.log_module = "CharTable";
  checks.extras = {"Starttable"};
  ExpectModuleContract(map, first.hwnd(), second.hwnd(), checks);
  // The contract's closing step must free the table along with the bar window.
  EXPECT_EQ(FindTable(), nullptr) << "the table is closed with the module";
}

TEST_F(Glyphpick, CellsSelectTheirCharacterForCopy) {
  FakeSlot slot(300, 0);
  HWND w = Start(slot);
  HWND table = ShowTable();
  ASSERT_NE(table, nullptr);
  RECT client;
  GetClientRect(table, &client);
  // 21 columns of 16 pixels plus the closing line give 337; 11 rows give 177.
  EXPECT_EQ(client.right, 21 * kCell + 1);
  EXPECT_EQ(client.bottom, 11 * kCell + 1);
  EXPECT_TRUE(GetWindowLongPtrA(table, GWL_EXSTYLE) & WS_EX_TOPMOST);

  // The preview is the bar window's child under the point (10, 10).
  HWND preview = ChildWindowFromPoint(w, POINT{10, 10});
  const struct {
    int column, row;
    std::string preview, caption;
  } cases[] = {
      {0, 0, " ", "runeboard - 32"},                // the first cell: a blank
      {1, 0, "!", "runeboard - 33"},
      {12, 3, std::string(1, char(32 + 21 * 3 + 12)), "runeboard - 107"},
      {13, 10, std::string(1, char(255)), "runeboard - 255"},  // the last character
      {14, 10, "", "runeboard - 32"},               // an empty cell
      {20, 10, "", "runeboard - 32"},
  };
  for (const auto& c : cases) {
    // Each case clicks the middle of its cell; cell (12, 3) holds code 32 + 21 * 3 + 12 = 107.
    Click(table, c.column * kCell + 8, c.row * kCell + 8);
    EXPECT_EQ(TextOf(table), c.caption) << c.column << "," << c.row;
    EXPECT_EQ(TextOf(preview), c.preview) << c.column << "," << c.row;
    // An empty preview has nothing to copy, so the clipboard check is skipped for it.
    if (!c.preview.empty()) {
      Click(copy, 5, 5);
      EXPECT_EQ(ClipboardText(), c.preview) << c.column << "," << c.row;
    }
  }
}

TEST_F(Glyphpick, TheTableOpensBesideTheBarInsideTheWorkArea) {
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const struct {
    const char* where;
    int slot_x, slot_y;
  } cases[] = {{"top", 400, 0}, {"bottom", 400, int(work.bottom) - 29}, {"left edge", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    FakeSlot slot(c.slot_x, c.slot_y);
    Start(slot);
    HWND table = ShowTable();
    ASSERT_NE(table, nullptr);
    RECT r;
    GetWindowRect(table, &r);
    const int height = r.bottom - r.top;
    // The bar window sits at (0, 0) of its slot, so P is the slot's own corner.
    if (c.slot_y <= 128) {
      EXPECT_EQ(r.top, c.slot_y + 32);
    } else {
      EXPECT_EQ(r.top, std::min(c.slot_y, int(work.bottom)) - height);
    }
    // For the top case the left edge is 400 - 130 = 270; at the left edge, -130 is raised to the
    // work area's left.
    EXPECT_EQ(r.left, std::max(int(work.left), c.slot_x - 130));
    // Closing the module gives each case a fresh bar window and table.
    map.CloseModule();
  }
}

TEST_F(Glyphpick, TheTableOpensFirstWithoutTheBarWindow) {
  HWND table = reinterpret_cast<HWND>(map.Call("Starttable"));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table, FindTable());
  EXPECT_TRUE(IsWindowVisible(table));
  // The point (8, 8) lies in cell (0, 0), which holds code 32.
  Click(table, 8, 8);
  EXPECT_EQ(TextOf(table), "runeboard - 32") << "selecting works with no preview to fill";
  FakeSlot slot;
  Start(slot);
  HWND again = ShowTable();
  // Closing only hid the first table, so "Show Table" brings back the window opened before the
  // bar.
  EXPECT_EQ(again, table) << "the same table";
}

// Each family goes once into a sorted set, and vertical "@" faces are skipped; returning 1
// continues the enumeration.
int CALLBACK AddFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM names) {
  if (font->lfFaceName[0] != '@') reinterpret_cast<std::set<std::string>*>(names)->insert(font->lfFaceName);
  return 1;
}

std::vector<COLORREF> Snapshot(HWND w, RECT area) { return WindowPixels(w).Area(area); }

TEST_F(Glyphpick, TheFontListHoldsTheInstalledFontsAndDrivesPreviewAndTable) {
  std::set<std::string> installed;
  {
    const quarnel::win::ScreenDC dc;
    LOGFONTA all{};
    all.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &all, AddFace, reinterpret_cast<LPARAM>(&installed), 0);
  }

  FakeSlot slot(300, 0);
  HWND w = Start(slot);
  std::vector<std::string> listed;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char name[LF_FACESIZE + 1] = "";
    SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name));
    listed.push_back(name);
  }
  EXPECT_EQ(listed, std::vector<std::string>(installed.begin(), installed.end())) << "each installed face once, sorted";
  // Marlett draws symbols instead of letters, so its "a" looks unlike the starting face's. Without
  // it, the pixel comparisons below would prove nothing.
  const LRESULT marlett = SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>("Marlett"));
  if (marlett == CB_ERR) GTEST_SKIP() << "no symbol font to tell the faces apart";
  ASSERT_NE(SendMessageA(combo, CB_GETCURSEL, 0, 0), marlett) << "starts on another face";

  HWND table = ShowTable();
  // Cell (2, 3) holds 32 + 63 + 2 = 97, the letter "a"; the rectangle covers its inside without
  // the grid lines.
  const RECT cell_a{2 * kCell + 1, 3 * kCell + 1, 3 * kCell, 4 * kCell};  // "a", code 97
  Click(table, 2 * kCell + 8, 3 * kCell + 8);
  PumpFor(50);
  HWND preview = ChildWindowFromPoint(w, POINT{10, 10});
  const auto preview_before = Snapshot(preview, RECT{2, 2, 26, 26});
  const auto table_before = Snapshot(table, cell_a);

  // The table is hidden before the face changes, so only its FormShow on reopening can bring in
  // the new face.
  SendMessageA(table, WM_CLOSE, 0, 0);
  ASSERT_FALSE(IsWindowVisible(table));
  SendMessageA(combo, CB_SETCURSEL, marlett, 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the test sends the notification the bar window reacts
  // to by hand.
  SendMessageA(w, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  PumpFor(50);
  EXPECT_EQ(TextOf(preview), "a") << "the preview keeps its character";
  EXPECT_NE(Snapshot(preview, RECT{2, 2, 26, 26}), preview_before) << "drawn in the symbol font";

  EXPECT_EQ(ShowTable(), table);
  PumpFor(50);
  EXPECT_NE(Snapshot(table, cell_a), table_before) << "the table shows the chosen face";
}

}  // namespace
