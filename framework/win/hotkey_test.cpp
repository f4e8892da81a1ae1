/*
 * Tests GlobalHotKey against the system's real table of hot keys. Press synthesizes keyboard input
 * with SendInput, and Free probes whether a combination is taken by trying to register it for this
 * thread itself. WM_HOTKEY arrives through this thread's message queue, so each test pumps
 * messages until the handler count is reached.
 */
#include "win/hotkey.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "testing/pump.h"

using quarnel::testing::PumpFor;
using quarnel::testing::PumpUntil;
namespace win = quarnel::win;

namespace {

// Presses the combination on the keyboard: modifiers down, key down and up, modifiers up.
void Press(std::vector<WORD> modifiers, WORD key) {
  std::vector<INPUT> in;
  auto add = [&in](WORD vk, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  for (WORD m : modifiers) add(m, false);
  add(key, false);
  add(key, true);
  // Modifiers are released in reverse order, as a person lets go of them.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) add(*it, true);
  SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

// Whether this process can take the combination itself (then frees it again).
bool Free(UINT modifiers, UINT key) {
  // A null hwnd posts any WM_HOTKEY to the thread queue; 0xB000 lies in the application id range
  // and is released at once.
  if (!RegisterHotKey(nullptr, 0xB000, modifiers, key)) return false;
  UnregisterHotKey(nullptr, 0xB000);
  return true;
}

TEST(GlobalHotKey, APressedCombinationRunsTheHandlerAndAChangeMovesTheRegistration) {
  int presses = 0;
  win::GlobalHotKey key([&] { ++presses; });
  ASSERT_TRUE(key.SetText("Ctrl + Alt + Q"));
  // Free failing proves the key, not just its return value, holds the combination.
  EXPECT_FALSE(Free(MOD_CONTROL | MOD_ALT, 'Q'));
  Press({VK_CONTROL, VK_MENU}, 'Q');
  ASSERT_TRUE(PumpUntil([&] { return presses == 1; }));

  ASSERT_TRUE(key.SetText("Ctrl + Shift + W"));
  EXPECT_TRUE(Free(MOD_CONTROL | MOD_ALT, 'Q')) << "the old combination is still held";
  // Pressing the old combination must no longer count; only the Ctrl+Shift+W press may bring the
  // count to 2.
  Press({VK_CONTROL, VK_MENU}, 'Q');
  Press({VK_CONTROL, VK_SHIFT}, 'W');
  ASSERT_TRUE(PumpUntil([&] { return presses == 2; }));
  // Gives a late stray WM_HOTKEY time to arrive before the count is checked.
  PumpFor(50);
  EXPECT_EQ(presses, 2);
}

TEST(GlobalHotKey, FreedWhenClearedAndWithTheObject) {
  {
    win::GlobalHotKey key([] {});
    ASSERT_TRUE(key.SetText("Alt + Shift + K"));
    key.Clear();
    EXPECT_FALSE(key.Active());
    EXPECT_TRUE(Free(MOD_ALT | MOD_SHIFT, 'K'));
    ASSERT_TRUE(key.SetText("Alt + Shift + K"));
  }
  // The destructor's Clear must release the combination registered inside the block.
  EXPECT_TRUE(Free(MOD_ALT | MOD_SHIFT, 'K')) << "a closed plug-in still holds its key";
}

TEST(GlobalHotKey, ACombinationHeldElsewhereStaysInactiveAndSaysSo) {
  // The test holds Ctrl+Shift+E itself, so the key's own registration fails with
  // ERROR_HOTKEY_ALREADY_REGISTERED.
  ASSERT_TRUE(RegisterHotKey(nullptr, 0xB001, MOD_CONTROL | MOD_SHIFT, 'E'));
  std::vector<std::string> log;
  int presses = 0;
  {
    win::GlobalHotKey key([&] { ++presses; }, [&](const std::string& line) { log.push_back(line); });
    EXPECT_FALSE(key.SetText("Ctrl + Shift + E"));
    EXPECT_FALSE(key.Active());
  }
  UnregisterHotKey(nullptr, 0xB001);
  // Exactly one line: the refused registration, and nothing from destruction.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("\"Ctrl + Shift + E\" is held by another program"), std::string::npos) << log[0];
}

TEST(GlobalHotKey, TextsWithoutAKeyRegisterNothing) {
  std::vector<std::string> log;
  win::GlobalHotKey key([] {}, [&](const std::string& line) { log.push_back(line); });
  // Each of these fails before RegisterHotKey, so `log` stays empty.
  for (const char* text : {"NONE", "", "Ctrl + Alt + ", "Ctrl + "}) {
    EXPECT_FALSE(key.SetText(text)) << text;
    EXPECT_FALSE(key.Active()) << text;
  }
  EXPECT_TRUE(log.empty());
}

}  // namespace
