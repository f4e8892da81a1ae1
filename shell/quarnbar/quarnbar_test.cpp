// quarnbar.exe as the user runs it (a real process with a list file), and its parts in process:
// the slot menu, the colour scheme store, the list file and the export reader.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bar_window.h"
#include "core/color_text.h"
#include "pe_exports.h"
#include "plugin_list.h"
#include "scheme_editor.h"
#include "testing/child_process.h"
#include "testing/debug_log.h"
#include "testing/handles.h"
#include "testing/keyboard.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/pump.h"
#include "testing/settings.h"

namespace {

using namespace quarnel::bar;
using quarnel::testing::BinPath;
using quarnel::testing::ChildProcess;
using quarnel::testing::DebugLog;
using quarnel::testing::PumpUntil;
using quarnel::testing::ReadFile;
using quarnel::testing::RectIn;
using quarnel::testing::TempDir;
using quarnel::testing::WriteFile;

constexpr UINT kProbeSetWidth = WM_APP + 1;

std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string ClassOf(HWND w) {
  char cls[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  return cls;
}

std::string TextOf(HWND w) {
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// The probes' settings travel to the bar through the environment it inherits.
class ProbeEnvironment {
 public:
  explicit ProbeEnvironment(const std::string& log) { Set("QUARNEL_BARPROBE_LOG", log); }
  ~ProbeEnvironment() {
    for (const auto& n : names_) SetEnvironmentVariableA(n.c_str(), nullptr);
  }
  void Set(const std::string& name, const std::string& value) {
    SetEnvironmentVariableA(name.c_str(), value.c_str());
    names_.push_back(name);
  }

 private:
  std::vector<std::string> names_;
};

// quarnbar.exe started with a list file; ended by the destructor if the test did not.
class BarProcess {
 public:
  explicit BarProcess(const std::string& list_file) : process_("quarnbar.exe", "/list \"" + list_file + "\"") {}
  ~BarProcess() {
    if (Running()) Quit();  // the process ends it by its handle if it did not quit
  }
  bool Running() const { return process_.Running(); }

  HWND window() const { return process_.WindowOfClass(kBarClass); }
  std::vector<HWND> Slots() const {
    std::vector<HWND> slots;
    if (HWND bar = window())
      for (HWND c = GetWindow(bar, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (ClassOf(c) == kSlotClass) slots.push_back(c);
    return slots;
  }
  // Waits until the bar has finished loading: its message loop answers, with `slots` slots.
  bool WaitForSlots(std::size_t slots) {
    return PumpUntil([&] {
      HWND bar = window();
      DWORD_PTR r;
      return bar && SendMessageTimeoutA(bar, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &r) && Slots().size() == slots;
    }, 10000);
  }
  std::optional<DWORD> Quit() {
    if (HWND w = window()) PostMessageA(w, WM_CLOSE, 0, 0);
    return process_.WaitForExit(10000);
  }

 private:
  ChildProcess process_;
};

// A folder with copies of the steerable probe under other names, and the list naming them.
class BarFixture : public ::testing::Test {
 protected:
  std::string Probe(const std::string& name) {
    std::string path = tmp_ / name;
    CopyFileA(BinPath("barprobe.dll").c_str(), path.c_str(), FALSE);
    return path;
  }
  std::string List(const std::vector<std::string>& entries) {
    std::string text = "; written by the test\r\n\r\n";
    for (const auto& e : entries) text += e + "\r\n";
    WriteFile(tmp_ / "bar.lst", text);
    return tmp_ / "bar.lst";
  }
  std::vector<std::string> Calls() const { return Lines(ReadFile(tmp_ / "calls.txt")); }

  TempDir tmp_;
  ProbeEnvironment env_{tmp_ / "calls.txt"};
};

TEST_F(BarFixture, LoadsThePluginsIntoSlotsInListOrderEachAsWideAsItsWindow) {
  env_.Set("QUARNEL_BARPROBE_WIDTH_GAMMA", "40");
  env_.Set("QUARNEL_BARPROBE_WIDTH_ALPHA", "70");
  env_.Set("QUARNEL_BARPROBE_WIDTH_BETA", "55");
  DebugLog log;
  BarProcess bar(List({Probe("gamma.dll"), Probe("alpha.dll"), Probe("beta.dll")}));
  ASSERT_TRUE(bar.WaitForSlots(3));

  HWND w = bar.window();
  RECT br;
  GetWindowRect(w, &br);
  EXPECT_EQ(br.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(br.bottom - br.top, kBarHeight);
  EXPECT_EQ(br.right - br.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_TRUE(GetWindowLongPtrA(w, GWL_EXSTYLE) & WS_EX_TOPMOST);

  const struct {
    const char* name;
    int plugin_width;
  } expected[] = {{"gamma.dll", 40}, {"alpha.dll", 70}, {"beta.dll", 55}};
  auto slots = bar.Slots();
  int x = kSlotGap;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(TextOf(slots[i]), expected[i].name);
    RECT r = RectIn(w, slots[i]);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, kBarEdge);
    EXPECT_EQ(r.right - r.left, kGripWidth + expected[i].plugin_width);
    EXPECT_EQ(r.bottom - r.top, kSlotHeight);
    HWND plugin = GetWindow(slots[i], GW_CHILD);
    ASSERT_NE(plugin, nullptr);
    RECT pr = RectIn(slots[i], plugin);
    EXPECT_EQ(pr.left, kGripWidth);
    EXPECT_EQ(pr.top, 0);
    x = r.right + kSlotGap;

    bool timed = false;
    for (const auto& line : log.NewLines()) {
      std::string prefix = std::string(expected[i].name) + " loaded and started in ";
      if (line.module != "QuarnBar" || line.level != 1 || line.text.rfind(prefix, 0) != 0) continue;
      std::string rest = line.text.substr(prefix.size());
      timed = rest.size() > 3 && rest.substr(rest.size() - 3) == " ms" &&
              std::all_of(rest.begin(), rest.end() - 3, [](char c) { return c >= '0' && c <= '9'; });
    }
    EXPECT_TRUE(timed) << "no load-time line";
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"gamma StartModuleEx", "alpha StartModuleEx", "beta StartModuleEx"}));
}

TEST_F(BarFixture, LaysTheSlotsOutAgainWhenAPluginReportsANewWidth) {
  BarProcess bar(List({Probe("alpha.dll"), Probe("beta.dll")}));
  ASSERT_TRUE(bar.WaitForSlots(2));
  auto slots = bar.Slots();
  HWND w = bar.window();
  HWND alpha = GetWindow(slots[0], GW_CHILD);
  for (int width : {123, 17}) {
    SCOPED_TRACE(width);
    DWORD_PTR r;
    SendMessageTimeoutA(alpha, kProbeSetWidth, WPARAM(width), 0, SMTO_ABORTIFHUNG, 5000, &r);
    EXPECT_TRUE(PumpUntil([&] {
      RECT a = RectIn(w, slots[0]), b = RectIn(w, slots[1]);
      return a.right - a.left == kGripWidth + width && b.left == a.right + kSlotGap;
    }));
  }
}

TEST_F(BarFixture, LeavesOutWhatCannotRunWithAClearErrorLineAndKeepsRunning) {
  WriteFile(tmp_ / "junk.dll", "not a library at all");
  const std::string probe = Probe("alpha.dll");
  const struct {
    std::string entry;
    std::string line;  // the start of the level-2 line it gives
  } cases[] = {
      {tmp_ / "missing.dll", "Plug-in missing.dll not found: "},
      {tmp_ / "junk.dll", "Plug-in junk.dll is not a library: "},
      {BinPath("barnoentry.dll"), "Plug-in barnoentry.dll has no StartModuleEx"},
      {BinPath("barzero.dll"), "Plug-in barzero.dll: StartModuleEx answered 0"},
      {"C:relative.dll", "Plug-in list entry \"C:relative.dll\" names no full path"},
      {probe, "Plug-in alpha.dll is already in the bar"},
  };
  std::vector<std::string> entries{probe};
  for (const auto& c : cases) entries.push_back(c.entry);
  DebugLog log;
  BarProcess bar(List(entries));
  ASSERT_TRUE(bar.WaitForSlots(1));
  EXPECT_EQ(TextOf(bar.Slots()[0]), "alpha.dll");
  EXPECT_TRUE(bar.Running());

  auto lines = log.NewLines();
  for (const auto& c : cases) {
    bool found = std::any_of(lines.begin(), lines.end(), [&](const auto& l) {
      return l.module == "QuarnBar" && l.level == 2 && l.text.rfind(c.line, 0) == 0;
    });
    EXPECT_TRUE(found) << c.line;
  }
  auto calls = Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "barnoentry loaded"), 0) << "a library that is no plug-in ran";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "barzero CloseModule"), 1) << "a failed start is not cleaned up";
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "alpha StartModuleEx"), 1);
}

TEST_F(BarFixture, ExitClosesEveryPluginAndEnds) {
  BarProcess bar(List({Probe("alpha.dll"), Probe("beta.dll")}));
  ASSERT_TRUE(bar.WaitForSlots(2));
  EXPECT_EQ(bar.Quit(), std::optional<DWORD>(0));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"alpha StartModuleEx", "beta StartModuleEx", "alpha CloseModule",
                                               "beta CloseModule"}));
}

TEST_F(BarFixture, AnEmptyBarStillAnswersWhenTheListIsMissing) {
  DebugLog log;
  BarProcess bar(tmp_ / "no-such.lst");
  ASSERT_TRUE(bar.WaitForSlots(0));
  EXPECT_TRUE(log.Has("QuarnBar", "Plug-in list " + (tmp_ / "no-such.lst") + " cannot be read", 2));
}

// The bar in this process, for what a user reaches through its menus.
class BarInProcess : public BarFixture {
 protected:
  TQuarnBar bar_;
};

std::vector<std::string> Captions(HMENU menu) {
  std::vector<std::string> out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char buf[128] = {};
    GetMenuStringA(menu, UINT(i), buf, sizeof buf, MF_BYPOSITION);
    out.push_back(buf);
  }
  return out;
}

TEST_F(BarInProcess, TheSlotMenuOffersExactlyTheExportedExtraWindowsThenRecycleAndClose) {
  std::string error;
  auto zero = PluginModule::Load(BinPath("barzero.dll"), error);
  ASSERT_TRUE(zero) << error;
  quarnel::win::PopupMenu plain;
  BuildSlotMenu(plain, *zero, nullptr, [] {});
  EXPECT_EQ(Captions(plain.handle()), (std::vector<std::string>{"Recycle", "Close"}));

  ASSERT_TRUE(bar_.AddPlugin(Probe("alpha.dll")));
  quarnel::win::PopupMenu& menu = bar_.SlotAt(0).menu();
  EXPECT_EQ(Captions(menu.handle()),
            (std::vector<std::string>{"Settings...", "Search...", "Add...", "", "Recycle", "Close"}));
  EXPECT_TRUE(menu.Click(menu.FindByCaption("Settings...")));
  EXPECT_TRUE(menu.Click(menu.FindByCaption("Add...")));
  EXPECT_TRUE(menu.Click(menu.FindByCaption("Recycle")));
  EXPECT_EQ(Calls(), (std::vector<std::string>{"alpha StartModuleEx", "alpha StartSettings", "alpha Startadd",
                                               "alpha Recycle"}));
}

TEST_F(BarInProcess, CloseInTheSlotMenuClosesAndUnloadsThatPluginOnly) {
  const std::string alpha = Probe("alpha.dll");
  ASSERT_TRUE(bar_.AddPlugin(alpha));
  ASSERT_TRUE(bar_.AddPlugin(Probe("beta.dll")));
  HWND beta_slot = bar_.SlotAt(1).hwnd();
  quarnel::win::PopupMenu& menu = bar_.SlotAt(0).menu();
  EXPECT_TRUE(menu.Click(menu.FindByCaption("Close")));
  ASSERT_TRUE(PumpUntil([&] { return bar_.SlotCount() == 1; }));
  EXPECT_EQ(bar_.SlotAt(0).hwnd(), beta_slot);
  EXPECT_EQ(RectIn(bar_.hwnd(), beta_slot).left, kSlotGap) << "not laid out again";
  EXPECT_EQ(GetModuleHandleA(alpha.c_str()), nullptr) << "not unloaded";
  EXPECT_EQ(Calls().back(), "alpha CloseModule");
}

// Each plug-in library carries its own copy of the C++ and thread runtimes. What they keep for
// the bar's thread (a duplicate of its handle and an event, the lock behind thread-locals, the
// condition behind guarded statics) must go with the library, or every Close and reload of a
// plug-in leaves kernel handles in the bar for as long as it runs.
TEST(PluginReload, AFreedLibraryLeavesNothingOfItsRuntimeBehind) {
  const std::string probe = BinPath("load_probe.dll");  // linked as the plug-ins are
  for (const char* use : {"Nothing", "ThreadRuntime", "Exception", "GuardedStatic"}) {
    auto cycle = [&] {
      HMODULE module = LoadLibraryA(probe.c_str());
      ASSERT_NE(module, nullptr) << probe;
      auto run = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(module, use)));
      ASSERT_NE(run, nullptr) << use;
      run();
      FreeLibrary(module);
      ASSERT_EQ(GetModuleHandleA(probe.c_str()), nullptr) << use << ": not unloaded";
    };
    cycle();  // the first load brings in the system libraries that stay
    const int before = quarnel::testing::OwnHandleCount();
    for (int i = 0; i < 20; ++i) cycle();
    EXPECT_EQ(quarnel::testing::OwnHandleCount(), before) << "20 loads calling " << use;
  }
}

TEST_F(BarInProcess, AShippedPluginClosedAndLoadedAgainLeavesNoHandlesBehind) {
  const std::string clock = BinPath("tickface.dll");
  if (GetFileAttributesA(clock.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "tickface.dll is not built";
  auto cycle = [&] {
    ASSERT_TRUE(bar_.AddPlugin(clock));
    quarnel::win::PopupMenu& menu = bar_.SlotAt(0).menu();
    EXPECT_TRUE(menu.Click(menu.FindByCaption("Recycle")));
    EXPECT_TRUE(menu.Click(menu.FindByCaption("Close")));
    ASSERT_TRUE(PumpUntil([&] { return bar_.SlotCount() == 0; }));
    ASSERT_EQ(GetModuleHandleA(clock.c_str()), nullptr) << "not unloaded";
  };
  cycle();
  const int before = quarnel::testing::OwnHandleCount();
  for (int i = 0; i < 10; ++i) cycle();
  EXPECT_LE(quarnel::testing::OwnHandleCount(), before + 1) << "10 cycles";
}

TEST_F(BarInProcess, ExitInTheBarMenuClosesThePluginsAndTheBar) {
  ASSERT_TRUE(bar_.AddPlugin(Probe("alpha.dll")));
  quarnel::win::PopupMenu& menu = bar_.BarMenu();
  EXPECT_EQ(Captions(menu.handle()), (std::vector<std::string>{"Colour scheme...", "", "Exit"}));
  EXPECT_TRUE(menu.Click(menu.FindByCaption("Exit")));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(bar_.hwnd()); }));
  EXPECT_EQ(Calls().back(), "alpha CloseModule");
}

TEST(BarEdge, SitsAlongTheChosenScreenEdgeAcrossTheWholeWidth) {
  const struct {
    Edge edge;
    int top;
  } cases[] = {{Edge::Bottom, GetSystemMetrics(SM_CYSCREEN) - kBarHeight}, {Edge::Top, 0}};
  for (const auto& c : cases) {
    TQuarnBar bar(c.edge);
    RECT r;
    GetWindowRect(bar.hwnd(), &r);
    EXPECT_EQ(Edges(r), (std::vector<LONG>{0, c.top, GetSystemMetrics(SM_CXSCREEN), c.top + kBarHeight}));
    EXPECT_TRUE(IsWindowVisible(bar.hwnd()));
  }
}

// The bar is on the system's list of desktop toolbars: a toolbar that comes after it and asks
// for the same edge is placed clear of it while the bar lives, and gets the edge itself once the
// bar is gone.
TEST(BarEdge, HoldsItsEdgeAsADesktopToolbarUntilItGoes) {
  const int height = GetSystemMetrics(SM_CYSCREEN), width = GetSystemMetrics(SM_CXSCREEN);
  const struct {
    Edge edge;
    UINT abe;
    std::vector<LONG> held, free;  // top and bottom of the later toolbar's place
  } cases[] = {
      {Edge::Top, ABE_TOP, {kBarHeight, 30}, {0, 30}},
      {Edge::Bottom, ABE_BOTTOM, {height - 30, height - kBarHeight}, {height - 30, height}},
  };
  for (const auto& c : cases) {
    auto bar = std::make_unique<TQuarnBar>(c.edge);
    RECT r;
    GetWindowRect(bar->hwnd(), &r);
    EXPECT_EQ(r.top, c.edge == Edge::Top ? 0 : height - kBarHeight);

    HWND other = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "other toolbar", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    data.hWnd = other;
    data.uCallbackMessage = WM_APP;
    ASSERT_TRUE(SHAppBarMessage(ABM_NEW, &data));
    data.uEdge = c.abe;
    const auto ask = [&] {
      data.rc = c.edge == Edge::Top ? RECT{0, 0, width, 30} : RECT{0, height - 30, width, height};
      SHAppBarMessage(ABM_QUERYPOS, &data);
      return std::vector<LONG>{data.rc.top, data.rc.bottom};
    };
    EXPECT_EQ(ask(), c.held);
    bar.reset();
    EXPECT_EQ(ask(), c.free);
    SHAppBarMessage(ABM_REMOVE, &data);
    DestroyWindow(other);
  }
}

bool g_heard = false;
LRESULT CALLBACK ListenerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == quarnel::kSchemeChangedMessage) g_heard = true;
  return DefWindowProcA(h, m, w, l);
}

class SchemeChange : public BarFixture {
 protected:
  void SetUp() override { quarnel::testing::ClearSettingsModule("ColorScheme"); }
  void TearDown() override { quarnel::testing::ClearSettingsModule("ColorScheme"); }
};

TEST_F(SchemeChange, StoresTheSixColoursAsLiteralsAndTellsEveryWindow) {
  BarProcess bar(List({}));
  ASSERT_TRUE(bar.WaitForSlots(0));

  // A hidden top-level window, as the skinned panels keep one to hear the broadcast.
  g_heard = false;
  WNDCLASSA wc{};
  wc.lpfnWndProc = ListenerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "SchemeListener";
  RegisterClassA(&wc);
  HWND listener = CreateWindowA("SchemeListener", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);

  const ColorScheme scheme{0x123456, 0x000080, 0xABCDEF, 0x0000FF, 0x010203, 0xFFFFFF};
  StoreColorScheme(scheme);
  const struct {
    const char* key;
    const char* literal;
  } stored[] = {{"ThrobberBack", "$00123456"}, {"ThrobberDark", "clMaroon"},   {"ThrobberLight", "$00ABCDEF"},
                {"WorkareaBack", "clRed"},     {"WorkareaDark", "$00010203"}, {"WorkareaLight", "clWhite"}};
  for (const auto& s : stored) EXPECT_EQ(quarnel::testing::RawSetting("ColorScheme", s.key), s.literal) << s.key;
  EXPECT_TRUE(PumpUntil([] { return g_heard; }));
  DestroyWindow(listener);

  // The bar heard it too and repaints its empty area in the new WorkareaBack.
  HWND w = bar.window();
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_TRUE(PumpUntil([&] {
    quarnel::testing::WindowPixels screen(GetDesktopWindow());
    return screen.At(r.right - 10, r.top + kBarHeight / 2) == 0x0000FFu &&
           screen.At(r.right - 10, r.top) == 0xFFFFFFu && screen.At(r.right - 10, r.bottom - 1) == 0x010203u;
  }));
}

TEST(PluginList, ReadsNamesInOrderSkippingBlanksAndComments) {
  EXPECT_EQ(ParseListText("; bar\r\n\r\n  alpha.dll  \r\n;beta.dll\n\"C:\\with space\\gamma.dll\"\n\tdelta.dll"),
            (std::vector<std::string>{"alpha.dll", "C:\\with space\\gamma.dll", "delta.dll"}));
  EXPECT_TRUE(ParseListText("").empty());
  EXPECT_TRUE(ParseListText("\r\n ; only a comment\r\n").empty());
}

TEST(PluginList, ResolvesRelativeNamesAgainstTheBarsFolderOnly) {
  const struct {
    const char* name;
    std::optional<std::string> path;
  } cases[] = {
      {"alpha.dll", "C:\\bar\\alpha.dll"},
      {"sub\\alpha.dll", "C:\\bar\\sub\\alpha.dll"},
      {"D:\\plugins\\alpha.dll", "D:\\plugins\\alpha.dll"},
      {"d:/plugins/alpha.dll", "d:/plugins/alpha.dll"},
      {"\\\\server\\share\\alpha.dll", "\\\\server\\share\\alpha.dll"},
      {"D:alpha.dll", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveAgainst("C:\\bar", c.name), c.path) << c.name;
}

TEST(PluginList, ReadsTheCommandLine) {
  Options o = ParseOptions({"/list", "C:\\x.lst", "-EDGE", "top"});
  EXPECT_EQ(o.list_file, std::optional<std::string>("C:\\x.lst"));
  EXPECT_EQ(o.edge, Edge::Top);
  EXPECT_TRUE(o.errors.empty());
  EXPECT_FALSE(ParseOptions({}).list_file);
  EXPECT_EQ(ParseOptions({"/list"}).errors.size(), 1u);
  EXPECT_EQ(ParseOptions({"/edge", "left"}).errors.size(), 1u);
  EXPECT_EQ(ParseOptions({"alpha.dll"}).errors.size(), 1u);
}

TEST(PluginScan, FindsOnlyLibrariesExportingStartModuleExWithoutRunningThem) {
  TempDir dir;
  ProbeEnvironment env(dir / "calls.txt");
  CopyFileA(BinPath("barprobe.dll").c_str(), (dir / "Zeta.dll").c_str(), FALSE);
  CopyFileA(BinPath("barzero.dll").c_str(), (dir / "alpha.dll").c_str(), FALSE);
  CopyFileA(BinPath("barnoentry.dll").c_str(), (dir / "noentry.dll").c_str(), FALSE);
  CopyFileA(BinPath("QuarnAPI.dll").c_str(), (dir / "QuarnAPI.dll").c_str(), FALSE);
  WriteFile(dir / "junk.dll", "MZ but nothing more");
  WriteFile(dir / "empty.dll", "");
  const std::string whole = ReadFile(BinPath("barprobe.dll"));
  WriteFile(dir / "cut.dll", whole.substr(0, whole.size() / 2));
  WriteFile(dir / "head.dll", whole.substr(0, 1024));
  CreateDirectoryA((dir / "folder.dll").c_str(), nullptr);

  DebugLog log;
  EXPECT_EQ(FindPluginsIn(dir.path()), (std::vector<std::string>{dir / "alpha.dll", dir / "Zeta.dll"}));
  EXPECT_EQ(ReadFile(dir / "calls.txt"), "") << "a library ran while its exports were read";
  for (const char* skipped : {"noentry.dll", "QuarnAPI.dll", "junk.dll", "empty.dll", "cut.dll", "head.dll"})
    EXPECT_TRUE(log.Has("QuarnBar", std::string("Skipped ") + skipped + ": not a bar plug-in (no StartModuleEx)", 1))
        << skipped;
}

TEST(PluginScan, ReadsTheExportsOfTheShippedThirtyTwoBitLibrariesToo) {
#ifdef QUARNEL_PRODUCT_BIN
  std::string bin = std::string("Z:") + QUARNEL_PRODUCT_BIN;
  std::replace(bin.begin(), bin.end(), '/', '\\');
  auto names = ExportNamesOfFile(bin + "\\barprobe.dll");
  if (!names) GTEST_SKIP() << "no 32-bit build at " << bin;
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"CloseModule", "Recycle", "StartModule", "StartModuleEx", "StartSearch",
                                              "StartSettings", "StartSettingsEx", "Startadd"}));
#else
  GTEST_SKIP() << "built without the 32-bit product build";
#endif
}

}  // namespace

namespace {

// The real clock in the real bar: embedded in its slot at its own width, recoloured by a scheme
// change announced by the bar, and closed when the bar exits.
// A plug-in's settings window inside the real bar, whose loop is no dialog loop: typed keys move
// the focus, press OK and Cancel and reach mnemonics as in any Windows dialog.
TEST_F(BarFixture, APluginsSettingsWindowAnswersTheDialogKeys) {
  if (GetFileAttributesA(BinPath("zapproc.dll").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "zapproc.dll is not part of this build";
  using quarnel::testing::PressKey;
  quarnel::testing::ClearSettingsModule("zapproc");
  BarProcess bar(List({BinPath("zapproc.dll")}));
  ASSERT_TRUE(bar.WaitForSlots(1));
  HWND main = GetWindow(bar.Slots()[0], GW_CHILD);
  ASSERT_NE(main, nullptr);
  DWORD bar_pid = 0;
  const DWORD bar_thread = GetWindowThreadProcessId(main, &bar_pid);
  HWND menu = nullptr;
  auto bar_menu_open = [&] {
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32768", nullptr); w; w = FindWindowExA(nullptr, w, "#32768", nullptr)) {
      DWORD pid = 0;
      GetWindowThreadProcessId(w, &pid);
      if (pid == bar_pid && IsWindowVisible(w)) return (menu = w) != nullptr;
    }
    return false;
  };
  HWND settings = nullptr;
  // The plug-in's own menu, opened as a right click opens it; its "&Settings" item by its key.
  auto open_settings = [&] {
    RECT r;
    GetWindowRect(main, &r);
    PostMessageA(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main), MAKELPARAM(r.left + 2, r.top + 2));
    if (!PumpUntil(bar_menu_open)) {
      ADD_FAILURE() << "the plug-in's menu did not open";
      return false;
    }
    // A pop-up menu never holds the keyboard focus of the X server; its loop takes the key
    // from its thread's queue.
    PostMessageA(menu, WM_KEYDOWN, 'S', 0x001F0001);
    PostMessageA(menu, WM_KEYUP, 'S', 0xC01F0001);
    const bool shown = PumpUntil([&] {
      settings = FindWindowA("TZapprocSettingsWnd", nullptr);
      return settings && IsWindowVisible(settings) && GetForegroundWindow() == settings;
    });
    if (!shown)
      ADD_FAILURE() << "settings " << settings << " visible " << (settings && IsWindowVisible(settings))
                    << " foreground " << GetForegroundWindow() << " menu " << bar_menu_open();
    return shown;
  };
  auto focused = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(bar_thread, &info) && info.hwndFocus ? GetDlgCtrlID(info.hwndFocus) : -1;
  };
  auto type = [&](WORD key, std::initializer_list<WORD> mods, const std::function<bool()>& done) {
    PressKey(key, mods);
    return PumpUntil(done, 3000);
  };
  constexpr int kDropDown = 10, kWidth = 15, kCustomIcon = 16;  // the window's control ids
  ASSERT_TRUE(open_settings());
  EXPECT_TRUE(PumpUntil([&] { return focused() == kDropDown; })) << "the first control has the focus";
  // The icon's edit box and browse button are disabled: Tab passes them by.
  for (int expected : {kWidth, kCustomIcon, IDOK, IDCANCEL, kDropDown})
    EXPECT_TRUE(type(VK_TAB, {}, [&] { return focused() == expected; })) << "Tab to " << expected << ", at " << focused();
  // An arrow moves to the radio button beside and picks it; Enter presses OK, which stores it.
  EXPECT_TRUE(type(VK_RIGHT, {}, [&] { return focused() == kDropDown + 1; }));
  EXPECT_TRUE(type(VK_RETURN, {}, [&] { return !IsWindowVisible(settings); }));
  const std::string stored = quarnel::testing::RawSetting("zapproc", "usedropdown");
  EXPECT_FALSE(stored.empty());
  // Escape and Alt+C (the "&Cancel" button) leave without storing.
  for (std::initializer_list<WORD> cancel : {std::initializer_list<WORD>{VK_ESCAPE}, {VK_MENU, 'C'}}) {
    ASSERT_TRUE(open_settings());
    const int before = focused();  // one of the two radio buttons: the arrow picks the other
    EXPECT_TRUE(type(VK_LEFT, {}, [&] { return focused() != before; }));
    const WORD key = *(cancel.end() - 1);
    if (cancel.size() == 2)
      PressKey(key, {VK_MENU});
    else
      PressKey(key);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(settings); })) << "key " << key;
    EXPECT_EQ(quarnel::testing::RawSetting("zapproc", "usedropdown"), stored);
  }
  EXPECT_TRUE(bar.Quit().has_value());
}

// The real bar with a plug-in's box open (the eMule statistics ask for their file on a first
// start), closed from inside that box's loop: by the bar's exit, or by the slot's Close. The box
// ends, the plug-in is closed, and its library goes only once the call that opened the box has
// returned, so nothing runs in unloaded code.
TEST_F(BarFixture, ClosingThePluginOrTheBarWhileAPluginsBoxIsOpenEndsTheBoxAndNothingFaults) {
  if (GetFileAttributesA(BinPath("peerstat.dll").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "peerstat.dll is not part of this build";
  for (const bool by_slot_menu : {false, true}) {
    SCOPED_TRACE(by_slot_menu ? "the slot's Close" : "the bar's exit");
    quarnel::testing::ClearSettingsModule("peerstat");  // no file known: the first start asks
    DebugLog log;
    BarProcess bar(List({BinPath("peerstat.dll")}));
    ASSERT_TRUE(bar.WaitForSlots(1));
    DWORD bar_pid = 0;
    GetWindowThreadProcessId(bar.window(), &bar_pid);
    auto shown = [&](const char* cls, const char* title) {
      for (HWND w = FindWindowExA(nullptr, nullptr, cls, title); w; w = FindWindowExA(nullptr, w, cls, title)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == bar_pid && IsWindowVisible(w)) return w;
      }
      return HWND(nullptr);
    };
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = shown("#32770", "peerstat")) != nullptr; }, 10000)) << "no box";

    if (by_slot_menu) {
      // A right click on the grip; "Close" is the menu's last item.
      PostMessageA(bar.Slots()[0], WM_CONTEXTMENU, 0, MAKELPARAM(2, GetSystemMetrics(SM_CYSCREEN) - 10));
      HWND menu = nullptr;
      ASSERT_TRUE(PumpUntil([&] { return (menu = shown("#32768", nullptr)) != nullptr; })) << "no slot menu";
      for (WPARAM key : {WPARAM(VK_UP), WPARAM(VK_RETURN)}) {
        PostMessageA(menu, WM_KEYDOWN, key, 1);
        PostMessageA(menu, WM_KEYUP, key, 0xC0000001);
      }
      EXPECT_TRUE(PumpUntil([&] { return bar.Slots().empty() && !IsWindow(box); }, 10000));
      EXPECT_TRUE(PumpUntil([&] {
        return log.Has("QuarnBar", "peerstat.dll unloaded now that the call it was closed in has returned", 1);
      }));
      EXPECT_TRUE(bar.Running());
    }
    EXPECT_EQ(bar.Quit(), std::optional<DWORD>(0));
    EXPECT_TRUE(log.Has("Ostrix", "Plugin closed", 1));
    for (const auto& line : log.NewLines())
      EXPECT_FALSE(line.module == "QuarnBar" && line.level == 2) << line.text;
    EXPECT_EQ(shown("#32770", nullptr), nullptr) << "a box outlived the bar";
  }
}

TEST_F(BarFixture, RunsTheClockPluginAndClosesItOnExit) {
  if (GetFileAttributesA(BinPath("tickface.dll").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "tickface.dll is not part of this build";
  quarnel::testing::ClearSettingsModule("ColorScheme");
  DebugLog log;
  BarProcess bar(List({BinPath("tickface.dll"), Probe("alpha.dll")}));
  ASSERT_TRUE(bar.WaitForSlots(2));
  auto slots = bar.Slots();
  HWND clock = GetWindow(slots[0], GW_CHILD);
  ASSERT_NE(clock, nullptr);
  RECT r = RectIn(bar.window(), slots[0]);
  EXPECT_EQ(r.right - r.left, kGripWidth + 104);
  EXPECT_EQ(RectIn(bar.window(), slots[1]).left, r.right + kSlotGap);
  EXPECT_TRUE(PumpUntil([&] { return !TextOf(clock).empty(); })) << "the clock ticks inside the bar";

  ASSERT_TRUE(bar.Quit().has_value());
  EXPECT_TRUE(log.Has("Plugin", "Window created.", 1));
  EXPECT_TRUE(log.Has("Plugin", "Plugin closed", 1));
  EXPECT_TRUE(log.Has("QuarnBar", "tickface.dll loaded and started in ", 1));
}

}  // namespace

namespace {

// Plug-ins that fault (in an entry point or in their window's own handling) or break the
// contract, all in one real bar beside the real clock: each one that misbehaves is taken out with
// a line naming what it did, the clock keeps ticking, and the bar still closes cleanly.
TEST_F(BarFixture, MisbehavingPluginsAreTakenOutWhileTheClockBesideThemRunsOnAndTheBarClosesCleanly) {
  if (GetFileAttributesA(BinPath("tickface.dll").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "tickface.dll is not part of this build";
  const struct {
    const char* name;  // barhostile.dll behaves as it is named
    const char* line;  // the start of the bar's level-2 line
    bool runs;         // it starts well and faults only when closed
  } cases[] = {
#if defined(__i386__)
      // A 32-bit GCC runtime ends an exception nobody catches in abort(), which the guard stops.
      {"throws.dll", "Plug-in throws.dll faulted in StartModuleEx (exception 0xE0514241 (abort)", false},
#else
      {"throws.dll", "Plug-in throws.dll faulted in StartModuleEx (exception 0x20474343", false},
#endif
      {"nullstart.dll", "Plug-in nullstart.dll faulted in StartModuleEx (exception 0xC0000005", false},
      {"nullclose.dll", "Plug-in nullclose.dll faulted in CloseModule (exception 0xC0000005", true},
      {"otherthread.dll", "Plug-in otherthread.dll returned a window from StartModuleEx that is not a child", false},
      {"slot.dll", "Plug-in slot.dll returned a window from StartModuleEx that is not a child", false},
      {"nulltimer.dll", "Plug-in nulltimer.dll faulted in a message 0x0113 to its window (exception 0xC0000005",
       false},
  };
  std::vector<std::string> entries;
  std::size_t slots_left = 1;  // the clock
  for (const auto& c : cases) {
    entries.push_back(tmp_ / c.name);
    ASSERT_TRUE(CopyFileA(BinPath("barhostile.dll").c_str(), entries.back().c_str(), FALSE));
    slots_left += c.runs;
  }
  entries.push_back(BinPath("tickface.dll"));
  DebugLog log;
  BarProcess bar(List(entries));
  HWND clock = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    auto slots = bar.Slots();
    auto at = std::find_if(slots.begin(), slots.end(), [](HWND s) { return TextOf(s) == "tickface.dll"; });
    clock = slots.size() == slots_left && at != slots.end() ? GetWindow(*at, GW_CHILD) : nullptr;
    return clock && !TextOf(clock).empty();
  }, 10000)) << "the clock does not run beside them";
  for (const auto& c : cases) {
    if (!c.runs) {
      EXPECT_TRUE(log.Has("QuarnBar", c.line, 2)) << c.name;
    }
  }
  const std::string shown = TextOf(clock);
  EXPECT_TRUE(PumpUntil([&] { return TextOf(clock) != shown; }, 5000)) << "the clock stopped";

  EXPECT_EQ(bar.Quit(), std::optional<DWORD>(0));
  for (const auto& c : cases) EXPECT_TRUE(log.Has("QuarnBar", c.line, 2)) << c.name;
  EXPECT_TRUE(log.Has("Plugin", "Plugin closed", 1)) << "the clock was not closed";
}

// The slot menu's calls into a plug-in are guarded too: a fault there takes that plug-in out only.
TEST_F(BarInProcess, APluginThatFaultsInRecycleOrItsSettingsIsTakenOutAndTheOthersStay) {
  ASSERT_TRUE(bar_.AddPlugin(Probe("alpha.dll")));
  HWND alpha_slot = bar_.SlotAt(0).hwnd();
  const struct {
    const char* name;
    const char* item;
    const char* line;
  } cases[] = {
      {"recycle.dll", "Recycle", "Plug-in recycle.dll faulted in Recycle (exception 0xC0000005"},
      {"settings.dll", "Settings...", "Plug-in settings.dll faulted in StartSettings (exception 0xC0000005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string hostile = tmp_ / c.name;
    ASSERT_TRUE(CopyFileA(BinPath("barhostile.dll").c_str(), hostile.c_str(), FALSE));
    DebugLog log;
    ASSERT_TRUE(bar_.AddPlugin(hostile));
    ASSERT_EQ(bar_.SlotCount(), 2u);
    HWND window = bar_.SlotAt(1).plugin_window();
    quarnel::win::PopupMenu& menu = bar_.SlotAt(1).menu();
    EXPECT_TRUE(menu.Click(menu.FindByCaption(c.item)));
    EXPECT_TRUE(PumpUntil([&] { return bar_.SlotCount() == 1; }));
    EXPECT_EQ(bar_.SlotAt(0).hwnd(), alpha_slot);
    EXPECT_FALSE(IsWindow(window)) << "its window outlived it";
    EXPECT_TRUE(log.Has("QuarnBar", c.line, 2));
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{"alpha StartModuleEx"}));
}

// The bar cannot go on while a plug-in holds its thread, but the log says who holds it.
TEST_F(BarInProcess, APluginThatHoldsTheBarInStartModuleExIsNamedInTheLog) {
  const int saved = PluginModule::slow_call_ms;
  PluginModule::slow_call_ms = 1000;
  const std::string slow = tmp_ / "slow.dll";
  ASSERT_TRUE(CopyFileA(BinPath("barhostile.dll").c_str(), slow.c_str(), FALSE));
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, "QuarnelBarHostileGo");
  DebugLog log;
  const std::string waiting = "Plug-in call slow.dll StartModuleEx has not returned after 1 s; the bar waits for it";
  bool seen = false;
  std::thread release([&] {
    seen = PumpUntil([&] { return log.Has("QuarnBar", waiting, 2); }, 15000);
    SetEvent(go);
  });
  EXPECT_TRUE(bar_.AddPlugin(slow));
  release.join();
  CloseHandle(go);
  PluginModule::slow_call_ms = saved;
  EXPECT_TRUE(seen);
  EXPECT_TRUE(log.Has("QuarnBar", "Plug-in call slow.dll StartModuleEx has returned", 2));
}

}  // namespace
