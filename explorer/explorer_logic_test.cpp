// The explorer's pure pieces: command line, filter masks, status texts and shortcut lookup.
#include <gtest/gtest.h>

#include "MainMenu.h"
#include "command_line.h"
#include "file_filter.h"
#include "status_text.h"

namespace tolva {
namespace {

TEST(StartArguments, OnlyAFirstSlashBOpensAnAddressAndAFirstPlainArgumentAFolder) {
  struct Row { std::vector<std::wstring> args; bool open; std::wstring address; std::wstring folder; };
  // The rows trace the rules: "/B" is lowered to "/b", a lone "/b" opens an empty address, a first
  // switch other than "/b" hides a later "/b", only the first argument becomes the folder, and an
  // empty first argument names nothing.
  const Row rows[] = {
      {{}, false, L"", L""},
      {{L"/b", L"http://x/"}, true, L"http://x/", L""},
      {{L"/B", L"about:blank"}, true, L"about:blank", L""},
      {{L"/b"}, true, L"", L""},
      {{L"/f", L"/b"}, false, L"", L""},
      {{L"x", L"/b", L"y"}, false, L"", L"x"},
      {{L"C:\\Some Folder", L"more"}, false, L"", L"C:\\Some Folder"},
      {{L""}, false, L"", L""},
  };
  for (const Row& r : rows) {
    StartRequest s = ParseStartArguments(r.args);
    EXPECT_EQ(s.open_address, r.open);
    EXPECT_EQ(s.address, r.address);
    EXPECT_EQ(s.folder, r.folder);
  }
}

TEST(FileFilter, MasksAreTrimmedAndEmptyOnesDropped) {
  EXPECT_EQ(SplitMasks(L"*.txt;*.doc"), (std::vector<std::wstring>{L"*.txt", L"*.doc"}));
  EXPECT_EQ(SplitMasks(L" *.a ; ;b* "), (std::vector<std::wstring>{L"*.a", L"b*"}));
  EXPECT_TRUE(SplitMasks(L";").empty());
  EXPECT_TRUE(SplitMasks(L"   ").empty());
  // One all-matching mask among others is enough to show everything, while no masks at all are
  // not.
  EXPECT_TRUE(ShowsEverything(SplitMasks(L"*.txt; *.*")));
  EXPECT_TRUE(ShowsEverything(SplitMasks(L"*")));
  EXPECT_FALSE(ShowsEverything(SplitMasks(L"")));
  EXPECT_FALSE(ShowsEverything(SplitMasks(L"*.txt")));
}

TEST(StatusText, CountsOrSelectionAndName) {
  EXPECT_EQ(FileViewStatus(12, 0, L""), (PanelTexts{L" 12 object(s)", L" ", L" "}));
  EXPECT_EQ(FileViewStatus(12, 2, L"alpha"), (PanelTexts{L" 2 object(s) selected", L" ", L" alpha"}));
  // A negative selection count is treated as none and gives the plain count text.
  EXPECT_EQ(FileViewStatus(0, -1, L""), (PanelTexts{L" 0 object(s)", L" ", L" "}));
  EXPECT_EQ(FirstPanelWidth(false, 1000), 400);
  EXPECT_EQ(FirstPanelWidth(true, 1001), 701);
}

TEST(MainMenuShape, ShortcutsResolveInMenuOrderAmongVisibleItems) {
  TExplorerMenus m;
  EXPECT_EQ(ShortcutText(m.miViewUpOneLevel->shortcut), L"Backspace");
  // Shortcuts are looked up by key and modifier pair, with kCtrl for Ctrl and 0 for no modifier.
  EXPECT_EQ(m.MainMenu.FindShortcut({'N', kCtrl}), m.miFileNewWindow);
  EXPECT_EQ(m.MainMenu.FindShortcut({'X', kCtrl}), m.miEditCut) << "Ctrl+X cuts; Exit only shows the key";
  EXPECT_EQ(m.MainMenu.FindShortcut({VK_F5, 0}), m.miViewRefresh);
  // Hiding or disabling the matching item leaves the shortcut unresolved instead of falling
  // through to another item.
  m.miEditCut->visible = false;
  EXPECT_EQ(m.MainMenu.FindShortcut({'X', kCtrl}), nullptr);
  m.miViewRefresh->enabled = false;
  EXPECT_EQ(m.MainMenu.FindShortcut({VK_F5, 0}), nullptr);
  // Tags as the menus are designed.
  EXPECT_EQ(m.miFileNewWindow->tag, 0);
  EXPECT_EQ(m.miFileNewTab->tag, kTagWebOnly);
  EXPECT_EQ(m.miFileDelete->tag, kTagFileOnly);
  EXPECT_EQ(m.MainMenu.FindByName(L"miCreateTif")->tag, 500);
}

}  // namespace
}  // namespace tolva
