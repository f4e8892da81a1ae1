// The network browser: its tree, search and message texts as tables; the walk against the
// scripted network (fake_network.dll, in this process); and the real DLL in a real slot, its
// browse window scanning, browsing, stopping, closing mid-walk, looking up, sending and opening.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_network.h"
#include "net_api.h"
#include "net_names.h"
#include "net_search.h"
#include "net_tree.h"
#include "net_walk.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "testing/stall_probe.h"
#include "win/module.h"
#include "win/text.h"

namespace {

using namespace netsweep;
using namespace quarnel::testing;
using quarnel::win::GetProc;
using quarnel::win::Narrow;

// ---- the tree -------------------------------------------------------------------------------

TEST(NetTree, EntriesLandUnderTheLastOfTheLevelAbove) {
  // Traces AddEntry's placement rule: each entry goes under the last element of each level above
  // it, or is orphaned when one of those levels is empty.
  NetTree t;
  // Listed before any network or domain: skipped (and the walk skips its children).
  EXPECT_EQ(AddEntry(t, kServer, "\\\\EARLY"), AddResult::Orphan);
  // A domain before any network is orphaned as well; a network never is, so "Net A" is the first
  // entry recorded.
  EXPECT_EQ(AddEntry(t, kDomain, "EARLYDOM"), AddResult::Orphan);
  EXPECT_EQ(AddEntry(t, kNetwork, "Net A"), AddResult::Recorded);
  // A share needs a network, domain and server all present; with no domain yet it is orphaned.
  EXPECT_EQ(AddEntry(t, kShare, "\\\\X\\s"), AddResult::Orphan);
  EXPECT_EQ(AddEntry(t, kDomain, "D1"), AddResult::Recorded);
  EXPECT_EQ(AddEntry(t, kServer, "\\\\S1"), AddResult::Recorded);
  EXPECT_EQ(AddEntry(t, kShare, "\\\\S1\\a"), AddResult::Recorded);
  // Display type 0 is none of the four kept kinds: NotRecorded, with the tree left unchanged.
  EXPECT_EQ(AddEntry(t, 0, "generic"), AddResult::NotRecorded);
  EXPECT_EQ(AddEntry(t, kServer, "\\\\S1"), AddResult::Recorded);  // duplicates are kept as listed
  EXPECT_EQ(AddEntry(t, kNetwork, "Net B"), AddResult::Recorded);
  // Only the last network counts, and Net B has no domain, so the server is orphaned although Net
  // A has one.
  EXPECT_EQ(AddEntry(t, kServer, "\\\\S2"), AddResult::Orphan);  // Net B has no domain yet
  ASSERT_EQ(t.NetworkCount(), 2);
  ASSERT_EQ(t.Networks[0].DomainCount(), 1);
  EXPECT_EQ(t.Networks[0].Domains[0].ServerCount(), 2);
  EXPECT_EQ(t.Networks[0].Domains[0].Servers[0].Shares, std::vector<std::string>{"\\\\S1\\a"});
  EXPECT_EQ(t.Networks[1].DomainCount(), 0);
  // Both "\\S1" entries are counted, duplicate or not.
  EXPECT_EQ(t.ComputerCount(), 2);
}

TEST(NetTree, Labels) {
  // 300 characters: ComputerLabel has no length limit and gives back all but the first two.
  const std::string long_name = "\\\\" + std::string(298, 'L');
  const struct {
    std::string server, label;
  } computers[] = {{"\\\\ALPHA", "ALPHA"}, {"", ""}, {"\\", ""}, {"\\\\", ""}, {"\\\\a", "a"}, {long_name, long_name.substr(2)}};
  for (const auto& c : computers) EXPECT_EQ(ComputerLabel(c.server), c.label) << c.server;
  EXPECT_EQ(ShareLabel("\\\\ALPHA", "\\\\ALPHA\\docs"), "docs");
  // The share name is exactly as long as the cut (8 characters), so the label is empty.
  EXPECT_EQ(ShareLabel("\\\\ALPHA", "\\\\ALPHA\\"), "");
  // Four characters against a cut of 8: empty, with no substr past the end.
  EXPECT_EQ(ShareLabel("\\\\ALPHA", "\\\\AL"), "");  // shorter than its computer: nothing, no fault
}

// ---- search ---------------------------------------------------------------------------------

NetTree SearchTree() {
  // Two networks with ALPHA and Beta in WORKGROUP sharing "public" and "Public", names differing
  // only in case, and GAMMA alone in "office".
  NetTree t;
  AddEntry(t, kNetwork, "Microsoft Windows Network");
  AddEntry(t, kDomain, "WORKGROUP");
  AddEntry(t, kServer, "\\\\ALPHA");
  AddEntry(t, kShare, "\\\\ALPHA\\public");
  AddEntry(t, kServer, "\\\\Beta");
  AddEntry(t, kShare, "\\\\Beta\\Public");
  AddEntry(t, kShare, "\\\\Beta\\music");
  AddEntry(t, kNetwork, "Other Net");
  AddEntry(t, kDomain, "office");
  AddEntry(t, kServer, "\\\\GAMMA");
  return t;
}

TEST(NetSearch, Table) {
  const NetTree t = SearchTree();
  const struct {
    SearchKind kind;
    std::string q;
    std::vector<std::string> lines;
  } cases[] = {
      {SearchKind::Share, "PUBLIC",
       {"Share: PUBLIC (Computer:\\\\ALPHA | Domain: WORKGROUP)", "Share: PUBLIC (Computer:\\\\Beta | Domain: WORKGROUP)"}},
      {SearchKind::Computer, "beta", {"Computer: beta (Domain : WORKGROUP)"}},
      {SearchKind::Domain, "Office", {"Domain: Office (Network : Other Net)"}},
      {SearchKind::Computer, "\\\\ALPHA", {"no results for Computer <\\\\ALPHA>"}},
      {SearchKind::Computer, "ALPH", {"no results for Computer <ALPH>"}},  // whole names only
      {SearchKind::Domain, "", {"no results for Domain <>"}},
      {SearchKind::All, "nowhere",
       {"no results for Domain <nowhere>", "no results for Computer <nowhere>", "no results for Share <nowhere>"}},
      {SearchKind::All, "music",
       {"no results for Domain <music>", "no results for Computer <music>",
        "Share: music (Computer:\\\\Beta | Domain: WORKGROUP)"}},
  };
  // Each case compares the whole vector, so the order of lines and the count of "no results" lines
  // are checked too.
  for (const auto& c : cases) EXPECT_EQ(Search(t, c.kind, c.q), c.lines) << c.q;
  // An empty tree still gives the single "no results" line.
  EXPECT_EQ(Search(NetTree{}, SearchKind::Computer, "ALPHA"), std::vector<std::string>{"no results for Computer <ALPHA>"});
  EXPECT_EQ(SearchKindOf("All"), SearchKind::All);
  // An empty kind text falls through to Computer.
  EXPECT_EQ(SearchKindOf(""), SearchKind::Computer);
}

// ---- names and messages ---------------------------------------------------------------------

TEST(NetNames, OnlyPlainServerAndShareNamesOpen) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {
      {"\\\\ALPHA", true},       {"\\\\ALPHA\\docs", true},   {"\\\\ALPHA\\C$", true},
      {"\\\\a\"b", false},       {"\\\\a\" /e,\\\\b", false}, {"\\\\ALPHA\\..", false},
      {"\\\\..\\x", false},      {"\\\\ALPHA\\a\\b", false},  {"\\\\ALPHA\\", false},
      {"\\\\", false},           {"", false},                 {"\\ALPHA", false},
      {"\\\\AL\tPHA", false},    {"C:\\Windows", false},      {"\\\\ALPHA\\a/..", false},
      {"\\\\AL:PHA\\x", false},  {"\\\\\\ALPHA", false},      {"explorer.exe", false},
  };
  // The accepted forms are a server alone or a server with one share, including "C$". Quotes,
  // "..", a third part, an empty part, a tab, a colon, a forward slash, three leading backslashes
  // and anything not starting with two backslashes are refused.
  for (const auto& c : cases) EXPECT_EQ(IsOpenableNetworkName(c.name), c.ok) << c.name;
}

TEST(NetNames, SendTextsAndRequest) {
  const struct {
    std::uint32_t code;
    const wchar_t* text;
  } known[] = {{0, L"Message sent!"},
               {5, L"user does not have access to the requested information."},
               {50, L"This network request is not supported."},
               {87, L"The specified parameter is invalid."},
               {2136, L"A general failure occurred in the network hardware."},
               {2273, L"The user name could not be found."}};
  // Each expected text has every space turned into U+00A0, as SendResultText keeps the
  // non-breaking spaces.
  for (const auto& k : known) {
    std::wstring want(k.text);
    for (wchar_t& c : want)
      if (c == L' ') c = 0xA0;
    EXPECT_EQ(SendResultText(k.code), want) << k.code;
  }
  // 1234 is none of the known codes: the text must be present and hold something other than
  // spaces.
  const std::wstring other = SendResultText(1234);
  EXPECT_FALSE(other.empty());
  EXPECT_NE(other.find_first_not_of(L" \xA0"), std::wstring::npos);

  // A CR LF is added after the last line; an empty memo stays empty, with none added.
  EXPECT_EQ(MessageText("line 1\r\nline 2"), "line 1\r\nline 2\r\n");
  EXPECT_EQ(MessageText(""), "");
  const SendRequest r = MakeSendRequest("ALPHA", "hi\r\n");
  EXPECT_EQ(r.target, L"ALPHA");
  // "hi\r\n" is four characters, so 8 bytes; no terminator is counted.
  EXPECT_EQ(r.byte_length, 8u);  // two bytes per character, nothing more
  const SendRequest big = MakeSendRequest("B", std::string(65536, 'x'));
  // 65,536 characters give 131,072 bytes, more than 16 bits can hold.
  EXPECT_EQ(big.byte_length, 131072u);
}

// ---- the walk against the scripted network --------------------------------------------------

const char* kNetwork1 =
    "S \\\\ORPHAN\n"
    " H \\\\ORPHAN\\lost\n"
    "N Microsoft Windows Network\n"
    " D WORKGROUP\n"
    "  S \\\\ALPHA\n"
    "   H \\\\ALPHA\\docs\n"
    "   H \\\\ALPHA\\a share with a long name so one record does not fit a small buffer\n"
    "  S \\\\BETA\n"
    "  G \\\\PRINTERS\n"
    "   S \\\\INSIDE-GENERIC\n"
    " D EMPTYDOM\n"
    "N Empty Net\n";

// The scripted network, loaded in this process and named to the plug-in; unloaded at the end.
class FakeNetwork {
 public:
  // Loads the scripted network, resolves its control calls and names it in the environment, so any
  // NetLibrary loaded in this process afterwards uses it.
  FakeNetwork() {
    path_ = BinPath("fake_network.dll");
    module_ = LoadLibraryA(path_.c_str());
    EXPECT_NE(module_, nullptr);
    Script = GetProc<decltype(&FakeNetScript)>(module_, "FakeNetScript");
    Block = GetProc<decltype(&FakeNetBlock)>(module_, "FakeNetBlock");
    BlockSend = GetProc<decltype(&FakeNetBlockSend)>(module_, "FakeNetBlockSend");
    BlockedNow = GetProc<decltype(&FakeNetBlockedNow)>(module_, "FakeNetBlockedNow");
    BadCounts = GetProc<decltype(&FakeNetBadCounts)>(module_, "FakeNetBadCounts");
    LiveEnums = GetProc<decltype(&FakeNetLiveEnums)>(module_, "FakeNetLiveEnums");
    SetSendResult = GetProc<decltype(&FakeNetSetSendResult)>(module_, "FakeNetSetSendResult");
    SendCount = GetProc<decltype(&FakeNetSendCount)>(module_, "FakeNetSendCount");
    LastSend = GetProc<decltype(&FakeNetLastSend)>(module_, "FakeNetLastSend");
    SetEnvironmentVariableA(kNetworkVariable, path_.c_str());
  }
  // Undoes the constructor: the variable first, so no new load finds the library, then the library
  // itself.
  ~FakeNetwork() {
    SetEnvironmentVariableA(kNetworkVariable, nullptr);
    FreeLibrary(module_);
  }
  decltype(&FakeNetScript) Script;
  decltype(&FakeNetBlock) Block;
  decltype(&FakeNetBlockSend) BlockSend;
  decltype(&FakeNetBlockedNow) BlockedNow;
  decltype(&FakeNetBadCounts) BadCounts;
  decltype(&FakeNetLiveEnums) LiveEnums;
  decltype(&FakeNetSetSendResult) SetSendResult;
  decltype(&FakeNetSendCount) SendCount;
  decltype(&FakeNetLastSend) LastSend;

 private:
  std::string path_;
  HMODULE module_;
};

TEST(NetWalk, ScriptedTreeWithSmallBuffersAndOrphans) {
  FakeNetwork fake;
  fake.Script(kNetwork1);
  std::atomic<int> state{kScanning};
  NetTree tree;
  // The state stays kScanning, so only the script decides how the walk ends.
  EXPECT_EQ(WalkNetwork(*NetLibrary::Load(), state, tree).end, WalkEnd::Finished);
  // The message is the rule being checked: each listing call asks for as many entries as fit,
  // which the walker does by setting the count to DWORD(-1) every time.
  EXPECT_EQ(fake.BadCounts(), 0) << "every listing call asks for as many entries as fit";
  ASSERT_EQ(tree.NetworkCount(), 2);
  const TNetwork& net = tree.Networks[0];
  EXPECT_EQ(net.Name, "Microsoft Windows Network");
  ASSERT_EQ(net.DomainCount(), 2);
  const TDomain& wg = net.Domains[0];
  // The generic container's computer still lands in its domain, after BETA.
  ASSERT_EQ(wg.ServerCount(), 3);
  EXPECT_EQ(wg.Servers[0].Name, "\\\\ALPHA");
  // ALPHA's long-named share does not fit the walker's first one-byte buffer, so both shares
  // arriving shows the buffer grew on ERROR_MORE_DATA.
  EXPECT_EQ(wg.Servers[0].ShareCount(), 2);
  EXPECT_EQ(wg.Servers[1].ShareCount(), 0);
  EXPECT_EQ(wg.Servers[2].Name, "\\\\INSIDE-GENERIC");
  EXPECT_EQ(net.Domains[1].ServerCount(), 0);
  EXPECT_EQ(tree.Networks[1].DomainCount(), 0);
  EXPECT_EQ(tree.ComputerCount(), 3);  // the orphan and its share are nowhere
}

TEST(NetWalk, ListingErrorsEndTheWalkKeepingWhatWasFound) {
  FakeNetwork fake;
  const struct {
    const char* directive;
    WalkEnd end;
    DWORD error;
    int computers;
    const char* status;
  } cases[] = {
      // ALPHA and BETA were found before the error.
      {"!fail \\\\BETA 59", WalkEnd::Failed, 59, 2, "1 network, 2 computers found; the scan ended early: "},
      {"!fail <root> 1222", WalkEnd::NoNetwork, 1222, 0, "No network could be listed: "},
      {"!more WORKGROUP 3", WalkEnd::Finished, 0, 3, "2 networks, 3 computers found"},  // a few repeats, then it answers
      // Never more room asked: ends, no loop.
      {"!more WORKGROUP 1000", WalkEnd::Failed, ERROR_MORE_DATA, 0, "1 network, 0 computers found; the scan ended early: "},
  };
  // Each case appends one directive line to the same script. The expected results show the failing
  // listing's code reported as the walk's error.
  for (const auto& c : cases) {
    // A fresh tree and state for each case keep counts from carrying over.
    fake.Script((std::string(kNetwork1) + c.directive + "\n").c_str());
    std::atomic<int> state{kScanning};
    NetTree tree;
    const WalkResult walk = WalkNetwork(*NetLibrary::Load(), state, tree);
    EXPECT_EQ(walk.end, c.end) << c.directive;
    EXPECT_EQ(walk.error, c.error) << c.directive;
    EXPECT_EQ(tree.ComputerCount(), c.computers) << c.directive;
    const std::string status = ScanStatusText(walk, tree);
    // rfind from position 0 tests that the status starts with the expected words; the system's
    // reason after them is not compared.
    EXPECT_EQ(status.rfind(c.status, 0), 0u) << status;
    // Finished walks carry no code, so only failed ones must end their status with "(error N)".
    if (c.error) {
      EXPECT_NE(status.find("(error " + std::to_string(c.error) + ")"), std::string::npos) << status;
    }
  }
}

TEST(NetWalk, StopRequestLeavesAtOnce) {
  FakeNetwork fake;
  fake.Script(kNetwork1);
  // The stop is already requested, so StopSeen is true before the first listing call and nothing
  // is recorded.
  std::atomic<int> state{kStopRequested};
  NetTree tree;
  EXPECT_EQ(WalkNetwork(*NetLibrary::Load(), state, tree).end, WalkEnd::Stopped);
  EXPECT_EQ(tree.NetworkCount(), 0);
}

TEST(NetWalk, RealSystemWithoutANetworkSaysSoAndWhy) {
  // With the variable cleared, NetLibrary::Load takes the system's library.
  SetEnvironmentVariableA(kNetworkVariable, nullptr);
  std::atomic<int> state{kScanning};
  NetTree tree;
  const auto api = NetLibrary::Load();
  ASSERT_TRUE(api->Complete()) << "mpr.dll from the system folder";
  const WalkResult walk = WalkNetwork(*api, state, tree);
  EXPECT_EQ(tree.NetworkCount(), 0);
  // Wine has no network neighbourhood: the root cannot even be opened.
  EXPECT_EQ(walk.end, WalkEnd::NoNetwork);
  // ERROR_NO_NETWORK is 1222, the number the status must show.
  EXPECT_EQ(walk.error, DWORD(ERROR_NO_NETWORK));
  const std::string status = ScanStatusText(walk, tree);
  // reason.substr(0, find_last_not_of('.') + 1) drops every trailing full stop, as ScanStatusText
  // does.
  const std::string reason = Narrow(SystemErrorText(ERROR_NO_NETWORK));
  ASSERT_FALSE(reason.empty());
  // The system's reason, its full stop dropped, between the plain words and the code.
  EXPECT_EQ(status, "No network could be listed: " + reason.substr(0, reason.find_last_not_of('.') + 1) + " (error 1222)");
}

// ---- the plug-in ----------------------------------------------------------------------------

std::string TextOf(HWND w) {
  // One more character for the terminator GetWindowTextW writes; the resize then drops it.
  const int n = GetWindowTextLengthW(w);
  std::wstring s(std::size_t(n) + 1, L'\0');
  GetWindowTextW(w, s.data(), n + 1);
  s.resize(std::size_t(n));
  return Narrow(s);
}

struct ChildSearch {
  std::wstring text;
  HWND found = nullptr;
};

// A match needs both the TColorPanel class and the exact caption; captions are read up to 127
// characters.
BOOL CALLBACK MatchPanel(HWND w, LPARAM lp) {
  auto* s = reinterpret_cast<ChildSearch*>(lp);
  wchar_t cls[64] = L"", text[128] = L"";
  GetClassNameW(w, cls, 64);
  GetWindowTextW(w, text, 128);
  if (!wcscmp(cls, L"TColorPanel") && s->text == text) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

HWND Panel(HWND parent, const std::string& caption) {
  ChildSearch s{quarnel::win::Widen(caption)};
  EnumChildWindows(parent, &MatchPanel, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// An ASSERT in a helper stops only this helper on a missing panel; the test records the failure
// and runs on.
void Click(HWND panel) {
  ASSERT_NE(panel, nullptr);
  SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

// Each item is read into 512 wide characters.
std::vector<std::string> ComboItems(HWND box) {
  std::vector<std::string> out;
  const LRESULT n = SendMessageW(box, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    wchar_t buf[512] = L"";
    SendMessageW(box, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
    out.push_back(Narrow(buf));
  }
  return out;
}

// CB_SETCURSEL sends no notification, so the parent gets the CBN_SELCHANGE a user's choice would
// bring, with the box's own control id.
void Pick(HWND box, int index) {
  SendMessageW(box, CB_SETCURSEL, WPARAM(index), 0);
  SendMessageW(GetParent(box), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

// Reads the text the grid shows at a row and column; empty when there is none.
std::string Cell(HWND grid, int row, int col) {
  wchar_t buf[512] = L"";
  LVITEMW item{};
  item.iSubItem = col;
  item.pszText = buf;
  item.cchTextMax = 512;
  SendMessageW(grid, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return Narrow(buf);
}

std::vector<std::string> Column(HWND grid, int col) {
  std::vector<std::string> out;
  const int n = int(SendMessageW(grid, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) out.push_back(Cell(grid, i, col));
  return out;
}

std::string Header(HWND grid, int col) {
  wchar_t buf[256] = L"";
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT;
  c.pszText = buf;
  c.cchTextMax = 256;
  SendMessageW(grid, LVM_GETCOLUMNW, WPARAM(col), reinterpret_cast<LPARAM>(&c));
  return Narrow(buf);
}

// Sets selection and focus together, as a click on the row would.
void SelectRow(HWND grid, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(grid, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&item));
}

// LVM_GETITEMRECT reads the part to measure from rect.left, hence LVIR_BOUNDS there. The point is
// 4 pixels in from the row's left edge, halfway down. Down, up, double-click, up is the order in
// which a real double click arrives.
void DoubleClickRow(HWND grid, int row) {
  RECT r{LVIR_BOUNDS, 0, 0, 0};
  SendMessageW(grid, LVM_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&r));
  const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
  SendMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(grid, WM_LBUTTONUP, 0, at);
  SendMessageW(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(grid, WM_LBUTTONUP, 0, at);
}

class Netsweep : public ::testing::Test {
 protected:
  // Settings are cleared so no default network or domain from an earlier test is read.
  void SetUp() override {
    ClearSettingsModule("Net Sweep");
    fake.Script(kNetwork1);
  }
  void TearDown() override {
    // Runs whether the test passed or not, so each test starts with no plug-in windows left.
    lib.CloseModule();
    ClearSettingsModule("Net Sweep");
  }
  // The browse window, as it first opens: its lower panel shown.
  void OpenTable() {
    table = reinterpret_cast<HWND>(lib.Call("Starttable"));
    ASSERT_NE(table, nullptr);
    networks = GetDlgItem(table, 101);
    domains = GetDlgItem(table, 102);
    computers = GetDlgItem(table, 103);
    shares = GetDlgItem(table, 104);
    status = GetDlgItem(table, 105);
    refresh = Panel(table, "Refresh");
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(IsWindowVisible(refresh));
  }
  // Refresh, then pumps until the walk's result is shown (the network box is emptied by
  // Refresh and shows a network or "..." once the result is there).
  void Scan() {
    Click(refresh);
    // Refresh empties the network box at once, before any walk result.
    EXPECT_EQ(TextOf(networks), "");
    ASSERT_TRUE(PumpUntil([&] { return TextOf(refresh) == "Refresh" && !TextOf(networks).empty(); }, 10000));
  }

  // Members are built in order and destroyed in reverse: the scripted network is named before the
  // plug-in loads and outlives it.
  FakeNetwork fake;
  FakeSlot slot;
  PluginLibrary lib{"netsweep.dll"};
  HWND table = nullptr, networks = nullptr, domains = nullptr, computers = nullptr, shares = nullptr, status = nullptr,
       refresh = nullptr;
};

// The strip that folds the lower panel: the 241 by 9 child.
HWND Strip(HWND table) {
  // Returns the first child whose client area is 241 by 9.
  for (HWND c = GetWindow(table, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetClientRect(c, &r);
    if (r.right == 241 && r.bottom == 9) return c;
  }
  return nullptr;
}

TEST_F(Netsweep, ScanFillsBoxesAndGrids) {
  ASSERT_NE(lib.StartModuleEx(slot.hwnd()), nullptr);
  OpenTable();
  // Before any scan the grids hold placeholder rows, not empty lists.
  EXPECT_EQ(Column(computers, 0), std::vector<std::string>{"nothing found"});
  EXPECT_EQ(Column(shares, 0), std::vector<std::string>{"---"});
  Scan();
  EXPECT_EQ(ComboItems(networks), (std::vector<std::string>{"Microsoft Windows Network", "Empty Net"}));
  EXPECT_EQ(TextOf(networks), "...");  // no default network: nothing selected
  EXPECT_EQ(TextOf(status), "2 networks, 3 computers found");
  EXPECT_EQ(TextOf(domains), "...");

  // Choosing a network fills its domains and shows the first one, with the first computer's shares
  // listed.
  Pick(networks, 0);
  EXPECT_EQ(ComboItems(domains), (std::vector<std::string>{"WORKGROUP", "EMPTYDOM"}));
  EXPECT_EQ(TextOf(domains), "WORKGROUP");
  EXPECT_EQ(Column(computers, 0), (std::vector<std::string>{"ALPHA", "BETA", "INSIDE-GENERIC"}));
  // Column 1 is each computer's share count; column 2 holds "---" until Get IPs has run.
  EXPECT_EQ(Column(computers, 1), (std::vector<std::string>{"2", "0", "0"}));
  EXPECT_EQ(Column(computers, 2), (std::vector<std::string>{"---", "---", "---"}));
  EXPECT_EQ(Header(shares, 0), "Shares (ALPHA)");
  EXPECT_EQ(Column(shares, 0)[0], "docs");

  SelectRow(computers, 1);  // a computer without shares
  EXPECT_EQ(Header(shares, 0), "Shares (BETA)");
  EXPECT_EQ(Column(shares, 0), std::vector<std::string>{"no shares"});

  Pick(domains, 1);  // a domain without computers
  EXPECT_EQ(Column(computers, 0), (std::vector<std::string>{"nothing found"}));

  Pick(networks, 1);  // a network without domains
  EXPECT_EQ(TextOf(domains), "nothing found");
  EXPECT_EQ(Column(computers, 0), (std::vector<std::string>{"nothing found"}));
  EXPECT_EQ(ComboItems(domains).size(), 0u);

  // Typed text in the box is no index into the tree: nothing changes, nothing is stored.
  SetWindowTextW(networks, L"typed");
  // Clearing the selection makes the box report no index, as typed text would.
  SendMessageW(networks, CB_SETCURSEL, WPARAM(-1), 0);
  SendMessageW(table, WM_COMMAND, MAKEWPARAM(101, CBN_SELCHANGE), reinterpret_cast<LPARAM>(networks));
  EXPECT_EQ(TextOf(domains), "nothing found");
}

TEST_F(Netsweep, DefaultNetworkAndDomainAreShownAfterAScan) {
  // The defaults are stored before the window opens and are read when a scan's result is shown.
  SetRawSetting("Net Sweep", "Network Default", "Microsoft Windows Network");
  SetRawSetting("Net Sweep", "Domain Default", "EMPTYDOM");
  OpenTable();
  Scan();
  EXPECT_EQ(TextOf(networks), "Microsoft Windows Network");
  EXPECT_EQ(TextOf(domains), "EMPTYDOM");
  // A default that names no network found leaves "..." and selects nothing.
  SetRawSetting("Net Sweep", "Network Default", "Gone Net");
  // The second scan reads the changed default, which names none of the networks found.
  Scan();
  EXPECT_EQ(TextOf(networks), "...");
  EXPECT_EQ(ComboItems(domains).size(), 0u);
}

TEST_F(Netsweep, StopDuringABlockedCallThenRefreshAgain) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The walker will sit in the listing of WORKGROUP until the event is set.
  fake.Block("WORKGROUP", release);
  OpenTable();
  Click(refresh);
  // Waits until the walker is inside the blocked call and the button offers the stop.
  ASSERT_TRUE(PumpUntil([&] { return fake.BlockedNow() == 1 && TextOf(refresh) == "Stop Scan"; }));
  EXPECT_EQ(TextOf(status), "Scanning the network...");
  // The first press asks the walker to stop; the caption shows it is waiting.
  Click(refresh);
  EXPECT_EQ(TextOf(refresh), "stopping");
  Click(refresh);  // pressed again right after: nothing, the old walk is still inside the call
  PumpFor(450);    // two timer ticks
  EXPECT_EQ(TextOf(refresh), "stopping");
  // Once released, the walker sees the stop at its next check. A stopped walk shows no tree: no
  // networks, the placeholder row and "Scan stopped".
  SetEvent(release);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(refresh) == "Refresh"; }));
  EXPECT_EQ(ComboItems(networks).size(), 0u);
  EXPECT_EQ(Column(computers, 0), std::vector<std::string>{"nothing found"});
  EXPECT_EQ(TextOf(status), "Scan stopped");
  // A full new scan.
  ResetEvent(release);
  // A null event lifts the block, as the full scan that follows shows.
  fake.Block("WORKGROUP", nullptr);
  Scan();
  EXPECT_EQ(ComboItems(networks).size(), 2u);
  CloseHandle(release);
}

TEST_F(Netsweep, StopPressedAfterTheWalkEndedStillCompletes) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  fake.Block("Empty Net", release);  // the last level of the walk
  OpenTable();
  Click(refresh);
  ASSERT_TRUE(PumpUntil([&] { return fake.BlockedNow() == 1 && TextOf(refresh) == "Stop Scan"; }));
  // Let the walk end without letting the timer run (no messages pumped), then press Stop.
  SetEvent(release);
  const ULONGLONG until = GetTickCount64() + 5000;
  while (fake.LiveEnums() > 0 && GetTickCount64() < until) Sleep(1);
  ASSERT_EQ(fake.LiveEnums(), 0);
  // Stop is pressed after the walk has ended but before the window has noticed it.
  Click(refresh);
  EXPECT_EQ(TextOf(refresh), "stopping");
  ASSERT_TRUE(PumpUntil([&] { return TextOf(refresh) == "Refresh"; })) << "the stop completes once the walker is gone";
  // The walk finished, but the stop wins: nothing is shown.
  EXPECT_EQ(ComboItems(networks).size(), 0u);
  CloseHandle(release);
}

TEST(NetsweepClose, CloseModuleMidWalkKeepsTheLibraryUntilTheWalkerLeaves) {
  FakeNetwork fake;
  fake.Script(kNetwork1);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  fake.Block("WORKGROUP", release);
  FakeSlot slot;
  HMODULE dll = nullptr;
  {
    PluginLibrary lib("netsweep.dll");
    // The handle is kept to check, after the host lets go, that the same module is still loaded.
    dll = lib.module();
    lib.StartModuleEx(slot.hwnd());
    HWND table = reinterpret_cast<HWND>(lib.Call("Starttable"));
    HWND refresh = Panel(table, "Refresh");
    Click(refresh);
    ASSERT_TRUE(PumpUntil([&] { return fake.BlockedNow() == 1; }));
    const auto t0 = std::chrono::steady_clock::now();
    // Closed while the walker is blocked inside a listing call.
    lib.CloseModule();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // Bounded, not held by the blocked call (how long it takes is the benchmark's to show).
    EXPECT_LT(ms, 3000);
    EXPECT_FALSE(IsWindow(table));
  }  // the host unloads the library here
  // The PluginLibrary is gone, yet the module is still there, so the walker's thread holds its own
  // reference.
  EXPECT_EQ(GetModuleHandleA("netsweep.dll"), dll) << "the walker still holds the library";
  SetEvent(release);
  // Only after the release can the walker finish and let the library go.
  EXPECT_TRUE(PumpUntilUnloaded(L"netsweep.dll")) << "the library goes once the walker has left";
  CloseHandle(release);
}

// A send that does not come back from the messenger: the bar goes on, CloseModule does not wait
// for it, and the library stays until the send has returned; nothing of the plug-in runs then.
TEST(NetsweepClose, AStuckSendHoldsNeitherTheBarNorCloseModule) {
  ClearSettingsModule("Net Sweep");
  SetRawSetting("Net Sweep", "Network Default", "Microsoft Windows Network");
  FakeNetwork fake;
  fake.Script(kNetwork1);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  fake.BlockSend(release);
  FakeSlot slot;
  HMODULE dll = nullptr;
  DialogAnswerer none({});  // no box may come up, not even once the send returns
  {
    PluginLibrary lib("netsweep.dll");
    dll = lib.module();
    lib.StartModuleEx(slot.hwnd());
    HWND table = reinterpret_cast<HWND>(lib.Call("Starttable"));
    HWND refresh = Panel(table, "Refresh"), computers = GetDlgItem(table, 103);
    Click(refresh);
    // With the default network stored, WORKGROUP's computers show on their own once the scan is
    // picked up.
    ASSERT_TRUE(PumpUntil([&] { return Cell(computers, 0, 0) == "ALPHA"; }));
    HWND msend = reinterpret_cast<HWND>(lib.Call("StartMsend"));
    HWND send = Panel(msend, "Send");
    SetWindowTextW(GetDlgItem(msend, 201), L"ALPHA");
    SetWindowTextW(GetDlgItem(msend, 202), L"hello");
    // The longest wait in the first 500 ms is the baseline the budget is taken from.
    StallProbe probe;
    const DWORD calm = probe.LongestWait(500);
    // Posted, not sent, so the click is handled from the pump below and the test thread is not
    // held if the click does not return.
    PostMessageW(send, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    PostMessageW(send, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    ASSERT_TRUE(PumpUntil([&] { return fake.BlockedNow() == 1; }));
    const DWORD longest = probe.LongestWait(1000);
    EXPECT_LE(longest, StallBudget(calm)) << "the bar's longest wait while the messenger hangs";
    std::printf("[ figure ] longest gap while a send hangs: %lu ms\n", longest);
    EXPECT_EQ(TextOf(send), "Sending...");
    Click(send);  // pressed again meanwhile: no second send
    // The close must take under a second although the send is still blocked.
    EXPECT_LT(lib.TimedCloseModule(), 1000u);
    EXPECT_FALSE(IsWindow(msend));
  }  // the host unloads the library here
  EXPECT_EQ(GetModuleHandleA("netsweep.dll"), dll) << "the send still holds the library";
  SetEvent(release);
  EXPECT_TRUE(PumpUntilUnloaded(L"netsweep.dll")) << "the library goes once the send has returned";
  // One send only: the second press did not start another.
  EXPECT_EQ(fake.SendCount(), 1);
  CloseHandle(release);
  ClearSettingsModule("Net Sweep");
}

TEST_F(Netsweep, GetIPsFillsEachRowOffTheWindowThread) {
  // Only ALPHA and INSIDE-GENERIC get addresses; BETA has none and must show "no IP".
  fake.Script((std::string(kNetwork1) + "!ip ALPHA 10.0.0.1\n!ip INSIDE-GENERIC 10.0.0.3\n").c_str());
  SetRawSetting("Net Sweep", "Network Default", "Microsoft Windows Network");
  OpenTable();
  Scan();
  HWND getips = Panel(table, "Get IP's");
  Click(getips);
  // The wait ends when the caption reads "Get IPs" rather than "Get IP's".
  ASSERT_TRUE(PumpUntil([&] { return TextOf(getips) == "Get IPs"; }));
  EXPECT_EQ(Column(computers, 2), (std::vector<std::string>{"10.0.0.1", "no IP", "10.0.0.3"}));
}

TEST_F(Netsweep, OpenGoesThroughTheShellOnlyForPlainNetworkNames) {
  // A computer whose name holds a quote, with one share, next to a plain one.
  fake.Script(
      "N Net\n"
      " D DOM\n"
      "  S \\\\ALPHA\n"
      "   H \\\\ALPHA\\docs\n"
      "  S \\\\a\"b\n"
      "   H \\\\a\"b\\x\n");
  TempDir dir;
  const std::string record = dir / "opened.txt";
  // The plug-in writes each open into this file, one "open", tab and name per line, as the
  // expected text shows.
  SetEnvironmentVariableA("QUARNEL_NETSWEEP_RECORD", record.c_str());
  SetRawSetting("Net Sweep", "Network Default", "Net");
  OpenTable();
  Scan();
  DoubleClickRow(computers, 0);
  DoubleClickRow(shares, 0);
  // Selecting the quoted computer lists its share, so both double clicks below reach a name that
  // must be refused.
  SelectRow(computers, 1);
  DoubleClickRow(computers, 1);
  DoubleClickRow(shares, 0);
  SetEnvironmentVariableA("QUARNEL_NETSWEEP_RECORD", nullptr);
  // Only ALPHA and its share were opened; the quoted names never got that far.
  EXPECT_EQ(ReadFile(record), "open\t\\\\ALPHA\nopen\t\\\\ALPHA\\docs\n");
}

TEST_F(Netsweep, SendTable) {
  OpenTable();
  SetRawSetting("Net Sweep", "Network Default", "Microsoft Windows Network");
  Scan();
  HWND msend = reinterpret_cast<HWND>(lib.Call("StartMsend"));
  HWND target = GetDlgItem(msend, 201), memo = GetDlgItem(msend, 202), send = Panel(msend, "Send");
  // U+00A0 in UTF-8, the form the box's text is compared in.
  const std::string nbsp = "\xC2\xA0";
  auto hard = [&](std::string s) {
    // The search goes on after the two bytes just put in, so each space is replaced once.
    for (std::size_t p = s.find(' '); p != std::string::npos; p = s.find(' ', p + nbsp.size())) s.replace(p, 1, nbsp);
    return s;
  };
  const struct {
    std::uint32_t code;
    std::string box;
  } cases[] = {
      {0, hard("Message sent!")},
      {5, hard("user does not have access to the requested information.")},
      {50, hard("This network request is not supported.")},
      {87, hard("The specified parameter is invalid.")},
      {2136, hard("A general failure occurred in the network hardware.")},
      {2273, hard("The user name could not be found.")},
  };
  for (const auto& c : cases) {
    // The scripted messenger will answer the next send with this code.
    fake.SetSendResult(c.code);
    SetWindowTextW(target, L"ALPHA");
    SetWindowTextW(memo, L"hello");
    DialogAnswerer answer({Expect().Press(IDOK)});
    Click(send);
    ASSERT_TRUE(answer.WaitAll()) << c.code;
    EXPECT_EQ(answer.Seen(0).Text(), c.box);
    wchar_t got_target[64] = L"", got_text[64] = L"";
    std::uint32_t bytes = 0;
    // Reads back what the messenger was given: target, text and byte length.
    fake.LastSend(got_target, 64, &bytes, got_text, 64);
    EXPECT_STREQ(got_target, L"ALPHA");
    EXPECT_STREQ(got_text, L"hello\r\n");
    // "hello\r\n" is seven characters, so 14 bytes.
    EXPECT_EQ(bytes, 14u);
    // The memo is emptied only after a send that succeeded (code 0).
    EXPECT_EQ(TextOf(memo), c.code == 0 ? "" : "hello") << c.code;
    EXPECT_EQ(TextOf(target), "ALPHA");
    EXPECT_EQ(TextOf(send), "Send");
  }
  {  // an unknown code shows the system's text, never an empty box
    fake.SetSendResult(1234);
    DialogAnswerer answer({Expect().Press(IDOK)});
    Click(send);
    ASSERT_TRUE(answer.WaitAll());
    EXPECT_FALSE(answer.Seen(0).Text().empty());
  }
  const int sent = fake.SendCount();
  {  // a name longer than the messenger takes is refused before anything is sent
    // Sixteen characters, one over kMaxTargetChars, so the box must name the 15.
    SetWindowTextW(target, L"SIXTEEN-CHARS-XX");
    DialogAnswerer answer({Expect().Press(IDOK)});
    Click(send);
    ASSERT_TRUE(answer.WaitAll());
    EXPECT_NE(answer.Seen(0).Text().find("15"), std::string::npos);
  }
  SetWindowTextW(target, L"");
  // No box is expected: an empty target leaves without a box and without a send.
  Click(send);  // empty target: nothing at all
  EXPECT_EQ(fake.SendCount(), sent);
  {  // without the scripted network, Wine's messenger is never called: "not supported"
    SetEnvironmentVariableA(kNetworkVariable, nullptr);
    SetWindowTextW(target, L"ALPHA");
    DialogAnswerer answer({Expect().Press(IDOK)});
    Click(send);
    ASSERT_TRUE(answer.WaitAll());
    EXPECT_EQ(answer.Seen(0).Text(), hard("This network request is not supported."));
  }
}

TEST_F(Netsweep, SearchWindowReadsTheLastTree) {
  OpenTable();
  HWND search = reinterpret_cast<HWND>(lib.Call("StartSearch"));
  HWND kind = GetDlgItem(search, 301), find = GetDlgItem(search, 302), results = GetDlgItem(search, 303);
  // The kind box opens on Computer.
  EXPECT_EQ(TextOf(kind), "Computer");
  auto run = [&](int k, const wchar_t* q) {
    SendMessageW(kind, CB_SETCURSEL, WPARAM(k), 0);
    SetWindowTextW(find, q);
    Click(Panel(search, "Search"));
    std::vector<std::string> out;
    const LRESULT n = SendMessageW(results, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      wchar_t buf[512] = L"";
      SendMessageW(results, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(Narrow(buf));
    }
    return out;
  };
  EXPECT_EQ(run(1, L"alpha"), std::vector<std::string>{"no results for Computer <alpha>"});  // before any scan
  Scan();
  EXPECT_EQ(run(1, L"alpha"), std::vector<std::string>{"Computer: alpha (Domain : WORKGROUP)"});
  // Kind 3 is "All"; share lines come last, so the last line is the share found.
  EXPECT_EQ(run(3, L"DOCS").back(), "Share: DOCS (Computer:\\\\ALPHA | Domain: WORKGROUP)");
}

TEST_F(Netsweep, AlphaValueIsHeldToItsRange) {
  const struct {
    const char* stored;
    int shown;
  } cases[] = {{"0", 128}, {"1000", 255}, {"200", 200}};
  OpenTable();
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  HWND track = FindWindowExW(settings, nullptr, TRACKBAR_CLASSW, nullptr);
  for (const auto& c : cases) {
    SetRawSetting("Net Sweep", "AlphaValue", c.stored);
    // Hiding and showing again makes the window read the stored value anew.
    ShowWindow(table, SW_HIDE);
    ShowWindow(table, SW_SHOW);
    EXPECT_EQ(SendMessageW(track, TBM_GETPOS, 0, 0), c.shown) << c.stored;
    BYTE alpha = 0;
    DWORD flags = 0;
    const bool layered = (GetWindowLongPtrW(table, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    // The window is layered only for values below 255; at 255 it is fully opaque without it.
    EXPECT_EQ(layered, c.shown < 255) << c.stored;
    if (layered && GetLayeredWindowAttributes(table, nullptr, &alpha, &flags)) {
      EXPECT_EQ(alpha, c.shown);
    }
  }
  // Moving the track bar stores the value.
  SendMessageW(track, TBM_SETPOS, TRUE, 140);
  // The value is stored when tracking ends, not on every move.
  SendMessageW(settings, WM_HSCROLL, TB_ENDTRACK, reinterpret_cast<LPARAM>(track));
  EXPECT_EQ(RawSetting("Net Sweep", "AlphaValue"), "140");
}

// The buttons are there at first sight, under the grids and clear of the strip; the strip, with
// its arrow, folds them away and brings them back.
TEST_F(Netsweep, FirstOpenShowsTheButtonsAndTheStripFoldsThem) {
  OpenTable();
  HWND strip = Strip(table);
  ASSERT_NE(strip, nullptr);
  RECT client, button = RectIn(table, refresh), strip_at = RectIn(table, strip);
  GetClientRect(table, &client);
  // 340 for the grids and 124 for the lower panel; folding it leaves 340.
  EXPECT_EQ(client.bottom, 340 + 124);
  EXPECT_GE(button.top, strip_at.bottom) << "the Refresh button lies below the strip, not under it";
  EXPECT_LE(button.bottom, client.bottom);
  EXPECT_EQ(TextOf(strip), "Hide the buttons");
  {  // an arrow in the middle of the strip, nothing at its ends
    RedrawWindow(strip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    WindowPixels px(strip);
    bool arrow = false;
    for (int y = 2; y < 7 && !arrow; ++y)
      for (int x = 115; x < 126 && !arrow; ++x) arrow = px.At(x, y) != px.At(30, y);
    EXPECT_TRUE(arrow);
  }
  Click(strip);
  EXPECT_FALSE(IsWindowVisible(refresh));
  GetClientRect(table, &client);
  EXPECT_EQ(client.bottom, 340);
  EXPECT_EQ(TextOf(strip), "Show the buttons");
  Click(strip);
  EXPECT_TRUE(IsWindowVisible(refresh));
}

// Wine has no network neighbourhood, as most systems today: the scan ends at once and the status
// says that no network could be listed, and why.
TEST_F(Netsweep, WithoutANetworkTheStatusSaysSoAndWhy) {
  SetEnvironmentVariableA(kNetworkVariable, nullptr);
  OpenTable();
  // The status is empty until a scan has ended.
  EXPECT_EQ(TextOf(status), "");
  // Scan's wait still ends here, because the network box shows "..." once the result is picked up.
  Scan();
  EXPECT_EQ(TextOf(networks), "...");
  EXPECT_EQ(TextOf(status).rfind("No network could be listed: ", 0), 0u) << TextOf(status);
  // 1222 is ERROR_NO_NETWORK, the code the root's open fails with.
  EXPECT_NE(TextOf(status).find("(error 1222)"), std::string::npos) << TextOf(status);
  EXPECT_TRUE(IsWindowVisible(status));
}

TEST_F(Netsweep, EnterInTheFindBoxSearches) {
  OpenTable();
  Scan();
  HWND search = reinterpret_cast<HWND>(lib.Call("StartSearch"));
  HWND find = GetDlgItem(search, 302), results = GetDlgItem(search, 303);
  SetWindowTextW(find, L"beta");
  SetForegroundWindow(search);
  SetFocus(find);
  // Through the loop, as typed keys come: the window's dialog keys see it first.
  PostMessageW(find, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  PostMessageW(find, WM_CHAR, '\r', 0x001C0001);
  ASSERT_TRUE(PumpUntil([&] { return SendMessageW(results, LB_GETCOUNT, 0, 0) > 0; }, 3000));
  wchar_t line[256] = L"";
  SendMessageW(results, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(Narrow(line), "Computer: beta (Domain : WORKGROUP)");
  // Enter started the search without reaching the box as a typed character.
  EXPECT_EQ(TextOf(find), "beta") << "Enter is not typed into the box";
}

}  // namespace

namespace {

// The client width, since the client area starts at 0.
int ClientWidth(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return r.right;
}

TEST_F(Netsweep, BarWindowLookToggleAndLogLines) {
  DebugLog log;
  HWND main = lib.StartModuleEx(slot.hwnd());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(GetParent(main), slot.hwnd());
  EXPECT_EQ(ClientWidth(main), 20);  // the 18-pixel picture plus 2
  EXPECT_TRUE(log.Has("Net Sweep", "Window created.", 1));
  // The Ex forms and StartModule give 0 here.
  for (const char* name : {"StartModule", "StarttableEx", "StartSearchEx", "StartMsendEx", "StartHelpEx", "StartSettingsEx"})
    EXPECT_EQ(lib.Call(name), 0) << name;

  // A click on the picture opens the browse window below a bar at the top, a second closes it.
  SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
  HWND table = reinterpret_cast<HWND>(lib.Call("Starttable"));
  ASSERT_TRUE(IsWindowVisible(table));
  RECT bar, t;
  GetWindowRect(main, &bar);
  GetWindowRect(table, &t);
  // The browse window opens 32 pixels below the bar's top.
  EXPECT_EQ(t.top, bar.top + 32);
  SendMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
  EXPECT_FALSE(IsWindowVisible(table));

  // The settings window's "Button" radio and Close: the button look, stored.
  HWND settings = reinterpret_cast<HWND>(lib.Call("StartSettings"));
  HWND radio = nullptr;
  for (HWND c = GetWindow(settings, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[64] = L"";
    GetClassNameW(c, cls, 64);
    if (!wcscmp(cls, L"QuarnelColorCheckBox") && !radio) radio = c;  // "Button" comes first
  }
  ASSERT_NE(radio, nullptr);
  SendMessageW(radio, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Click(Panel(settings, "Close"));
  EXPECT_FALSE(IsWindowVisible(settings));
  EXPECT_EQ(RawSetting("Net Sweep", "Button Style"), "Button");
  EXPECT_EQ(ClientWidth(main), 32);  // the 30-pixel button plus 2
  HWND help = reinterpret_cast<HWND>(lib.Call("StartHelp"));
  EXPECT_EQ(TextOf(help), "Net Sweep - Help");
  // A second call gives the window already open.
  EXPECT_EQ(reinterpret_cast<HWND>(lib.Call("StartHelp")), help);

  lib.Recycle();
  EXPECT_TRUE(log.Has("Net Sweep", "Plugin recycled", 1));
  lib.CloseModule();
  EXPECT_TRUE(log.Has("Net Sweep", "Plugin closed", 1));
  EXPECT_FALSE(IsWindow(main));
  EXPECT_FALSE(IsWindow(help));
}

TEST_F(Netsweep, SearchDuringAScanFindsNothingAndDoesNotWait) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  OpenTable();
  Scan();
  // Blocked only after the first scan, so the second walk is the one held.
  fake.Block("WORKGROUP", release);
  Click(refresh);
  ASSERT_TRUE(PumpUntil([&] { return fake.BlockedNow() == 1; }));
  HWND search = reinterpret_cast<HWND>(lib.Call("StartSearch"));
  SetWindowTextW(GetDlgItem(search, 302), L"ALPHA");
  Click(Panel(search, "Search"));
  wchar_t line[256] = L"";
  SendMessageW(GetDlgItem(search, 303), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(Narrow(line), "no results for Computer <ALPHA>");  // Refresh discarded the old tree
  SetEvent(release);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(refresh) == "Refresh" && !TextOf(networks).empty(); }));
  // Once the new walk's result is picked up, the search reads the new tree.
  Click(Panel(search, "Search"));
  SendMessageW(GetDlgItem(search, 303), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
  EXPECT_EQ(Narrow(line), "Computer: ALPHA (Domain : WORKGROUP)");
  CloseHandle(release);
}

}  // namespace

#ifdef NETSWEEP_TEST_IN_BAR
#include "bar_window.h"

namespace {

TEST(NetsweepInBar, ScansTheScriptedNetworkInABar) {
  ClearSettingsModule("Net Sweep");
  FakeNetwork fake;
  fake.Script(kNetwork1);
  quarnel::bar::TQuarnBar bar;
  ASSERT_TRUE(bar.AddPlugin(BinPath("netsweep.dll")));
  // The plug-in's window in the bar's first slot.
  HWND w = bar.SlotAt(0).plugin_window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(bar.SlotAt(0).PluginWidth(), 20);
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 10));
  // Found by its window class, since the bar gives no handle to it.
  HWND table = FindWindowW(L"TtableWnd", nullptr);
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(IsWindowVisible(table));
  RECT slot, t;
  GetWindowRect(w, &slot);
  GetWindowRect(table, &t);
  // Checked only when the slot is low on screen, where the window must open above it.
  if (slot.top > 128) {
    EXPECT_EQ(t.bottom, slot.top);  // a bar at the bottom: the window opens above it
  }
  HWND refresh = Panel(table, "Refresh"), networks = GetDlgItem(table, 101), computers = GetDlgItem(table, 103);
  ASSERT_TRUE(IsWindowVisible(refresh)) << "the buttons show from the first open";
  Click(refresh);
  ASSERT_TRUE(PumpUntil([&] { return TextOf(refresh) == "Refresh" && !TextOf(networks).empty(); }));
  Pick(networks, 0);
  EXPECT_EQ(Column(computers, 0), (std::vector<std::string>{"ALPHA", "BETA", "INSIDE-GENERIC"}));
  // Closing the bar closes the plug-in with its browse window.
  bar.CloseAll();
  EXPECT_FALSE(IsWindow(table));
  ClearSettingsModule("Net Sweep");
}

}  // namespace
#endif
