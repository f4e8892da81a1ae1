// The bar's menu window: what its start menu holds, that a request is answered before the menu
// opens, that an item starts through the shell (into the test's recorder) and "Run..." opens
// the system's run dialog; and the real bar with the start button opening it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bar_slot.h"
#include "menu_stand_in.h"
#include "testing/debug_log.h"
#include "testing/dialog_answerer.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "testing/shell_open.h"

namespace {

using namespace quarnel::bar;
using namespace quarnel::testing;

// Appends " [off]" to disabled entries so a single comparison also checks which entries are
// enabled.
std::vector<std::wstring> Captions(const quarnel::win::MenuItem& m) {
  std::vector<std::wstring> out;
  for (const auto& i : m.items) out.push_back(i->caption + (i->enabled ? L"" : L" [off]"));
  return out;
}

// A failure, such as the folder already existing, is ignored.
void MakeFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

// Two program folders as the menu reads them: groups, shortcuts, a hidden file, an empty group.
struct ProgramsFixture {
  // everyone stays empty, so the second top-level sub-menu holds only a disabled "(Empty)".
  TempDir mine, everyone;
  ProgramsFixture() {
    MakeFolder(mine / "Games");
    WriteFile(mine / "Games\\Chess.url", "[InternetShortcut]\r\nURL=http://chess.invalid/\r\n");
    MakeFolder(mine / "Accessories");
    MakeFolder(mine / "Accessories\\Empty Group");
    WriteFile(mine / "Accessories\\Notes & Plans.url", "[InternetShortcut]\r\nURL=http://notes.invalid/\r\n");
    WriteFile(mine / "zeta.txt", "z");
    // desktop.ini and the hidden hidden.url are written only to show that the menu leaves them
    // out.
    WriteFile(mine / "desktop.ini", "[.ShellClassInfo]");
    WriteFile(mine / "hidden.url", "[InternetShortcut]\r\nURL=http://hidden.invalid/\r\n");
    SetFileAttributesA((mine / "hidden.url").c_str(), FILE_ATTRIBUTE_HIDDEN);
  }
  std::vector<TQuarnMenu::Folder> Folders() const {
    return {{L"Programs", quarnel::win::Widen(mine.path())}, {L"All Users Programs", quarnel::win::Widen(everyone.path())}};
  }
};

TEST(StartMenu, ShowsGroupsFirstThenItemsWithoutShortcutExtensions) {
  ProgramsFixture programs;
  quarnel::win::MenuTree tree;
  TQuarnMenu::AddFolder(tree.Root(), quarnel::win::Widen(programs.mine.path()));
  // Both groups come first in name order, then zeta.txt with its extension kept; desktop.ini and
  // hidden.url are absent.
  EXPECT_EQ(Captions(tree.Root()), (std::vector<std::wstring>{L"Accessories", L"Games", L"zeta.txt"}));
  const auto& accessories = *tree.Root().items[0];
  // "Notes & Plans.url" loses its extension and gets its ampersand doubled.
  EXPECT_EQ(Captions(accessories), (std::vector<std::wstring>{L"Empty Group", L"Notes && Plans"}));
  EXPECT_EQ(Captions(*accessories.items[0]), (std::vector<std::wstring>{L"(Empty) [off]"}));
  quarnel::win::MenuTree none;
  // A folder that does not exist gives one disabled "(Empty)" entry rather than nothing.
  TQuarnMenu::AddFolder(none.Root(), quarnel::win::Widen(programs.everyone / "missing"));
  EXPECT_EQ(Captions(none.Root()), (std::vector<std::wstring>{L"(Empty) [off]"}));
}

// These are globals because a thread timer callback gets no context pointer; Open fills them and
// PressKeys reads and writes them.
std::vector<WORD> g_keys;
RECT g_menu_rect{};
void CALLBACK PressKeys(HWND, UINT, UINT_PTR id, DWORD) {
  // The timer polls until a visible popup menu window exists, then stops itself, records where the
  // menu sits and posts the keys to it.
  HWND popup = FindWindowA("#32768", nullptr);
  if (!popup || !IsWindowVisible(popup)) return;
  KillTimer(nullptr, id);
  GetWindowRect(popup, &g_menu_rect);
  for (WORD k : g_keys) PostMessageA(popup, WM_KEYDOWN, k, 0);
}

class MenuWindow : public ::testing::Test {
 protected:
  // Sends the start button's request from another thread, which is let go at once; the menu
  // then opens here and `keys` are pressed in it.
  void Open(int x, int y, std::vector<WORD> keys) {
    g_keys = std::move(keys);
    g_menu_rect = RECT{};
    // A thread timer fires through whichever message loop runs on this thread, including
    // TrackPopupMenu's modal loop.
    SetTimer(nullptr, 0, 30, PressKeys);
    std::atomic<bool> answered{false};
    // The request comes from another thread, so SendMessage blocks until this thread's pump
    // delivers it; answered shows that it came back.
    std::thread sender([&] {
      SendMessageA(FindWindowA(kMenuWindowClass, nullptr), kOpenStartMenu, WPARAM(x), LPARAM(y));
      answered = true;
    });
    // The sender must return while the menu is not yet closed, which proves the request is
    // answered before the menu opens.
    EXPECT_TRUE(PumpUntil([&] { return answered.load(); }));
    sender.join();
    // Done once the popup was seen and tracking has ended, which is when ShownMenu is null again.
    EXPECT_TRUE(PumpUntil([&] { return g_menu_rect.right != 0 && !menu.ShownMenu(); }));
  }
  ProgramsFixture programs;
  // Declared after programs, so the fixture's folders exist when the menu window is built.
  TQuarnMenu menu{programs.Folders()};
};

TEST_F(MenuWindow, AnItemChosenInAGroupStartsThroughTheShellAndTheRequestIsLogged) {
  ShellOpenLog opened;
  DebugLog log;
  // Programs, its first group (Accessories), down to Games, into it, Chess.
  Open(100, 120, {VK_DOWN, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_RETURN});
  // The popup's top-left corner is the point passed in the request.
  EXPECT_EQ(g_menu_rect.left, 100);
  EXPECT_EQ(g_menu_rect.top, 120);
  EXPECT_TRUE(log.Has("QuarnBar", "Start menu at 100,120", 1));
  // Waits for one start to be recorded by the test's shell-open recorder.
  ASSERT_TRUE(opened.WaitFor(1));
  EXPECT_NE(opened.Lines()[0].find("Chess.url"), std::string::npos) << opened.Lines()[0];
}

TEST_F(MenuWindow, RunOpensTheSystemsRunDialogAndEscapeClosesTheMenuWithNothingStarted) {
  {
    // Answers the first dialog that appears by pressing Cancel.
    DialogAnswerer run({Expect().Press(IDCANCEL)});
    // From no selection, VK_UP wraps to the last item, which is "Run...".
    Open(10, 10, {VK_UP, VK_RETURN});  // the last item
    ASSERT_TRUE(run.WaitAll());
    EXPECT_NE(run.Seen(0).title.find("Run"), std::string::npos) << run.Seen(0).title;
  }
  ShellOpenLog opened;
  // The menu is left with Escape before anything is chosen, so nothing may reach the recorder.
  Open(10, 10, {VK_DOWN, VK_ESCAPE, VK_ESCAPE});
  PumpFor(200);
  EXPECT_TRUE(opened.Lines().empty());
  EXPECT_EQ(menu.ShownMenu(), nullptr);
}

// ---- the real bar ----

HWND ProcessWindow(const char* cls, DWORD pid, bool visible_only) {
  // Walks every top-level window of the class and keeps the first one owned by the process,
  // visible if asked.
  for (HWND w = FindWindowExA(nullptr, nullptr, cls, nullptr); w; w = FindWindowExA(nullptr, w, cls, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid && (!visible_only || IsWindowVisible(w))) return w;
  }
  return nullptr;
}

TEST(BarWithMenuWindow, TheStartButtonOpensTheStartMenuBelowItself) {
  if (GetFileAttributesA(BinPath("launchtree.dll").c_str()) == INVALID_FILE_ATTRIBUTES)
    GTEST_SKIP() << "launchtree.dll is not part of this build";
  TempDir dir;
  // A list file naming a single library by its full path.
  WriteFile(dir / "bar.lst", BinPath("launchtree.dll") + "\r\n");
  std::string command = BinPath("quarnbar.exe");
  command = '"' + command;  // one piece at a time keeps GCC 12's -Wrestrict quiet
  command += "\" /edge top /list \"";
  command += dir / "bar.lst";
  command += '"';
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessA may write to its command line, hence the non-const buffer from data().
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  CloseHandle(pi.hThread);
  const DWORD pid = pi.dwProcessId;
  DebugLog log;

  HWND button = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    // The path runs from the bar to its first slot, to the plug-in's window in it, to that
    // window's first child, taken as the start button.
    HWND bar = ProcessWindow(kBarClass, pid, false);
    HWND slot = bar ? FindWindowExA(bar, nullptr, kSlotClass, nullptr) : nullptr;
    HWND main = slot ? GetWindow(slot, GW_CHILD) : nullptr;
    button = main ? GetWindow(main, GW_CHILD) : nullptr;
    return button && IsWindowVisible(button);
  }, 15000));
  // The bar process creates the menu window itself.
  EXPECT_NE(ProcessWindow(kMenuWindowClass, pid, false), nullptr);
  RECT r;
  GetWindowRect(button, &r);
  // A posted press and release at client point (3,3) stand for a click.
  PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));

  HWND popup = nullptr;
  EXPECT_TRUE(PumpUntil([&] { return (popup = ProcessWindow("#32768", pid, true)) != nullptr; }, 10000));
  if (popup) {
    RECT m;
    GetWindowRect(popup, &m);
    EXPECT_EQ(m.left, r.left);
    // The menu is expected at the button's left edge, 2 pixels above its bottom edge.
    EXPECT_EQ(m.top, r.bottom - 2);
    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(PumpUntil([&] { return ProcessWindow("#32768", pid, true) == nullptr; }, 5000));
  }
  EXPECT_TRUE(PumpUntil([&] {
    // The log line must name the same point that the menu was opened at.
    return log.Has("QuarnBar", "Start menu at " + std::to_string(r.left) + "," + std::to_string(r.bottom - 2), 1);
  }));

  if (HWND bar = ProcessWindow(kBarClass, pid, false)) PostMessageA(bar, WM_CLOSE, 0, 0);
  // The bar gets 10 s to exit after WM_CLOSE; otherwise it is killed with exit code 99 so the test
  // does not leave it running.
  if (!PumpUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, 10000)) {
    ADD_FAILURE() << "the bar did not close";
    TerminateProcess(pi.hProcess, 99);
  }
  CloseHandle(pi.hProcess);
}

}  // namespace
