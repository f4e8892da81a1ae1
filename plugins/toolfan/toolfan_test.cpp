// The add-on menu through its real DLL in a real slot, with a real "Addons" folder beside the
// running program and real programs started from the menu.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "addon_list.h"
#include "core/handles.h"
#include "plugin/quarnapi.h"
#include "testing/debug_log.h"
#include "testing/fake_slot.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/settings.h"

#ifdef TOOLFAN_TEST_IN_BAR
#include "bar_window.h"
#endif

namespace {

using namespace quarnel::testing;
namespace fs = std::filesystem;

// The captions keep an "&" as it is, and a name with no dot stays whole.
TEST(AddonCaption, ExtensionRemovedOnceIgnoringCase) {
  const struct {
    const char *file, *caption;
  } cases[] = {
      {"Tool.EXE", "Tool"},
      {"tool.exe", "tool"},
      {"my.exe.tool.exe", "my.tool.exe"},  // the first occurrence goes, not the last
      {"MY.Exe.tool.EXE", "MY.tool.EXE"},
      {"setup.exe.exe", "setup.exe"},
      {"A&B.exe", "A&B"},
      {".exe", ""},
      {"noextension", "noextension"},
  };
  for (const auto& c : cases) EXPECT_EQ(toolfan::AddonCaption(c.file), c.caption) << c.file;
}

// Everything after the last separator is dropped, including when the program sits at a drive's
// root.
TEST(AddonCaption, FolderBesideTheHostProgram) {
  EXPECT_EQ(toolfan::AddonFolder("C:\\Shell\\quarnbar.exe"), "C:\\Shell\\Addons\\");
  EXPECT_EQ(toolfan::AddonFolder("C:\\quarnbar.exe"), "C:\\Addons\\");
}

// One item as read back from the open menu on the reader thread.
struct MenuItem {
  std::string caption;
  bool has_picture = false;  // drawn by the plug-in from its image list
  // Stays 0 until ReadItems has looked at a painted menu; 40 is the threshold that both ReadItems
  // and the tests use.
  int picture_pixels = 0;    // pixels in the picture's place that differ from the menu
};

struct MenuSeen {
  // Stays false when no visible menu window appeared before the press returned.
  bool shown = false;
  std::vector<MenuItem> items;
  // Compared as a set because the tests never depend on the order of the folder listing.
  std::set<std::string> Captions() const {
    std::set<std::string> s;
    for (const auto& i : items) s.insert(i.caption);
    return s;
  }
};

// The colour the tests expect to see painted from the WorkareaBack value saved in SetUp.
constexpr COLORREF kBack = RGB(0, 0, 128);

class AddonMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The ColorScheme module is cleared first, so WorkareaBack is the only scheme value the
    // plug-in can read.
    ClearSettingsModule("ColorScheme");
    SaveSettingA("ColorScheme", "WorkareaBack", "$00800000");
    RemoveAddons();
  }
  void TearDown() override {
    menu.CloseModule();
    ClearSettingsModule("ColorScheme");
    RemoveAddons();
  }

  // The running test binary is the host program here, so this is the folder AddonFolder computes
  // for it.
  std::string Addons() const { return BinDir() + "\\Addons"; }
  void AddProgram(const std::string& name) {
    fs::create_directories(Addons());
    // Each copy is the marker program under a new name, so every copy leaves its own "<name>.ran"
    // next to itself.
    fs::copy_file(BinPath("toolfan_marker.exe"), Addons() + "\\" + name, fs::copy_options::overwrite_existing);
  }
  // A started program may still hold its file for a moment after leaving its marker.
  void RemoveAddons() {
    // Removal errors go into ec and are retried for up to 10000 ms, because a program that has
    // just run may still hold its file.
    EXPECT_TRUE(PumpUntil(
        [&] {
          std::error_code ec;
          fs::remove_all(Addons(), ec);
          return !fs::exists(Addons());
        },
        10000));
  }

  HWND Start() {
    HWND w = menu.StartModuleEx(slot.hwnd());
    EXPECT_NE(w, nullptr);
    // The tool bar is taken as the form's first tool-bar child; OpenMenu clicks its button.
    toolbar = FindWindowExA(w, nullptr, TOOLBARCLASSNAMEA, nullptr);
    EXPECT_NE(toolbar, nullptr);
    return w;
  }

  // Presses the tool button as a user would and, from a second thread, reads the menu that
  // opens, then does `act` with it (choose an item, or close it). The press returns once the
  // menu is closed again.
  MenuSeen OpenMenu(const std::function<void(HWND, HMENU)>& act) {
    MenuSeen seen;
    // Manual-reset and unsignalled; it is set once the press returns, so the reader stops polling
    // even when no menu ever appeared.
    const quarnel::win::KernelHandle closed(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    const DWORD ui_thread = GetCurrentThreadId();
    std::thread reader([&] {
      HWND popup = nullptr;
      while (!popup && WaitForSingleObject(closed.get(), 10) == WAIT_TIMEOUT) popup = FindMenuWindow(ui_thread);
      if (!popup) return;
      seen.shown = true;
      // MN_GETHMENU asks the menu window for the HMENU it shows, so items can be read and chosen
      // by position.
      HMENU handle = HMENU(SendMessageA(popup, MN_GETHMENU, 0, 0));
      ReadItems(popup, handle, seen);
      act(popup, handle);
    });
    RECT r{};
    // The button is assumed to have command id 1; the click goes to the centre of its rectangle.
    SendMessageA(toolbar, TB_GETRECT, 1, reinterpret_cast<LPARAM>(&r));
    // Sent rather than posted, so the tool bar handles the press on this thread and the call only
    // returns after the menu's own loop has ended.
    SendMessageA(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    // Releases the reader if the press returned without any menu being found.
    SetEvent(closed.get());
    reader.join();
    return seen;
  }

  // Escape posted to the menu window closes it, which lets the blocked press return.
  static void Close(HWND popup, HMENU) { PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0); }
  static std::function<void(HWND, HMENU)> Choose(const std::string& caption) {
    return [caption](HWND popup, HMENU handle) {
      int index = -1;
      // If two items share a caption, the last one wins.
      for (int i = 0; i < GetMenuItemCount(handle); ++i) {
        char buf[MAX_PATH] = "";
        GetMenuStringA(handle, UINT(i), buf, sizeof buf, MF_BYPOSITION);
        if (caption == buf) index = i;
      }
      // An unknown caption just closes the menu, so the press still returns and the test fails on
      // its own checks.
      if (index < 0) return Close(popup, handle);
      // With nothing highlighted, the first Down selects item 0, so index + 1 presses land on the
      // item; for index 1 that is two presses, then Return.
      for (int i = 0; i <= index; ++i) PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
      PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
    };
  }

  static BOOL CALLBACK IsMenuWindow(HWND w, LPARAM out) {
    char cls[16] = "";
    GetClassNameA(w, cls, sizeof cls);
    // The system's menu window class; returning FALSE stops the enumeration at the first visible
    // match.
    if (std::string(cls) == "#32768" && IsWindowVisible(w)) {
      *reinterpret_cast<HWND*>(out) = w;
      return FALSE;
    }
    return TRUE;
  }
  static HWND FindMenuWindow(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(thread, &IsMenuWindow, reinterpret_cast<LPARAM>(&found));
    return found;
  }

  static void ReadItems(HWND popup, HMENU handle, MenuSeen& seen) {
    const int count = GetMenuItemCount(handle);
    for (int i = 0; i < count; ++i) {
      MenuItem item;
      char buf[MAX_PATH] = "";
      GetMenuStringA(handle, UINT(i), buf, sizeof buf, MF_BYPOSITION);
      item.caption = buf;
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_BITMAP;
      GetMenuItemInfoA(handle, UINT(i), TRUE, &info);
      // HBMMENU_CALLBACK means the owner draws the item's picture through the measure and draw
      // messages, not from a bitmap held by the menu.
      item.has_picture = info.hbmpItem == HBMMENU_CALLBACK;
      seen.items.push_back(item);
    }
    // The pictures: the left part of each item differs from the menu's own colour once painted.
    for (int attempt = 0; attempt < 100 && count > 0; ++attempt) {
      WindowPixels px(popup);
      bool all = true;
      for (int i = 0; i < count; ++i) {
        RECT r{};
        // A null window gives screen coordinates, which are then mapped into the menu window for
        // WindowPixels.
        GetMenuItemRect(nullptr, handle, UINT(i), &r);
        MapWindowPoints(nullptr, popup, reinterpret_cast<POINT*>(&r), 2);
        // The reference colour is sampled 3 px inside the right edge at mid-height, where no
        // picture is drawn.
        const COLORREF menu_colour = px.At(r.right - 3, (r.top + r.bottom) / 2);
        int differing = 0;
        for (int y = r.top; y < r.bottom; ++y)
          for (int x = r.left; x < r.left + 24 && x < r.right; ++x) differing += px.At(x, y) != menu_colour;
        seen.items[std::size_t(i)].picture_pixels = differing;
        all = all && differing > 40;
      }
      if (all) break;
      Sleep(20);  // the menu is painting on the other thread; look again
    }
  }

  PluginLibrary menu{"toolfan.dll"};
  FakeSlot slot;
  HWND toolbar = nullptr;
};

TEST_F(AddonMenu, ReducedContractKeepsTheFirstParentAndLogsNothing) {
  // The reduced contract exports Recycle but not StartModule or StartSettings.
  EXPECT_FALSE(menu.Exports("StartModule"));
  EXPECT_FALSE(menu.Exports("StartSettings"));
  EXPECT_TRUE(menu.Exports("Recycle"));

  DebugLog log;
  HWND w = Start();
  EXPECT_EQ(GetParent(w), slot.hwnd());
  EXPECT_TRUE(IsWindowVisible(w));
  RECT r;
  GetWindowRect(w, &r);
  MapWindowPoints(nullptr, slot.hwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  // A 25 by 29 window at the slot's origin, with the tool bar inset 1 px left and 3 px down.
  EXPECT_EQ(r.right - r.left, 25);
  EXPECT_EQ(r.bottom - r.top, 29);
  RECT bar;
  GetWindowRect(toolbar, &bar);
  MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&bar), 2);
  EXPECT_EQ(bar.left, 1);
  EXPECT_EQ(bar.top, 3);

  FakeSlot second(0, 100);
  ShowWindow(w, SW_HIDE);
  // A second start returns the same window; it keeps its parent and is only shown again.
  EXPECT_EQ(menu.StartModuleEx(second.hwnd()), w);
  EXPECT_EQ(GetParent(w), slot.hwnd()) << "the add-on menu keeps its first parent";
  EXPECT_TRUE(IsWindowVisible(w)) << "but is shown again";

  PumpFor(50);
  EXPECT_EQ(WindowPixels(w).At(0, 0), kBack);
  EXPECT_EQ(WindowPixels(toolbar).At(0, 0), kBack) << "the tool bar shows the form's colour";
  // After Recycle re-reads the scheme, the named colour is expected to paint as RGB(0, 128, 0),
  // even at the window's far corner (24, 28).
  SaveSettingA("ColorScheme", "WorkareaBack", "clGreen");
  menu.Recycle();
  PumpFor(50);
  EXPECT_EQ(WindowPixels(w).At(24, 28), RGB(0, 128, 0));
  EXPECT_EQ(WindowPixels(toolbar).At(0, 0), RGB(0, 128, 0));

  menu.CloseModule();
  EXPECT_FALSE(IsWindow(w));
  // Checked after CloseModule, so closing must stay silent too.
  EXPECT_TRUE(log.NewLines().empty()) << "the add-on menu sends no debug lines";
}

TEST_F(AddonMenu, MissingOrEmptyAddonsFolderGivesAnEmptyMenu) {
  Start();
  MenuSeen missing = OpenMenu(Close);
  EXPECT_TRUE(missing.items.empty());
  // The first opening has no folder at all; the second has an empty one.
  fs::create_directories(Addons());
  MenuSeen empty = OpenMenu(Close);
  EXPECT_TRUE(empty.items.empty());
}

TEST_F(AddonMenu, ListsEveryProgramWithItsIconAndCaption) {
  AddProgram("Tool.EXE");
  AddProgram("my.exe.tool.exe");
  // A text file in the folder must not become an item.
  WriteFile(Addons() + "\\readme.txt", "not a program");
  Start();
  MenuSeen seen = OpenMenu(Close);
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.Captions(), (std::set<std::string>{"Tool", "my.tool.exe"}));
  for (const auto& item : seen.items) {
    EXPECT_TRUE(item.has_picture) << item.caption;
    EXPECT_GT(item.picture_pixels, 40) << item.caption << ": its icon is drawn";
  }
}

TEST_F(AddonMenu, RebuiltOnEveryOpening) {
  AddProgram("First.exe");
  Start();
  EXPECT_EQ(OpenMenu(Close).Captions(), (std::set<std::string>{"First"}));
  AddProgram("Second.exe");
  // Each opening reads the folder again, so both an added and a removed program show at once.
  EXPECT_EQ(OpenMenu(Close).Captions(), (std::set<std::string>{"First", "Second"}));
  fs::remove(Addons() + "\\First.exe");
  EXPECT_EQ(OpenMenu(Close).Captions(), (std::set<std::string>{"Second"}));
}

TEST_F(AddonMenu, ChoosingAnEntryRunsThatProgram) {
  AddProgram("Alpha.exe");
  AddProgram("Marker.exe");
  Start();
  OpenMenu(Choose("Marker"));
  // The chosen program runs on its own; its marker appears later, so the test waits up to 10
  // seconds.
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(Addons() + "\\Marker.ran"); }, 10000));
  EXPECT_EQ(ReadFile(Addons() + "\\Marker.ran"), Addons() + "\\Marker.exe");
  EXPECT_FALSE(fs::exists(Addons() + "\\Alpha.ran"));

  // A name with a space runs that program, not a shorter name beside it.
  AddProgram("Marker Tool.exe");
  // The old marker is removed, so finding it later could only mean the wrong program ran.
  fs::remove(Addons() + "\\Marker.ran");
  OpenMenu(Choose("Marker Tool"));
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(Addons() + "\\Marker Tool.ran"); }, 10000));
  EXPECT_FALSE(fs::exists(Addons() + "\\Marker.ran"));
}

#ifdef TOOLFAN_TEST_IN_BAR
// Only built when the real bar is available; it checks the plug-in's width and a program run
// through the bar's own slot.
TEST_F(AddonMenu, RunsInTheBar) {
  AddProgram("Marker.exe");
  quarnel::bar::TQuarnBar bar;
  ASSERT_TRUE(bar.AddPlugin(BinPath("toolfan.dll")));
  HWND w = bar.SlotAt(0).plugin_window();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetParent(w), bar.SlotAt(0).hwnd());
  EXPECT_EQ(bar.SlotAt(0).PluginWidth(), 25);
  toolbar = FindWindowExA(w, nullptr, TOOLBARCLASSNAMEA, nullptr);
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(OpenMenu(Choose("Marker")).Captions(), (std::set<std::string>{"Marker"}));
  EXPECT_TRUE(PumpUntil([&] { return fs::exists(Addons() + "\\Marker.ran"); }, 10000));
  bar.CloseAll();
  EXPECT_FALSE(IsWindow(w));
}
#endif

}  // namespace
