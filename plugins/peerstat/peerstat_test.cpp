// The eMule rates plug-in: its signature parser, number texts and run totals as tables, and the
// real DLL in a slot reading signature files this test writes (emptied, half-written, locked).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/handles.h"
#include "plugin/quarnapi.h"
#include "run_stats.h"
#include "signature.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/fake_slot.h"
#include "testing/module_contract.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"
#include "testing/stall_probe.h"
#include "win/input_box.h"

namespace {

using namespace quarnel::testing;
using namespace peerstat;

// ---- the signature file ----

TEST(SignatureParser, ReadsWhatEmuleWritesAndRefusesWhatItDoesNot) {
  // A 10 KiB server name is built once and fed to the parser after the table, to check the
  // 255-character cut.
  const std::string long_name(10 * 1024, 'n');
  // Each row is one signature text and the kind it must parse to. The first line is
  // flag|name|address|port and the second is download|upload|queue, so "12.34|5.6|7" gives 12.34
  // KB/s down and 5.6 up. "beyond any link" fails because 99999999999999 exceeds the 10000000 KB/s
  // that ParseSpeed accepts.
  const struct {
    const char* name;
    std::string text;
    SignatureKind kind;
    bool has_server;
    const char *server, *address, *port, *queue;
    double down, up;
  } cases[] = {
      {"connected", "1|srv|1.2.3.4|4661\r\n12.34|5.6|7\r\n", SignatureKind::Complete, true, "srv", "1.2.3.4", "4661",
       "7", 12.34, 5.6},
      {"byte-order mark", "\xEF\xBB\xBF" "1|srv|a|1\r\n1|2|3", SignatureKind::Complete, true, "srv", "a", "1", "3", 1, 2},
      {"LF only", "1|srv|a|1\n1|2|3\n", SignatureKind::Complete, true, "srv", "a", "1", "3", 1, 2},
      {"CR only", "1|srv|a|1\r1|2|3\r", SignatureKind::Complete, true, "srv", "a", "1", "3", 1, 2},
      {"short first line keeps the server", "0|||\r\n0.0|0.0|0", SignatureKind::Complete, false, "", "", "", "0", 0, 0},
      {"two fields", "1|srv\r\n1|2|3", SignatureKind::Complete, true, "srv", "", "", "3", 1, 2},
      {"integers and blanks", "1|s|a|1\r\n 3 |.5|", SignatureKind::Complete, true, "s", "a", "1", "", 3, 0.5},
      {"empty", "", SignatureKind::Empty, false, "", "", "", "", 0, 0},
      {"only line ends", "\r\n\r\n", SignatureKind::Empty, false, "", "", "", "", 0, 0},
      {"one line", "1|srv|a|1\r\n", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"NUL bytes", std::string("1|srv|a|1\r\n\0\0\0|2|3", 17), SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"decimal comma", "0|||\r\n12,5|1|0", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"thousands comma", "0|||\r\n1,234.5|1|0", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"negative", "0|||\r\n-5|1|0", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"beyond any link", "0|||\r\n1|99999999999999|0", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"NaN", "0|||\r\nNaN|1|0", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"overflowing exponent", "0|||\r\n1e309|1|0", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
      {"no speed", "0|||\r\n|1|0", SignatureKind::Malformed, false, "", "", "", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SignatureRead r = ParseSignature(c.text);
    EXPECT_EQ(r.kind, c.kind);
    // For Empty and Malformed rows only the kind is compared, and their signature fields are left
    // unchecked.
    if (c.kind != SignatureKind::Complete) continue;
    EXPECT_EQ(r.signature.has_server, c.has_server);
    EXPECT_EQ(r.signature.server_name, c.server);
    EXPECT_EQ(r.signature.server_address, c.address);
    EXPECT_EQ(r.signature.server_port, c.port);
    EXPECT_EQ(r.signature.queue, c.queue);
    EXPECT_DOUBLE_EQ(r.signature.download_kbs, c.down);
    EXPECT_DOUBLE_EQ(r.signature.upload_kbs, c.up);
  }
  // A server name of kilobytes is cut to what a label and hint can carry.
  const SignatureRead r = ParseSignature("1|" + long_name + "|a|1\r\n1|2|3");
  ASSERT_EQ(r.kind, SignatureKind::Complete);
  // After the name is cut, the rest of the line still splits at the following bar, so the address
  // is "a".
  EXPECT_EQ(r.signature.server_name, long_name.substr(0, 255));
  EXPECT_EQ(r.signature.server_address, "a");
}

TEST(SignatureParser, NextFieldCutsAtTheFirstBarAndLastReturnsTheRest) {
  // NextField removes one field and its bar from the front of `rest`. Two bars in a row give an
  // empty field, and the last field is everything left, spaces included. A drained string keeps
  // giving "".
  std::string rest = "a||b|c d";
  EXPECT_EQ(NextField(rest), "a");
  EXPECT_EQ(NextField(rest), "");
  EXPECT_EQ(NextField(rest), "b");
  EXPECT_EQ(NextField(rest), "c d");
  EXPECT_EQ(rest, "");
  EXPECT_EQ(NextField(rest), "");
}

TEST(NumberTexts, ShowThousandsAndDecimalsTheSameInEveryLocaleAndStoreWithoutThousands) {
  const struct {
    double value;
    int decimals;
    const char* shown;
  } shown[] = {{12.34, 1, "12.3"}, {0, 1, "0.0"}, {999.95, 1, "1,000.0"}, {1234.5, 1, "1,234.5"},
               {1234567.891, 2, "1,234,567.89"}, {0.125, 2, "0.12"}, {NAN, 1, "0.0"}};
  // FormatThousands rounds to the given decimals before grouping, so 999.95 with one decimal
  // becomes "1,000.0", and a NaN shows as "0.0".
  for (const auto& c : shown) EXPECT_EQ(FormatThousands(c.value, c.decimals), c.shown) << c.value;

  const struct {
    const char* stored;
    double value;
  } stats[] = {{"0", 0}, {"1234.5", 1234.5}, {" 7 ", 7}, {"abc", 0}, {"-1", 0}, {"1e308", 0},
               {"1,234.5", 0}, {"", 0}, {"NaN", 0}, {"99999999999999999999999", 0}};
  // ParseStoredStat reads anything it refuses as 0. Blanks around digits are accepted, but
  // negatives, commas, NaN, 1e308 and a 23-digit number all become 0.
  for (const auto& c : stats) EXPECT_DOUBLE_EQ(ParseStoredStat(c.stored), c.value) << c.stored;
  // Stored values keep one decimal and no thousands separators, so ParseStoredStat can read them
  // back.
  EXPECT_EQ(FormatStoredStat(1234567.25), "1234567.2");
  // An unreadable stored value counts as 0, so adding 2.5 to "abc" stores "2.5".
  EXPECT_EQ(AddToStoredStat("abc", 2.5), "2.5");
  EXPECT_EQ(AddToStoredStat("1000.4", 0.1), "1000.5");
  // 10000000 KB/s is the largest speed ParseSpeed accepts, and one more is refused.
  EXPECT_FALSE(ParseSpeed("10000001").has_value());
  EXPECT_DOUBLE_EQ(*ParseSpeed("10000000"), 1e7);
}

// ---- gauges and run totals ----

TEST(Gauges, FollowTheSpeedInEachReduceMode) {
  // 12.34 KB/s is 123.4 tenths, which rounds to 123.
  EXPECT_EQ(GaugeValue(12.34), 123);
  EXPECT_EQ(GaugeValue(0.05), 0);  // halves to even
  // 0.15 becomes 1.5 tenths, which rounds to the even 2.
  EXPECT_EQ(GaugeValue(0.15), 2);
  // Each row holds the maximum before, the shown value, the mode and the maximum after. Under
  // Subtract5, 500 showing 200 becomes 475. Under the same mode, 100 showing 96 stays 100, since
  // 95 is not above 96. A value above the maximum becomes the new maximum in every mode.
  const struct {
    long long max, v;
    GaugeReduce mode;
    long long next;
  } cases[] = {
      {500, 200, GaugeReduce::ResetAt50, 200}, {500, 200, GaugeReduce::Subtract5, 475},
      {500, 200, GaugeReduce::None, 500},      {500, 300, GaugeReduce::ResetAt50, 500},
      {100, 0, GaugeReduce::ResetAt50, 0},  // no traffic: an empty gauge, never a division by 0
      {0, 0, GaugeReduce::ResetAt50, 0},       {0, 40, GaugeReduce::ResetAt50, 40},
      {100, 130, GaugeReduce::None, 130},      {100, 130, GaugeReduce::Subtract5, 130},
      {100, 96, GaugeReduce::Subtract5, 100},  {1, 0, GaugeReduce::Subtract5, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextGaugeMax(c.max, c.v, c.mode), c.next) << c.max << " " << c.v << " mode " << int(c.mode);
}

TEST(RunTotals, CountActiveSecondsAndAveragesFromWhatWasCounted) {
  RunAccumulators run;
  // With no active seconds the average is the fixed text "0 KB/s", with no division.
  EXPECT_EQ(RunAccumulators::Hint(0, 0), "Total: 0.0 KB\n\r Average: 0 KB/s");
  // Only a speed that rounds to a non-zero whole KB/s counts as active. Here 0.6 rounds to 1 and
  // adds half a second down, while 0.4 rounds to 0 and adds nothing up.
  run.CountActive(0.4, 0.6);
  EXPECT_EQ(run.Totals().seconds_up, 0);
  EXPECT_EQ(run.Totals().seconds_down, 0.5);
  // AddTick adds half a second's transfer, so 0.6 KB/s gives 0.3 KB down.
  run.AddTick(0.4, 0.6);
  EXPECT_DOUBLE_EQ(run.Totals().down_kb, 0.3);
  EXPECT_EQ(run.Totals().seconds, 0.5);
  // 2500 KB over 2 active seconds averages 1,250.00 KB/s, shown with two decimals.
  EXPECT_EQ(RunAccumulators::Hint(2500, 2), "Total: 2,500.0 KB\n\r Average: 1,250.00 KB/s");
}

TEST(RunTotals, TwoSavesTenMinutesApartAddEachIntervalOnce) {
  // The store starts with a readable upload total and an unreadable sample count, which the first
  // save reads as 0.
  std::map<std::string, std::string> store = {{"runningtotalup", "100.0"}, {"runningsamples", "abc"}};
  // save does what a caller does: it takes the change since the last save and adds each of the
  // five totals to its key, in kStatKeys order.
  auto save = [&](RunAccumulators& run) {
    const RunTotals d = run.TakeUnsaved();
    const double deltas[5] = {d.up_kb, d.down_kb, d.seconds, d.seconds_up, d.seconds_down};
    for (int i = 0; i < 5; ++i) store[kStatKeys[i]] = AddToStoredStat(store[kStatKeys[i]], deltas[i]);
  };
  RunAccumulators run;
  int saves = 0;
  // 1200 half-second ticks are 600 counted seconds, so AddTick reports a save only on the last
  // tick. 10 KB/s for 600 s is 6000 KB, which added to the stored 100.0 gives 6100.0.
  for (int tick = 0; tick < 1200; ++tick) {
    run.CountActive(10, 0);
    if (run.AddTick(10, 0)) ++saves, save(run);
  }
  EXPECT_EQ(saves, 1) << "the save falls due every 600 counted seconds";
  EXPECT_EQ(store["runningtotalup"], "6100.0");
  // Another 600 s at 20 KB/s up and 1 KB/s down adds 12000 KB up and 600 KB down. Samples reach
  // 1200 seconds in all: 1200 up-active, and only this loop's 600 down-active.
  for (int tick = 0; tick < 1200; ++tick) {
    run.CountActive(20, 1);
    if (run.AddTick(20, 1)) ++saves, save(run);
  }
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(store["runningtotalup"], "18100.0");
  EXPECT_EQ(store["runningtotaldown"], "600.0");
  EXPECT_EQ(store["runningsamples"], "1200.0");
  EXPECT_EQ(store["runningsamplesup"], "1200.0");
  EXPECT_EQ(store["runningsamplesdown"], "600.0");
  save(run);  // nothing new: nothing added
  EXPECT_EQ(store["runningtotalup"], "18100.0");
}

// ---- the plug-in in a slot ----

const char* const kModule = "peerstat";
// The settings module holding the stored run totals, apart from the plug-in's own settings in
// kModule.
const char* const kStats = "peerstat\\stats";
constexpr int kFileNameEdit = 1152;  // the open dialog's file name box

// Any text beyond 511 characters is cut by the fixed buffer.
std::string TextOf(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// Writes the way eMule does: truncate, then write.
void WriteSignature(const std::string& path, const std::string& text) { WriteFile(path, text); }

std::string Signature(const char* up, const char* down, const char* server = "srv") {
  return std::string("1|") + server + "|10.0.0.1|4661\r\n" + down + "|" + up + "|12\r\n";
}

void CALLBACK PressMenuKeys(HWND, UINT, UINT_PTR id, DWORD);
// The keys PressMenuKeys posts, which Menu sets before each opening.
std::vector<WORD> g_menu_keys;
// A thread timer keeps calling this until a visible popup menu, found by its window class, exists.
// Then it stops the timer and posts the keys to that menu.
void CALLBACK PressMenuKeys(HWND, UINT, UINT_PTR id, DWORD) {
  HWND popup = FindWindowA("#32768", nullptr);
  if (!popup || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, id);
  for (WORD k : g_menu_keys) PostMessageA(popup, WM_KEYDOWN, k, 0);
}

class Peerstat : public ::testing::Test {
 protected:
  // Each test starts with no stored plug-in settings and a signature path inside a fresh temporary
  // directory.
  void SetUp() override {
    ClearSettingsModule(kModule);
    LoadColorScheme(&scheme);
    file = dir / "onlinesig.dat";
  }
  void TearDown() override {
    lib.CloseModule();
    ClearSettingsModule(kModule);
  }
  HWND Start(const std::string& signature) {
    // The file is written before its path is stored and the plug-in starts, so the first tick
    // finds it.
    WriteSignature(file, signature);
    SaveSettingA(kModule, "location", file.c_str());
    main = lib.StartModuleEx(slot.hwnd());
    EXPECT_NE(main, nullptr);
    return main;
  }
  bool Shows(const std::string& part, int timeout = 5000) {
    // Pumps messages while polling the window's text, and gives up after `timeout` milliseconds.
    return PumpUntil([&] { return TextOf(main).find(part) != std::string::npos; }, timeout);
  }
  // Chooses from the window's menu with the keyboard: `keys` pressed in the open menu.
  void Menu(std::vector<WORD> keys) {
    g_menu_keys = std::move(keys);
    // The timer is armed before the menu is opened, so its callback can still fire while the menu
    // is up. The slot is brought to the foreground first.
    SetTimer(nullptr, 0, 30, PressMenuKeys);
    SetForegroundWindow(slot.hwnd());
    SendMessageA(main, WM_CONTEXTMENU, WPARAM(main), MAKELPARAM(20, 20));
  }
  // The hint the tooltip would show for a tool: 1 server, 2 light, 3 upload, 4 download.
  std::string Hint(UINT id) {
    // Finds the tooltip owned by the plug-in window, sends the window the request that tooltip
    // would send, and returns the text the plug-in fills in.
    HWND tip = nullptr;
    while ((tip = FindWindowExA(nullptr, tip, "tooltips_class32", nullptr)))
      if (GetWindow(tip, GW_OWNER) == main) break;
    if (!tip) return "<no tooltip>";
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = id;
    info.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(main, WM_NOTIFY, 0, LPARAM(&info));
    return info.lpszText ? info.lpszText : "";
  }
  COLORREF GaugeAt(int x) { return WindowPixels(main).At(x, 4); }  // the upload gauge's top row

  TempDir dir;
  std::string file;
  ColorScheme scheme{};
  PluginLibrary lib{"peerstat.dll"};
  FakeSlot slot;
  HWND main = nullptr;
};

TEST_F(Peerstat, ModuleContract) {
  // A plain StartModule call returns 0. The contract checks then run the plug-in both in this slot
  // and in a second one.
  EXPECT_EQ(lib.Call("StartModule"), 0);
  WriteSignature(file, Signature("1", "1"));
  SaveSettingA(kModule, "location", file.c_str());
  FakeSlot second_slot(0, 100);
  ContractChecks checks;
  checks.client = {185, 29};
  // Recycle stores the run's totals instead of logging a line.
  DebugLog log;
  ExpectModuleContract(lib, slot.hwnd(), second_slot.hwnd(), checks);
  std::vector<std::string> lines;
  // Only lines logged under the module name "Ostrix" are compared: two window creations and one
  // close.
  for (const LogLine& l : log.NewLines())
    if (l.module == "Ostrix") lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"Window created.", "Window created.", "Plugin closed"}));
}

TEST_F(Peerstat, ShowsSpeedsOverGaugesScaledToTheStoredMaximum) {
  // upgauge is stored in tenths of KB/s, so 1000 is 100 KB/s, and 12.34 KB/s fills about 12 % of
  // it.
  SaveSettingB(kModule, "upgauge", 1000);  // 100 KB/s
  Start(Signature("12.34", "1234.5"));
  ASSERT_TRUE(Shows("Upload 12.3 KB/s, Download 1,234.5 KB/s, srv, Queue: 12")) << TextOf(main);
  PumpFor(50);
  EXPECT_EQ(GaugeAt(15), scheme.ThrobberBack) << "12 % of the upload gauge is filled";
  EXPECT_EQ(GaugeAt(100), scheme.ThrobberLight);
  EXPECT_EQ(Hint(1), "srv @ 10.0.0.1:4661");
  EXPECT_EQ(Hint(2), "Connected");
  EXPECT_EQ(Hint(3).substr(0, 7), "Total: ");
  // The download hint averages 1234.5 KB/s over the active seconds counted so far.
  EXPECT_NE(Hint(4).find("\n\r Average: 1,234.50 KB/s"), std::string::npos) << Hint(4);

  // eMule loses its server: a short first line keeps the last server shown.
  WriteSignature(file, "0|||\r\n0.0|0.0|0\r\n");
  ASSERT_TRUE(Shows("Upload 0.0 KB/s, Download 0.0 KB/s, srv, Queue: 0")) << TextOf(main);
  WriteSignature(file, "0||x|1\r\n0.0|0.0|0\r\n");
  ASSERT_TRUE(Shows("Not Connected..., Queue: 0")) << TextOf(main);
  EXPECT_EQ(Hint(1), "");
  EXPECT_EQ(Hint(2), "Not Connected");
}

TEST_F(Peerstat, ResetAtHalfWithNoTrafficShowsAnEmptyGauge) {
  // With settings cleared, the upload maximum rises to the first speed shown, so 50 KB/s fills the
  // gauge.
  Start(Signature("50", "0"));
  ASSERT_TRUE(Shows("Upload 50.0 KB/s"));
  EXPECT_EQ(Hint(4), "Total: 0.0 KB\n\r Average: 0 KB/s") << "nothing downloaded yet";
  PumpFor(50);
  EXPECT_EQ(GaugeAt(100), scheme.ThrobberBack) << "the maximum rose to the speed";
  Menu({VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN});  // Gauge Reduce, Reset at 50%
  WriteSignature(file, Signature("0", "0"));
  ASSERT_TRUE(Shows("Upload 0.0 KB/s"));
  // ResetAt50 with a speed of 0 sets the maximum to 0, so after a few ticks the gauge is empty at
  // both points.
  PumpFor(600);
  EXPECT_EQ(GaugeAt(15), scheme.ThrobberLight);
  EXPECT_EQ(GaugeAt(100), scheme.ThrobberLight);
}

TEST_F(Peerstat, AnEmptiedFileSkipsTicksQuietlyAndAHalfWrittenOneHaltsOnlyWhenItStays) {
  Start(Signature("1", "2"));
  ASSERT_TRUE(Shows("Upload 1.0 KB/s"));
  {
    DialogAnswerer none({});  // any box fails the test
    // An empty file reads as Empty and is skipped for 2 s. A half-written file left for 700 ms
    // also passes with no box, before a good file is read again.
    WriteSignature(file, "");
    PumpFor(2000);
    WriteSignature(file, "1|srv|10.0.0.1|4661\r\n1,5|");
    PumpFor(700);
    WriteSignature(file, Signature("3", "4"));
    ASSERT_TRUE(Shows("Upload 3.0 KB/s"));
  }
  DialogAnswerer halt({Expect("peerstat").Press(IDOK)});
  // The same malformed signature, left in place, brings the halting box, whose text is then
  // checked.
  WriteSignature(file, "1|srv|10.0.0.1|4661\r\n1,5|2|3\r\n");
  ASSERT_TRUE(halt.WaitAll(8000));
  EXPECT_EQ(halt.Seen(0).Text().rfind("There was an err0r, n00b.", 0), 0u) << halt.Seen(0).Text();
  EXPECT_NE(halt.Seen(0).Text().find("To start it again you will need to reload it."), std::string::npos);
  // Halted: a good file is no longer read.
  WriteSignature(file, Signature("7", "7"));
  PumpFor(1200);
  EXPECT_EQ(TextOf(main).find("7.0"), std::string::npos) << TextOf(main);
}

TEST_F(Peerstat, ALockedFileAsksForTheFileAgainAndKeepsTheNewPlace) {
  Start(Signature("1", "2"));
  ASSERT_TRUE(Shows("Upload 1.0 KB/s"));
  const std::string moved = dir / "moved.dat";
  WriteSignature(moved, Signature("5", "6", "elsewhere"));
  // Opening with share mode 0 keeps the plug-in from opening the file while `lock` is held.
  quarnel::win::FileHandle lock(
      CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(lock);
  // The plug-in first reports the problem, then shows an open dialog where the moved file is
  // chosen. The lock is released only after both are answered.
  DialogAnswerer answerer({Expect("peerstat").Press(IDOK),
                           Expect("Select Your eMule Directory").FileName(moved).Press(IDOK)});
  EXPECT_TRUE(answerer.WaitAll(15000));
  lock.reset();
  EXPECT_EQ(answerer.Seen(0).Text(), "There was a problem accessing your onlinesig.dat. Please locate it again.");
  EXPECT_TRUE(Shows("Upload 5.0 KB/s, Download 6.0 KB/s, elsewhere"));
  // The newly chosen path replaces the stored location.
  EXPECT_EQ(RawSetting(kModule, "location"), moved);
}

TEST_F(Peerstat, WithoutALocationTheUserIsGuidedToTheFileOnceTheBarIsUp) {
  WriteSignature(file, Signature("8", "9"));
  // With no location stored, two message boxes come before the open dialog. The first one explains
  // enabling eMule's Online Signature.
  DialogAnswerer answerer({Expect("peerstat").Press(IDOK), Expect("peerstat").Press(IDOK),
                           Expect("Select Your eMule Directory").FileName(file).Press(IDOK)});
  main = lib.StartModuleEx(slot.hwnd());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(answerer.Answered(), 0u) << "StartModuleEx returns before asking";
  ASSERT_TRUE(answerer.WaitAll());
  EXPECT_NE(answerer.Seen(0).Text().find("enable the Online Signature feature in eMule"), std::string::npos);
  EXPECT_EQ(RawSetting(kModule, "location"), file);
  EXPECT_TRUE(Shows("Upload 8.0 KB/s, Download 9.0 KB/s"));
}

TEST_F(Peerstat, CancellingTheFirstChoiceLeavesTheDisplayStoppedWithAHint) {
  // Cancelling the open dialog brings a fourth box that points to the right-click menu, and no
  // location is stored.
  DialogAnswerer answerer({Expect("peerstat").Press(IDOK), Expect("peerstat").Press(IDOK),
                           Expect("Select Your eMule Directory").Press(IDCANCEL), Expect("peerstat").Press(IDOK)});
  main = lib.StartModuleEx(slot.hwnd());
  ASSERT_TRUE(answerer.WaitAll());
  EXPECT_NE(answerer.Seen(3).Text().find("select Set eMule Path from the right-click menu"), std::string::npos);
  EXPECT_EQ(RawSetting(kModule, "location"), "");
}

TEST_F(Peerstat, SetEmulePathAndSetGaugesAreStored) {
  Start(Signature("1", "1"));
  ASSERT_TRUE(Shows("Upload 1.0 KB/s"));
  const std::string other = dir / "other.dat";
  WriteSignature(other, Signature("2", "3"));
  {
    DialogAnswerer answerer({Expect("Select Your eMule Directory").FileName(other).Press(IDOK)});
    // One step down in the context menu is Set eMule Path.
    Menu({VK_DOWN, VK_RETURN});
    ASSERT_TRUE(answerer.WaitAll());
  }
  EXPECT_EQ(RawSetting(kModule, "location"), other);
  EXPECT_TRUE(Shows("Upload 2.0 KB/s"));

  // Set Gauges takes only whole numbers above 0, asking again after anything else.
  constexpr int kEdit = quarnel::win::kInputBoxEditId;
  // Each refused entry, whether text or 0, brings the "integer larger than 0" box and then the
  // upload question again. Accepted gauges are stored in tenths, so 25 becomes 250 and 40 becomes
  // 400.
  DialogAnswerer answerer({Expect("Upload Gauge", kInputBoxClass).Edit(kEdit, "abc").Press(IDOK),
                           Expect("peerstat").Press(IDOK),
                           Expect("Upload Gauge", kInputBoxClass).Edit(kEdit, "0").Press(IDOK),
                           Expect("peerstat").Press(IDOK),
                           Expect("Upload Gauge", kInputBoxClass).Edit(kEdit, "25").Press(IDOK),
                           Expect("Download Gauge", kInputBoxClass).Edit(kEdit, "40").Press(IDOK)});
  // Two steps down is Set Gauges.
  Menu({VK_DOWN, VK_DOWN, VK_RETURN});
  ASSERT_TRUE(answerer.WaitAll());
  EXPECT_EQ(answerer.Seen(1).Text(), "Please enter an integer larger than 0.");
  EXPECT_EQ(answerer.Seen(4).Text(), "Max Value For Upload Gauge in Kb/s:");
  EXPECT_EQ(RawSetting(kModule, "upgauge"), "250");
  EXPECT_EQ(RawSetting(kModule, "downgauge"), "400");
  WriteSignature(other, Signature("12.5", "3"));
  ASSERT_TRUE(Shows("Upload 12.5 KB/s"));
  PumpFor(50);
  // 12.5 KB/s is 125 of 250 tenths, so the gauge is filled at x 40 but not at 90.
  EXPECT_EQ(GaugeAt(40), scheme.ThrobberBack) << "half of 25 KB/s";
  EXPECT_EQ(GaugeAt(90), scheme.ThrobberLight);
}

TEST_F(Peerstat, TheRunsTotalsAreAddedToTheStoredStatisticsOnRecycleAndClose) {
  // An unreadable stored total counts as 0 when the run is added to it.
  SetRawSetting(kStats, "runningtotalup", "abc");
  SetRawSetting(kStats, "runningtotaldown", "100.0");
  Start(Signature("10", "0"));
  ASSERT_TRUE(Shows("Upload 10.0 KB/s"));
  // Emptying the file stops the counting, so recycle and close see the same totals.
  WriteSignature(file, "");  // nothing more is counted
  PumpFor(600);
  lib.Recycle();
  const double after_recycle = ParseStoredStat(RawSetting(kStats, "runningtotalup"));
  EXPECT_GT(after_recycle, 0);
  // 10 KB/s for half a second is 5 KB a tick, so the total is a multiple of 5.
  EXPECT_EQ(std::fmod(after_recycle, 5.0), 0) << "5 KB a tick";
  EXPECT_EQ(RawSetting(kStats, "runningtotaldown"), "100.0");
  lib.CloseModule();
  // Recycle already took the unsaved change, so CloseModule adds nothing more.
  EXPECT_EQ(ParseStoredStat(RawSetting(kStats, "runningtotalup")), after_recycle) << "never counted twice";
  // Each counted tick adds 5 KB and half a second, so the samples equal the total divided by 10.
  EXPECT_EQ(RawSetting(kStats, "runningsamples"), FormatStoredStat(after_recycle / 10));
  ClearSettingsModule(kStats);
}

// A signature file on a share that has stopped answering, made real: a named pipe, which opens
// like a file and whose reads wait until this side writes. Two instances listen, so a second
// read started beside the first would be seen connecting.
class StalledFile {
 public:
  // The pipe name carries the process id and a tick count, so separate runs do not share a pipe.
  StalledFile() : path_("\\\\.\\pipe\\peerstat-stall-" + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(GetTickCount64())) {
    for (Instance& i : instances_) {
      // Both instances are outbound and overlapped, with a limit of 2. Each starts an overlapped
      // connect whose event is set once a reader opens it.
      i.pipe.reset(CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE | PIPE_WAIT,
                                    2, 4096, 4096, 0, nullptr));
      i.connected.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
      i.overlapped.hEvent = i.connected.get();
      // A reader that connects before ConnectNamedPipe is called makes the call fail with
      // ERROR_PIPE_CONNECTED, so the event is set by hand.
      if (!ConnectNamedPipe(i.pipe.get(), &i.overlapped) && GetLastError() == ERROR_PIPE_CONNECTED)
        SetEvent(i.connected.get());
    }
  }
  const std::string& path() const { return path_; }
  bool Listening() const { return instances_[0].pipe && instances_[1].pipe; }
  // How many readers have opened the file so far.
  int Readers() const {
    int n = 0;
    // Each set connect event counts as one reader.
    for (const Instance& i : instances_) n += WaitForSingleObject(i.connected.get(), 0) == WAIT_OBJECT_0;
    return n;
  }
  // The share answers: every waiting read gets `text` and its end.
  void Answer(const std::string& text) {
    for (Instance& i : instances_) {
      // Only connected instances are written to.
      if (WaitForSingleObject(i.connected.get(), 0) != WAIT_OBJECT_0) continue;
      DWORD written = 0;
      OVERLAPPED o{};
      quarnel::win::KernelHandle done(CreateEventA(nullptr, TRUE, FALSE, nullptr));
      o.hEvent = done.get();
      // A pending overlapped write is waited out. FlushFileBuffers then waits until the reader has
      // taken the data, and the disconnect ends that reader's pipe.
      if (!WriteFile(i.pipe.get(), text.data(), DWORD(text.size()), &written, &o) && GetLastError() == ERROR_IO_PENDING)
        GetOverlappedResult(i.pipe.get(), &o, &written, TRUE);
      FlushFileBuffers(i.pipe.get());
      DisconnectNamedPipe(i.pipe.get());
    }
  }

 private:
  struct Instance {
    quarnel::win::FileHandle pipe;
    quarnel::win::KernelHandle connected;
    OVERLAPPED overlapped{};
  };
  std::string path_;
  Instance instances_[2];
};

// While a read of the signature file hangs, the bar goes on, no second read starts beside it,
// CloseModule does not wait for it, and the library stays until the read has returned.
TEST(PeerstatStall, AShareThatStopsAnsweringHoldsNeitherTheBarNorCloseModule) {
  // Settings are cleared here because this test uses no fixture.
  ClearSettingsModule(kModule);
  StalledFile share;
  ASSERT_TRUE(share.Listening());
  SaveSettingA(kModule, "location", share.path().c_str());
  FakeSlot slot;
  HMODULE dll = nullptr;
  {
    PluginLibrary lib("peerstat.dll");
    dll = lib.module();
    StallProbe probe;
    // The longest wait seen before the plug-in runs is the baseline passed to StallBudget.
    const DWORD calm = probe.LongestWait(500);
    HWND main = lib.StartModuleEx(slot.hwnd());
    ASSERT_NE(main, nullptr);
    // The plug-in's first tick opens the pipe, and that read then waits for data that is never
    // written.
    ASSERT_TRUE(PumpUntil([&] { return share.Readers() == 1; }, 3000)) << "the first tick reads";
    const DWORD longest = probe.LongestWait(1500);  // three more ticks
    EXPECT_LE(longest, StallBudget(calm)) << "the bar's longest wait while the share hangs";
    std::printf("[ figure ] longest gap while the share hangs: %lu ms\n", longest);
    // A second tick starting its own read would connect to the second pipe instance and raise this
    // count.
    EXPECT_EQ(share.Readers(), 1) << "one read at most in flight";
    EXPECT_EQ(TextOf(main).find("KB/s"), std::string::npos) << "nothing read, nothing shown";
    // CloseModule must return within a second and destroy the window while the read still waits.
    EXPECT_LT(lib.TimedCloseModule(), 1000u);
    EXPECT_FALSE(IsWindow(main));
  }  // the host unloads the library here
  EXPECT_EQ(GetModuleHandleA("peerstat.dll"), dll) << "the read still holds the library";
  // Answering ends the waiting read, after which the library is expected to unload.
  share.Answer(Signature("1", "2"));
  EXPECT_TRUE(PumpUntilUnloaded(L"peerstat.dll")) << "the library goes once the read has returned";
  ClearSettingsModule(kModule);
  ClearSettingsModule(kStats);
}

}  // namespace
