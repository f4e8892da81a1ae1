// The main window's stored choices, the options dialog, the Favorites menu and the web side panel,
// driven in the test's own process over real folders and the scripted engine.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <map>

#include "core/handles.h"
#include "explorer_fixture.h"
#include "settings/Favorites.h"
#include "settings/WebPanels.h"
#include "settings/fmIOptions.h"
#include "testing/dialog_answerer.h"
#include "testing/pump.h"
#include "web/WebView.h"
#include "web/test_engine.h"

namespace tolva::test {
namespace {

using quarnel::testing::Expect;
using quarnel::testing::PumpUntil;

// Reads at most 1023 characters of the window's text; a longer text is cut and a failed read
// leaves the result empty.
std::wstring Text(HWND h) {
  wchar_t text[1024] = L"";
  GetWindowTextW(h, text, 1024);
  return text;
}

// Writes the URL key of the InternetShortcut section, the form a .url file keeps its target in,
// creating the file if it is absent.
void WriteUrl(const std::wstring& file, const std::wstring& url) {
  WritePrivateProfileStringW(L"InternetShortcut", L"URL", url.c_str(), file.c_str());
}

// The current user's Favorites folder; the result stays empty if the lookup fails.
std::wstring UserFavorites() {
  wchar_t path[MAX_PATH] = L"";
  SHGetFolderPathW(nullptr, CSIDL_FAVORITES, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// Captions of the built part of the Favorites menu (after its fixed entries and separator).
std::vector<std::wstring> BuiltPart(const TMenuItem& favorites) {
  std::vector<std::wstring> out;
  // Starts at index 3 because items 0 to 2 are Add, Organize and the separator, as the first test
  // checks.
  for (std::size_t i = 3; i < favorites.items.size(); ++i) out.push_back(favorites.items[i]->caption);
  return out;
}

std::vector<std::wstring> Captions(const TMenuItem& menu) {
  std::vector<std::wstring> out;
  for (const auto& item : menu.items) out.push_back(item->caption);
  return out;
}

// Returns the first direct child whose caption matches exactly, or null; sub-menus are not
// searched.
TMenuItem* Entry(const TMenuItem& menu, const std::wstring& caption) {
  for (const auto& item : menu.items)
    if (item->caption == caption) return item.get();
  return nullptr;
}

// The cast relies on the form having been made with the test engine's factory.
web::TTestEngine& ActiveEngine(TfmMain& f) { return static_cast<web::TTestEngine&>(*f.Web().ActiveEngine()); }

// A history store of the test's own.
class TFakeHistory : public THistorySource {
 public:
  explicit TFakeHistory(std::vector<std::wstring> entries) : entries_(std::move(entries)) {}
  // Ignores its first argument and hands every stored entry to the callback in the order given, so
  // any sorting or filtering the tests see is done by the panel.
  bool Enumerate(const std::wstring&, const std::function<void(const std::wstring&)>& each) override {
    for (const auto& e : entries_) each(e);
    return true;
  }
  // Records each address the panel adds; a test checks that it stays empty.
  bool Add(const std::wstring& address) override {
    added.push_back(address);
    return true;
  }
  std::vector<std::wstring> added;

 private:
  std::vector<std::wstring> entries_;
};

// The main window with its private favorites in a folder of the test's own.
class SettingsWindowTest : public ExplorerTest {
 protected:
  // Points the favorites at temp\program\favorites, making the parent first because
  // CreateDirectoryW makes only one level.
  void SetUp() override {
    ExplorerTest::SetUp();
    private_ = Widen(temp_.path()) + L"\\program\\favorites";
    CreateDirectoryW((Widen(temp_.path()) + L"\\program").c_str(), nullptr);
    CreateDirectoryW(private_.c_str(), nullptr);
    form_->Favorites->SetPrivateFolder(private_);
  }
  void TearDown() override {
    // Shortcuts written into the real user Favorites folder lie outside the temporary tree, so
    // they are removed here.
    for (const std::wstring& file : web_favorites_) DeleteFileW(file.c_str());
    ExplorerTest::TearDown();
  }
  // A shortcut in the user's Favorites folder, removed after the test.
  void WebFavorite(const std::wstring& name, const std::wstring& url) {
    const std::wstring file = UserFavorites() + L"\\" + name + L".url";
    WriteUrl(file, url);
    web_favorites_.push_back(file);
  }
  TMenuItem& Favorites() {
    // The menu is built on demand; EnsureBuilt makes its items exist before the test reads them.
    form_->Favorites->EnsureBuilt();
    return *form_->menus.miFavorites;
  }
  void SwitchView() {
    // Clicks the web browser view item; the tests call it once to enter the web view.
    form_->menus.miViewWebBrowser->Click();
    Settle();
  }
  // The cast assumes the form's store is a TRunSettings, whose Values() exposes what was saved.
  TRunSettings& Store() { return static_cast<TRunSettings&>(form_->Settings()); }

  std::wstring private_;
  std::vector<std::wstring> web_favorites_;
};

TEST_F(SettingsWindowTest, MenuListsSortedSubFoldersBeforeSortedShortcutsAtEveryLevel) {
  // .hidden and its shortcut check that dot-named entries stay out of the menu, and B\deeper gives
  // a nested empty folder.
  for (const wchar_t* folder : {L"\\B", L"\\a", L"\\.hidden", L"\\B\\deeper"}) CreateDirectoryW((private_ + folder).c_str(), nullptr);
  // 45 characters are expected to show as the first 40 followed by "...".
  const std::wstring long_name(45, L'q');
  for (const std::wstring& name : {std::wstring(L"Z"), std::wstring(L"m"), long_name, std::wstring(L"Fish & Chips"),
                                   std::wstring(L"B\\inner"), std::wstring(L".hidden\\secret")})
    WriteUrl(private_ + L"\\" + name + L".url", L"C:\\" + name);
  // A file that is not a .url, which must not appear in the menu.
  quarnel::testing::WriteFile(temp_ / "program\\favorites\\notes.txt", "x");
  form_->Favorites->RebuildFavoritesMenu();
  TMenuItem& m = Favorites();
  EXPECT_EQ(m.items[0]->caption, L"Add to Favorites...");
  EXPECT_EQ(m.items[1]->caption, L"Organize Favorites...");
  EXPECT_TRUE(m.items[2]->IsSeparator());
  // Folders a and B come first, then the shortcuts, each group ordered without regard to case (a
  // before B, m before Z); the ampersand is doubled so it is not read as a mnemonic.
  const std::vector<std::wstring> expected{L"a", L"B", L"Fish && Chips", L"m", std::wstring(40, L'q') + L"...", L"Z"};
  EXPECT_EQ(BuiltPart(m), expected);
  // An empty folder holds one disabled entry; sub-folders come first inside too.
  TMenuItem* a = Entry(m, L"a");
  ASSERT_EQ(a->items.size(), 1u);
  EXPECT_EQ(a->items[0]->caption, L"( Empty )");
  EXPECT_FALSE(a->items[0]->enabled);
  EXPECT_EQ(Captions(*Entry(m, L"B")), (std::vector<std::wstring>{L"deeper", L"inner"}));
  EXPECT_EQ(Captions(*Entry(*Entry(m, L"B"), L"deeper")), std::vector<std::wstring>{L"( Empty )"});
  // The system menu shows the doubled "&" as one.
  const auto shown = BuiltCaptions(m);
  EXPECT_NE(std::find(shown.begin(), shown.end(), L"Fish && Chips"), shown.end());
}

TEST_F(SettingsWindowTest, NestingStopsAtSixteenLevelsAndAnUncreatableFolderShowsEmpty) {
  std::wstring path = private_;
  // Makes 100 nested folders named n, far deeper than the menu may go.
  for (int level = 0; level < 100; ++level) {
    path += L"\\n";
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << level;
  }
  form_->Favorites->RebuildFavoritesMenu();
  int depth = 0;
  // Follows the n entry down one level per pass and counts the levels that exist.
  for (const TMenuItem* at = &Favorites(); (at = Entry(*at, L"n")); ++depth) {
  }
  EXPECT_EQ(depth, TFavorites::kMaxDepth);

  // "favorites" beside the program is a file: the folder cannot be made.
  const std::wstring blocked = Widen(temp_.path()) + L"\\readonly";
  CreateDirectoryW(blocked.c_str(), nullptr);
  // A file named favorites takes the private folder's path, so no directory can be made there.
  quarnel::testing::WriteFile(temp_ / "readonly\\favorites", "not a folder");
  form_->Favorites->SetPrivateFolder(blocked + L"\\favorites");
  EXPECT_EQ(BuiltPart(Favorites()), std::vector<std::wstring>{L"( Empty )"});
  EXPECT_FALSE(Favorites().items.back()->enabled);
}

TEST_F(SettingsWindowTest, HintsAreReadWhenShownOnceForEachVersionOfTheFile) {
  WriteUrl(private_ + L"\\one.url", L"C:\\first");
  // Fifty more shortcuts would make FilesRead non-zero if building read any of them.
  for (int i = 0; i < 50; ++i) WriteUrl(private_ + L"\\other" + std::to_wstring(i) + L".url", L"C:\\x");
  form_->Favorites->RebuildFavoritesMenu();
  TMenuItem* one = Entry(Favorites(), L"one");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(form_->Favorites->FilesRead, 0) << "building reads no shortcut";
  auto show = [&] {
    // WM_MENUSELECT with MF_HILITE acts as the pointer resting on the item, which puts its hint,
    // the URL after a space, in the first status panel.
    SendMessageW(form_->hwnd(), WM_MENUSELECT, MAKEWPARAM(one->id, MF_HILITE), 0);
    return form_->PanelText(0);
  };
  EXPECT_EQ(show(), L" C:\\first");
  EXPECT_EQ(show(), L" C:\\first");
  // Two showings of an unchanged file cost one read.
  EXPECT_EQ(form_->Favorites->FilesRead, 1);
  // A changed file is read again.
  WriteUrl(private_ + L"\\one.url", L"C:\\second");
  HANDLE f = CreateFileW((private_ + L"\\one.url").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  FILETIME later;
  GetSystemTimeAsFileTime(&later);
  // Raising the high word by 1 moves the write time about 429 seconds ahead (2^32 units of 100
  // ns), so it differs from the cached time even on a coarse clock.
  later.dwHighDateTime += 1;
  SetFileTime(f, nullptr, nullptr, &later);
  CloseHandle(f);
  EXPECT_EQ(show(), L" C:\\second");
  EXPECT_EQ(form_->Favorites->FilesRead, 2);
  // A view switch marks the menu; nothing is built until it opens.
  const int builds = form_->Favorites->Builds;
  SwitchView();
  SwitchView();
  EXPECT_EQ(form_->Favorites->Builds, builds);
}

TEST_F(SettingsWindowTest, AddingTheSameNameTwiceKeepsTheFirstShortcutAndLeavesNoIni) {
  // A second file with the stem a, the same as a.txt, so both shortcuts would be named a.url.
  quarnel::testing::WriteFile(temp_ / "tree\\a.log", "log");
  // Refresh makes the list show the new file before it is selected.
  form_->menus.miViewRefresh->Click();
  Settle();
  SelectOnly({IndexOf(L"a.txt")});
  form_->menus.miFavoritesAdd->Click();
  SelectOnly({IndexOf(L"a.log")});
  form_->menus.miFavoritesAdd->Click();
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW fd;
  {
    const quarnel::win::FindHandle find(FindFirstFileW((private_ + L"\\*").c_str(), &fd));
    ASSERT_TRUE(find);
    do {
      // Skips the . and .. entries the search returns.
      if (fd.cFileName[0] != L'.') files.push_back(fd.cFileName);
    } while (FindNextFileW(find.get(), &fd));
  }
  EXPECT_EQ(files, std::vector<std::wstring>{L"a.url"});
  wchar_t url[MAX_PATH] = L"";
  GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, MAX_PATH, (private_ + L"\\a.url").c_str());
  // Paths are compared without regard to case.
  EXPECT_EQ(lstrcmpiW(url, (root_ + L"\\a.txt").c_str()), 0) << url;
  EXPECT_EQ(BuiltPart(Favorites()), std::vector<std::wstring>{L"a"});
}

TEST_F(SettingsWindowTest, ChoosingAFavoriteSelectsItsFileOrOpensItsAddress) {
  WriteUrl(private_ + L"\\doc.url", root_ + L"\\c.doc");
  BrowseTo(root_ + L"\\alpha");
  form_->Favorites->RebuildFavoritesMenu();
  Entry(Favorites(), L"doc")->Click();
  Settle();
  // Choosing the shortcut leaves alpha for the folder holding c.doc, then selects and focuses that
  // file.
  EXPECT_EQ(lstrcmpiW(ListFolder().c_str(), root_.c_str()), 0) << ListFolder();
  EXPECT_EQ(form_->lv2->Selected(), std::vector<int>{IndexOf(L"c.doc")});
  EXPECT_EQ(GetFocus(), form_->lv2->hwnd());

  WebFavorite(L"tolva test page", L"http://127.0.0.1:9/favorite");
  SwitchView();
  TMenuItem& web = Favorites();
  EXPECT_EQ(Entry(web, L"doc"), nullptr) << "the web view lists the user's favorites";
  ASSERT_NE(Entry(web, L"tolva test page"), nullptr);
  Entry(web, L"tolva test page")->Click();
  const auto& went = ActiveEngine(*form_).navigations;
  ASSERT_FALSE(went.empty());
  EXPECT_EQ(went.back(), L"http://127.0.0.1:9/favorite");
}

TEST_F(SettingsWindowTest, SystemFavoritesDialogsThatFailDoNothing) {
  SwitchView();
  ActiveEngine(*form_).url = L"http://127.0.0.1:9/page";
  ActiveEngine(*form_).title = L"Page";
  // No dialog may appear: the answerer fails the test for any.
  quarnel::testing::DialogAnswerer answerer({});
  TExplorerMenus& m = form_->menus;
  m.miFavoritesAdd->Click();
  m.MainMenu.FindByName(L"miFavoritesOrganize")->Click();
  m.MainMenu.FindByName(L"miFileImport")->Click();
  m.MainMenu.FindByName(L"miFileExport")->Click();
  EXPECT_TRUE(IsWindowVisible(form_->hwnd()));
}

// ---- Options dialog -------------------------------------------------------------------------

TEST_F(SettingsWindowTest, OptionsDialogOkStoresTheHomePageAndCancelStoresNothing) {
  SwitchView();
  // The explorer's own dialog belongs to the Mozilla engine.
  form_->menus.miToolsMozilla->checked = true;
  form_->menus.miToolsInternetExplorer->checked = false;
  TMenuItem* options = form_->menus.MainMenu.FindByName(L"miToolsInternetOptions");
  {
    // When a window titled Internet Options appears, the answerer types into the URL edit and
    // presses Ok.
    quarnel::testing::DialogAnswerer answerer(
        {Expect("Internet Options").Edit(TfmIOptions::idedURL, "http://127.0.0.1:9/home").Press("Ok")});
    options->Click();
    EXPECT_TRUE(answerer.WaitAll());
  }
  EXPECT_EQ(Store().Values().at(L"MozillaHome"), L"http://127.0.0.1:9/home");
  // The dialog's static instance pointer is cleared once the dialog closes.
  EXPECT_EQ(TfmIOptions::fmIOptions, nullptr);
  {
    quarnel::testing::DialogAnswerer answerer(
        {Expect("Internet Options").Edit(TfmIOptions::idedURL, "http://127.0.0.1:9/other").Press("Cancel")});
    options->Click();
    EXPECT_TRUE(answerer.WaitAll());
  }
  // Cancel left the earlier stored value in place.
  EXPECT_EQ(Store().Values().at(L"MozillaHome"), L"http://127.0.0.1:9/home");
  // Closing the dialog left the window (and its taskbar button) as it was.
  EXPECT_TRUE(IsWindowVisible(form_->hwnd()));
}

// Results gathered in the timer callback while the modal dialog runs, keyed by step name.
struct OptionsChecks {
  TfmMain* form = nullptr;
  std::map<std::string, std::wstring> seen;
  RECT client{}, frame{}, owner{};
};
// A timer without a window gets no user data, so the callback reaches the checks through this
// global, which is set only around Execute.
OptionsChecks* g_checks = nullptr;

// Fires every 10 ms until the dialog is visible, then runs once: it records the Apply state and
// edit text after each step and presses Cancel so Execute returns.
void CALLBACK InspectOptions(HWND, UINT, UINT_PTR id, DWORD) {
  TfmIOptions* d = TfmIOptions::fmIOptions;
  if (!d || !d->hwnd() || !IsWindowVisible(d->hwnd())) return;
  // Stops the timer so the steps run a single time.
  KillTimer(nullptr, id);
  OptionsChecks& c = *g_checks;
  auto apply = [&] { return std::wstring(IsWindowEnabled(d->cmdApply) ? L"on" : L"off"); };
  auto press = [&](int control) { SendMessageW(GetDlgItem(d->hwnd(), control), BM_CLICK, 0, 0); };
  GetClientRect(d->hwnd(), &c.client);
  GetWindowRect(d->hwnd(), &c.frame);
  GetWindowRect(c.form->hwnd(), &c.owner);
  c.seen["initial text"] = Text(d->edURL);
  c.seen["initial apply"] = apply();
  SetWindowTextW(d->edURL, L"");
  c.seen["cleared apply"] = apply();
  press(TfmIOptions::idbtnUseBlank);
  c.seen["blank text"] = Text(d->edURL);
  c.seen["blank apply"] = apply();
  press(TfmIOptions::idcmdApply);
  c.seen["applied apply"] = apply();
  // Apply writes the blank page to MozillaHome while the dialog stays open.
  c.seen["applied store"] = static_cast<TRunSettings&>(c.form->Settings()).Values().at(L"MozillaHome");
  c.seen["still open"] = IsWindowVisible(d->hwnd()) ? L"yes" : L"no";
  press(TfmIOptions::idbtnUseCurrent);
  c.seen["current text"] = Text(d->edURL);
  press(TfmIOptions::idbtnUseDefault);
  c.seen["default text"] = Text(d->edURL);
  // The value applied above is already stored when Cancel closes the dialog.
  press(IDCANCEL);
}

TEST_F(SettingsWindowTest, OptionsDialogApplyFollowsTheAddressAndTheUseButtonsFillIt) {
  // The built-in home page comes from the store when the window reads its settings.
  auto seeded = std::make_unique<TRunSettings>();
  seeded->SaveText(L"DefaultHome", L"http://127.0.0.1:9/portal");
  // The form is destroyed and rebuilt around the seeded store so DefaultHome is read while the
  // window is constructed.
  form_.reset();
  Settle();
  form_ = std::make_unique<TfmMain>(std::move(seeded), web::TTestEngine::Factory());
  form_->Show(SW_SHOWNORMAL);
  Store().SaveText(L"MozillaHome", L"http://127.0.0.1:9/stored");
  SwitchView();
  // The web address box supplies the text that Use Current is expected to copy.
  SetWindowTextW(form_->IEUrl, L"http://127.0.0.1:9/current");
  OptionsChecks checks;
  checks.form = form_.get();
  g_checks = &checks;
  // A thread timer, whose callback runs from the modal loop inside Execute.
  SetTimer(nullptr, 0, 10, &InspectOptions);
  // Blocks until the callback presses Cancel.
  TfmIOptions::Execute(*form_);
  g_checks = nullptr;
  std::map<std::string, std::wstring> expected{
      {"initial text", L"http://127.0.0.1:9/stored"}, {"initial apply", L"off"}, {"cleared apply", L"off"},
      {"blank text", L"about:blank"}, {"blank apply", L"on"}, {"applied apply", L"off"},
      {"applied store", L"about:blank"}, {"still open", L"yes"}, {"current text", L"http://127.0.0.1:9/current"},
      {"default text", L"http://127.0.0.1:9/portal"}};
  EXPECT_EQ(checks.seen, expected);
  // The dialog's client area is expected to measure 408 by 197.
  EXPECT_EQ(checks.client.right, 408);
  EXPECT_EQ(checks.client.bottom, 197);
  // The centres of dialog and owner may differ by one pixel because of integer halving.
  EXPECT_NEAR((checks.frame.left + checks.frame.right) / 2, (checks.owner.left + checks.owner.right) / 2, 1);
  EXPECT_NEAR((checks.frame.top + checks.frame.bottom) / 2, (checks.owner.top + checks.owner.bottom) / 2, 1);
}

// ---- Web side panel -------------------------------------------------------------------------

class WebPanelTest : public SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    // Only the three lower-case http entries are expected in the tree; the https, ftp and
    // upper-case HTTPS ones are dropped.
    std::vector<std::wstring> entries{L"http://127.0.0.1:9/b", L"https://127.0.0.1:9/secure", L"http://127.0.0.1:9/a",
                                      L"ftp://127.0.0.1/f", L"HTTPS://127.0.0.1:9/upper", L"http://127.0.0.1:9/c"};
    auto history = std::make_unique<TFakeHistory>(entries);
    history_ = history.get();
    // The panels take ownership, and history_ keeps a raw pointer to the same object.
    form_->WebPanels->SetHistorySource(std::move(history));
    SwitchView();
  }
  TWebPanels& P() { return *form_->WebPanels; }
  TMenuItem* Mode(const wchar_t* name) { return form_->menus.MainMenu.FindByName(name); }
  // Lists the root's text followed by its direct children in tree order.
  std::vector<std::wstring> HistoryShown() {
    std::vector<std::wstring> out;
    HWND tree = P().tv->hwnd();
    HTREEITEM root = TreeView_GetRoot(tree);
    out.push_back(TreeText(root));
    for (HTREEITEM c = TreeView_GetChild(tree, root); c; c = TreeView_GetNextSibling(tree, c)) out.push_back(TreeText(c));
    return out;
  }
  // Reads up to 511 characters of an item's label from the given tree, or from the history tree
  // when none is given.
  std::wstring TreeText(HTREEITEM item, HWND tree = nullptr) {
    wchar_t text[512] = L"";
    TVITEMW it{};
    it.mask = TVIF_TEXT | TVIF_HANDLE;
    it.hItem = item;
    it.pszText = text;
    it.cchTextMax = 512;
    TreeView_GetItem(tree ? tree : P().tv->hwnd(), &it);
    return text;
  }
  // Posts a left-button press and release at the centre of the item's text rectangle, and Settle
  // delivers them.
  void Click(HWND tree, HTREEITEM item) {
    RECT r{};
    ASSERT_TRUE(TreeView_GetItemRect(tree, item, &r, TRUE));
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(tree, WM_LBUTTONUP, 0, at);
    Settle();
  }
  bool ButtonChecked(TMenuItem* item) {
    // Reads the checked state of the toolbar button that shares the menu item's id.
    return SendMessageW(form_->tbWebNav, TB_ISBUTTONCHECKED, item->id, 0) != 0;
  }
  TFakeHistory* history_ = nullptr;
};

TEST_F(WebPanelTest, ChoosingAModeShowsItsTreeAndChoosingItAgainHidesThePanel) {
  TMenuItem *folders = Mode(L"miViewWebFolders"), *history = Mode(L"miViewWebHistory"),
            *favorites = Mode(L"miViewWebFavorites");
  EXPECT_FALSE(P().PanelVisible());
  history->Click();
  EXPECT_TRUE(P().PanelVisible());
  EXPECT_EQ(P().HeaderCaption(), L"History");
  EXPECT_TRUE(IsWindowVisible(P().tv->hwnd()));
  EXPECT_FALSE(IsWindowVisible(P().tv3->hwnd()));
  // The menu item and its toolbar button are both checked.
  EXPECT_TRUE(history->checked && ButtonChecked(history));
  // Plain-web addresses only, sorted under the root.
  EXPECT_EQ(HistoryShown(), (std::vector<std::wstring>{L"History", L"http://127.0.0.1:9/a", L"http://127.0.0.1:9/b",
                                                       L"http://127.0.0.1:9/c"}));
  RECT panel, pages;
  GetWindowRect(P().dcWebPanels->hwnd(), &panel);
  GetWindowRect(form_->PageControl, &pages);
  // The panel is expected to be 152 pixels wide by default.
  EXPECT_EQ(panel.right - panel.left, 152);
  EXPECT_GE(pages.left, panel.right) << "the tabs sit right of the panel";
  // Clicking the active mode again hides the panel and unchecks both the item and its button.
  history->Click();
  EXPECT_FALSE(P().PanelVisible());
  EXPECT_FALSE(history->checked || ButtonChecked(history));

  favorites->Click();
  EXPECT_EQ(P().HeaderCaption(), L"Favorites");
  EXPECT_TRUE(IsWindowVisible(P().tv3->hwnd()));
  // Switching modes while the panel is open keeps it open, and only the new mode is checked.
  folders->Click();
  EXPECT_EQ(P().HeaderCaption(), L"Folders");
  EXPECT_TRUE(folders->checked && !favorites->checked && ButtonChecked(folders) && !ButtonChecked(favorites));
  EXPECT_TRUE(IsWindowVisible(P().tv3->hwnd()));
  // The header's button closes the panel whatever its mode.
  SendMessageW(P().dcWebHeader->CloseButton(), BM_CLICK, 0, 0);
  EXPECT_FALSE(P().PanelVisible());
  EXPECT_FALSE(folders->checked || ButtonChecked(folders));
}

TEST_F(WebPanelTest, ClicksOnHistoryAndFavoritesEntriesOpenTheirAddress) {
  Mode(L"miViewWebHistory")->Click();
  Settle();
  HWND tree = P().tv->hwnd();
  auto& went = ActiveEngine(*form_).navigations;
  const std::size_t before = went.size();
  // The root label, History, is not an address.
  Click(tree, TreeView_GetRoot(tree));
  EXPECT_EQ(went.size(), before) << "the root opens nothing";
  // The second child of the sorted list, after a, is b.
  Click(tree, TreeView_GetNextSibling(tree, TreeView_GetChild(tree, TreeView_GetRoot(tree))));
  ASSERT_EQ(went.size(), before + 1);
  EXPECT_EQ(went.back(), L"http://127.0.0.1:9/b");

  WebFavorite(L"tolva panel favorite", L"http://127.0.0.1:9/from-panel");
  Mode(L"miViewWebFavorites")->Click();
  Settle();
  HWND shell_tree = P().tv3->hwnd();
  HTREEITEM hit = nullptr;
  // Shell tree labels may carry more than the name, so the match is by prefix.
  for (HTREEITEM c = TreeView_GetChild(shell_tree, TreeView_GetRoot(shell_tree)); c && !hit;
       c = TreeView_GetNextSibling(shell_tree, c))
    if (TreeText(c, shell_tree).find(L"tolva panel favorite") == 0) hit = c;
  ASSERT_NE(hit, nullptr);
  Click(shell_tree, hit);
  EXPECT_EQ(went.back(), L"http://127.0.0.1:9/from-panel");
}

TEST_F(WebPanelTest, HistoryIsReadAgainOnlyWhileItIsShown) {
  web::TTestEngine& engine = ActiveEngine(*form_);
  // Neither activation nor a finished page rebuilds history while the panel is hidden.
  SendMessageW(form_->hwnd(), WM_ACTIVATEAPP, TRUE, 0);
  engine.FireDocumentComplete();
  EXPECT_EQ(P().HistoryRebuilds, 0);
  Mode(L"miViewWebHistory")->Click();
  EXPECT_EQ(P().HistoryRebuilds, 1);
  SendMessageW(form_->hwnd(), WM_ACTIVATEAPP, TRUE, 0);
  engine.FireDocumentComplete();
  // While the panel is shown, the activation and the finished page each rebuild once: 1 + 2 = 3.
  EXPECT_EQ(P().HistoryRebuilds, 3);
  EXPECT_TRUE(history_->added.empty()) << "Internet Explorer keeps its own history";

  // Ten thousand plain-web entries among secure ones.
  std::vector<std::wstring> many;
  // Every third index (i % 3 == 2) is https, so 5000 of the 15000 entries are secure and 10000 are
  // http.
  for (int i = 0; i < 15000; ++i)
    many.push_back((i % 3 == 2 ? L"https://127.0.0.1:9/" : L"http://127.0.0.1:9/") + std::to_wstring(i));
  P().SetHistorySource(std::make_unique<TFakeHistory>(many));
  P().UrlHistoryRebuild();
  // The 10000 http entries plus the root item.
  EXPECT_EQ(TreeView_GetCount(P().tv->hwnd()), 10001u);
}

// ---- Stored choices in the window -----------------------------------------------------------

TEST_F(SettingsWindowTest, WebPanelAndTabSideComeBackFromTheStoreAndAreWrittenFromTheItems) {
  // The old form goes first so the new one starts against the seeded store.
  form_.reset();
  auto store = std::make_unique<TRunSettings>();
  // s stays valid after the move because the form owns the same object, and the test reads it
  // after closing.
  TRunSettings& s = *store;
  for (auto [key, value] : std::map<std::wstring, std::wstring>{
           {L"ViewWebBrowser", L"-1"}, {L"ViewWebPanel", L"3"}, {L"WebPanelWidth", L"200"}, {L"TabOrient", L"1"},
           {L"ViewListStyle", L"7"}, {L"ViewUIStyle", L"-1"}, {L"RenderEngine", L"1"},
           {L"MozillaHome", L"http://127.0.0.1:9/" + std::wstring(10240, L'm')}})
    s.SaveText(key, value);
  form_ = std::make_unique<TfmMain>(std::move(store), web::TTestEngine::Factory());
  form_->Show(SW_SHOWNORMAL);
  Settle();
  TWebPanels& p = *form_->WebPanels;
  EXPECT_TRUE(form_->IsWebView());
  EXPECT_TRUE(p.PanelVisible());
  EXPECT_EQ(p.HeaderCaption(), L"Favorites");
  RECT panel;
  GetWindowRect(p.dcWebPanels->hwnd(), &panel);
  EXPECT_EQ(panel.right - panel.left, 200);
  EXPECT_TRUE(form_->menus.MainMenu.FindByName(L"miViewTabBottom")->checked);
  EXPECT_EQ(GetWindowLongPtrW(form_->PageControl, GWL_STYLE) & TCS_BOTTOM, LONG_PTR(TCS_BOTTOM));
  EXPECT_EQ(form_->Web().TabCount(), 1) << "one tab after the orientation closed the design page";
  // The engine item follows the machine, whatever was stored.
  EXPECT_EQ(form_->menus.miToolsMozilla->checked, form_->menus.miToolsMozilla->enabled);
  form_->menus.MainMenu.FindByName(L"miViewWebHistory")->Click();
  // Closing the window writes the settings from the current state of the menu items.
  SendMessageW(form_->hwnd(), WM_CLOSE, 0, 0);
  const auto& v = s.Values();
  // History was chosen last, so the stored Favorites mode 3 is replaced by 2.
  EXPECT_EQ(v.at(L"ViewWebPanel"), L"2");
  EXPECT_EQ(v.at(L"WebPanelWidth"), L"200");
  EXPECT_EQ(v.at(L"TabOrient"), L"1");
  // The stored list style 7 and UI style -1 come back as 0 and 1.
  EXPECT_EQ(v.at(L"ViewListStyle"), L"0");
  EXPECT_EQ(v.at(L"ViewUIStyle"), L"1");
  EXPECT_EQ(v.at(L"RenderEngine"), form_->menus.miToolsMozilla->enabled ? L"1" : L"0");
}

}  // namespace
}  // namespace tolva::test
