// The tab set, its commands and reports, the address and search boxes, the keyboard hook and
// the dialog rule, driven through the real main window over the scripted engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/gdi_handles.h"
#include "explorer_fixture.h"
#include "testing/dialog_answerer.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "testing/shell_open.h"
#include "web/WebView.h"
#include "web/test_engine.h"
#include "web/typed_urls.h"
#include "win/input_box.h"

namespace tolva::web {
namespace {

using quarnel::testing::PumpFor;
using quarnel::testing::PumpUntil;
using tolva::test::Widen;

// Reads at most 1023 characters; longer window text is cut here.
std::wstring Text(HWND h) {
  wchar_t text[1024] = L"";
  GetWindowTextW(h, text, 1024);
  return text;
}

// Keeps the current user's typed-address list as it was.
class TypedUrlsGuard {
 public:
  // Records whether the key existed and, if it did, its list. The probe handle is closed before
  // LoadTypedUrls opens the key again.
  TypedUrlsGuard() {
    quarnel::win::RegKey key;
    existed_ = RegOpenKeyExW(HKEY_CURRENT_USER, kTypedUrlsKey, 0, KEY_READ, key.put()) == ERROR_SUCCESS;
    key.reset();
    if (existed_) saved_ = LoadTypedUrls();
  }
  ~TypedUrlsGuard() {
    // The test's key is always removed. It is recreated and refilled only if it existed before,
    // and then only with the Url values the list held.
    RegDeleteTreeW(HKEY_CURRENT_USER, kTypedUrlsKey);
    if (!existed_) return;
    quarnel::win::RegKey key;
    RegCreateKeyExW(HKEY_CURRENT_USER, kTypedUrlsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr);
    SaveTypedUrls(saved_);
  }

 private:
  bool existed_ = false;
  std::vector<std::wstring> saved_;
};

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    auto settings = std::make_unique<TRunSettings>();
    settings->SaveText(L"SearchServiceAddress", L"http://127.0.0.1:9");
    settings->SaveText(L"ChannelGuideAddress", L"http://127.0.0.1:9/guide");
    settings->SaveText(L"MozillaDownloadAddress", L"http://127.0.0.1:9/mozilla");
    settings->SaveText(L"MozillaHome", L"http://127.0.0.1:9/mozhome");
    TTestEngine::home = L"http://127.0.0.1:9/home";
    form_ = std::make_unique<TfmMain>(std::move(settings), TTestEngine::Factory());
    form_->Show(SW_SHOWNORMAL);
    form_->menus.miViewWebBrowser->Click();
    // Drains the messages posted while the window was shown, so each test starts from a quiet
    // queue.
    Settle();
  }
  void TearDown() override {
    form_.reset();
    Settle();
    OleUninitialize();
  }
  // Pumps until no message is waiting, for at most 3 seconds, so posted work such as a deferred
  // tab close has run.
  static void Settle() {
    PumpUntil([] {
      MSG m;
      return !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
    }, 3000);
  }
  TWebView& View() { return form_->Web(); }
  // The cast holds only because TTestEngine::Factory made every engine in this fixture.
  TTestEngine& Engine(int tab) { return static_cast<TTestEngine&>(*View().Tab(tab).engine); }
  TTestEngine& Active() { return static_cast<TTestEngine&>(*View().ActiveEngine()); }
  TMenuItem* Item(const wchar_t* name) { return form_->menus.MainMenu.FindByName(name); }
  bool BackOn() { return Item(L"miViewGoBack")->enabled; }
  bool ForwardOn() { return Item(L"miViewGoForward")->enabled; }
  void UseMozilla() {
    // The item is enabled by hand before the click, so the switch does not depend on Mozilla being
    // installed.
    form_->menus.miToolsMozilla->enabled = true;
    form_->menus.miToolsMozilla->Click();
  }
  std::unique_ptr<TfmMain> form_;
};

TEST_F(WebTest, StartsWithOneTabAndNewCloseAndSwitchKeepTheStripInStep) {
  TWebView& v = View();
  ASSERT_EQ(v.TabCount(), 1);
  EXPECT_EQ(TabCtrl_GetItemCount(v.pc), 1);
  // The first switch to the web view asks the first engine for Home and nothing else.
  EXPECT_EQ(Engine(0).calls, std::vector<std::wstring>{L"Home"}) << "the first switch to the web view goes home";
  form_->menus.miFileNewTab->Click();
  EXPECT_EQ(v.TabCount(), 2);
  EXPECT_EQ(v.ActiveIndex(), 1);
  // A new tab is sent straight to the home address, so it shows up in navigations rather than in
  // calls.
  EXPECT_EQ(Engine(1).navigations, std::vector<std::wstring>{L"http://127.0.0.1:9/home"});
  EXPECT_TRUE(IsWindowVisible(v.Tab(1).page));
  EXPECT_FALSE(IsWindowVisible(v.Tab(0).page));
  v.TabCommand(kNewTab);
  Engine(2).FireTitle(L"Third");
  v.SelectTab(1);
  // A tab with no title leaves the window caption as just "Tolva"; a titled tab shows "Title -
  // Tolva".
  EXPECT_EQ(Text(form_->hwnd()), L"Tolva");
  EXPECT_EQ(Text(form_->IEUrl), L"http://127.0.0.1:9/home");
  v.SelectTab(2);
  EXPECT_EQ(Text(form_->hwnd()), L"Third - Tolva");
  // Close: the next tab becomes active, the first when the last one closed.
  TTestEngine* first = &Engine(0);
  // Tab 2 of three is active and is the last one, so after closing it two tabs remain and index 0
  // becomes active.
  v.TabCommand(kClose);
  EXPECT_EQ(v.TabCount(), 2);
  EXPECT_EQ(v.ActiveIndex(), 0);
  EXPECT_EQ(&Active(), first);
  EXPECT_EQ(TabCtrl_GetItemCount(v.pc), 2);
  // The duplicate opens as a third tab and navigates to the active tab's url.
  v.TabCommand(kDuplicate);
  EXPECT_EQ(v.TabCount(), 3);
  EXPECT_EQ(Active().navigations.back(), first->url);
  v.TabCommand(kRefreshAll);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Engine(i).calls.back(), L"Refresh");
  // Close All leaves one tab, and that tab goes home again.
  v.TabCommand(kCloseAll);
  EXPECT_EQ(v.TabCount(), 1);
  EXPECT_EQ(Engine(0).calls.back(), L"Home");
}

TEST_F(WebTest, TabMenuEnablingFollowsTheTabCount) {
  TWebView& v = View();
  // The enabling is worked out when the menu opens: with one tab nothing can be closed or
  // refreshed in bulk, but Links stays on.
  v.TabPopupOpening();
  EXPECT_FALSE(v.ptRefreshAll->enabled);
  EXPECT_FALSE(v.ptCloseAll->enabled);
  EXPECT_FALSE(v.ptClose->enabled);
  EXPECT_FALSE(Item(L"miFileCloseTab")->enabled);
  EXPECT_TRUE(v.ptLinks->enabled);
  v.TabCommand(kNewTab);
  v.TabPopupOpening();
  EXPECT_TRUE(v.ptRefreshAll->enabled && v.ptCloseAll->enabled && v.ptClose->enabled);
  EXPECT_TRUE(Item(L"miFileCloseTab")->enabled);
  // Double-clicking the strip closes the active tab while there is more than one.
  SendMessageW(v.pc, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(v.TabCount(), 1);
  SendMessageW(v.pc, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(v.TabCount(), 1);
}

// Back and Forward follow what the active tab's own engine last said, for both engines (the
// Mozilla control numbers the two commands the other way round).
class WebNavTest : public WebTest, public ::testing::WithParamInterface<EngineKind> {};

TEST_P(WebNavTest, BackAndForwardFollowTheActiveTabsOwnReports) {
  if (GetParam() == EngineKind::Mozilla) UseMozilla();
  TWebView& v = View();
  ASSERT_EQ(Active().Kind(), GetParam());
  struct Step {
    const char* what;
    int back, forward;  // -1: no report
    bool back_on, forward_on;
  };
  // Each step fires the two reports and then checks both the menu and the toolbar. In "forward
  // gone" Back gets no report, so it keeps the true it was given in the step before.
  const Step steps[] = {
      {"first page", 0, 0, false, false},
      {"second page", 1, 0, true, false},
      {"after Back", 0, 1, false, true},
      {"after Forward", 1, 0, true, false},
      {"middle page", 1, 1, true, true},
      {"forward gone", -1, 0, true, false},
  };
  for (const Step& s : steps) {
    // FireBack and FireForward send command 2 or 1 according to the engine kind, so the view must
    // map the numbers by the reporting engine's kind.
    if (s.back >= 0) Active().FireBack(s.back != 0);
    if (s.forward >= 0) Active().FireForward(s.forward != 0);
    EXPECT_EQ(BackOn(), s.back_on) << s.what;
    EXPECT_EQ(ForwardOn(), s.forward_on) << s.what;
    // The toolbar's Back button must follow the menu item's enabled state, looked up by the item's
    // id.
    EXPECT_EQ(SendMessageW(form_->tbWebNav, TB_ISBUTTONENABLED, Item(L"miViewGoBack")->id, 0) != 0, s.back_on) << s.what;
  }
  // A tab in the background reports for itself only.
  v.TabCommand(kNewTab);
  // A new tab starts with both commands off, whatever the other tab last reported.
  EXPECT_FALSE(BackOn());
  EXPECT_FALSE(ForwardOn());
  Engine(0).FireBack(false);
  Engine(0).FireForward(true);
  EXPECT_FALSE(BackOn());
  EXPECT_FALSE(ForwardOn());
  v.SelectTab(0);
  EXPECT_FALSE(BackOn());
  EXPECT_TRUE(ForwardOn());
  // The commands reach the active engine.
  Item(L"miViewGoForward")->Click();
  EXPECT_EQ(Engine(0).calls.back(), L"Forward");
  // fail_back makes GoBack answer false. The call is still recorded, so the test sees the command
  // reached the engine even when the engine refuses.
  Engine(0).fail_back = true;
  Item(L"miViewGoBack")->Click();
  EXPECT_EQ(Engine(0).calls.back(), L"Back");
}

INSTANTIATE_TEST_SUITE_P(Engines, WebNavTest, ::testing::Values(EngineKind::InternetExplorer, EngineKind::Mozilla),
                         [](const auto& info) { return info.param == EngineKind::Mozilla ? "Mozilla" : "InternetExplorer"; });

TEST_F(WebTest, NewWindowRuleForBlockerReadyStateScriptAndClosing) {
  struct Case {
    const char* what;
    bool mozilla, blocker;
    long ready;
    bool busy, script, closing;
    bool new_tab, cancelled;
  };
  // With the blocker on, an Internet Explorer page opens a new tab only once ready_state is 4, and
  // while loading the window is cancelled. Mozilla goes by busy instead. A preceding script
  // address, or a tab being closed, gives neither a new tab nor a cancel.
  const Case cases[] = {
      {"blocker, page loaded", false, true, 4, false, false, false, true, false},
      {"blocker, page loading", false, true, 3, false, false, false, false, true},
      {"no blocker, page loading", false, false, 3, false, false, false, true, false},
      {"script address", false, true, 4, false, true, false, false, false},
      {"while a tab closes", false, true, 4, false, false, true, false, false},
      {"mozilla blocker, busy", true, true, 4, true, false, false, false, true},
      {"mozilla blocker, idle", true, true, 3, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    // Each case rebuilds the window, so no tab, engine or menu state carries over from the case
    // before.
    TearDown();
    SetUp();
    if (c.mozilla) UseMozilla();
    TWebView& v = View();
    form_->menus.miViewPopupBlocker->checked = c.blocker;
    Active().ready_state = c.ready;
    Active().busy = c.busy;
    if (c.script) Active().FireBeforeNavigate(L"JavaScript:window.open('x')");
    // ClosingTab is set only around the report and cleared right after.
    v.ClosingTab = c.closing;
    TWebEngine* taken = nullptr;
    const bool cancelled = Active().FireNewWindow(&taken);
    v.ClosingTab = false;
    EXPECT_EQ(cancelled, c.cancelled) << c.what;
    EXPECT_EQ(v.TabCount(), c.new_tab ? 2 : 1) << c.what;
    EXPECT_EQ(taken != nullptr, c.new_tab) << c.what;
    if (c.new_tab) {
      // The engine handed back for the new page must be the one now active.
      EXPECT_EQ(taken, v.ActiveEngine()) << c.what;
    }
  }
}

TEST_F(WebTest, AScriptClosesItsOwnTabOnlyAndNeverTheLastOne) {
  TWebView& v = View();
  // One tab: the request is refused and nothing closes.
  EXPECT_TRUE(Active().FireWindowClosing());
  Settle();
  EXPECT_EQ(v.TabCount(), 1);
  for (int i = 0; i < 4; ++i) v.TabCommand(kNewTab);
  v.SelectTab(2);
  TTestEngine* keep[] = {&Engine(0), &Engine(1), &Engine(2), &Engine(3)};
  // The request comes from tab 4 while tab 2 is selected. The refusal is immediate, but the tab
  // goes only after Settle, and the other four keep their engines and order.
  EXPECT_TRUE(Engine(4).FireWindowClosing());
  Settle();
  ASSERT_EQ(v.TabCount(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(&Engine(i), keep[i]);
  // A request whose tab is closed before it is carried out closes nothing else, not even the
  // tab opened meanwhile, whose engine may well sit where the closed one was.
  Engine(3).FireWindowClosing();
  v.SelectTab(3);
  v.TabCommand(kClose);
  v.TabCommand(kNewTab);
  TTestEngine* opened = &Active();
  Settle();
  ASSERT_EQ(v.TabCount(), 4);
  // The tab opened in the meantime sits at index 3 and must survive the pending request.
  EXPECT_EQ(&Engine(3), opened);
  // Nor does one whose engine was replaced in its own tab by an engine switch.
  Engine(0).FireWindowClosing();
  // The engine switch replaces every tab's engine and leaves one tab, so the count of 1 shows the
  // old request closed nothing more.
  form_->menus.miToolsInternetExplorer->Click();
  Settle();
  EXPECT_EQ(v.TabCount(), 1);
}

// Each view's command update acts only while its view is shown: the hidden file list's reports
// leave the web view's commands and status text alone, late page reports the file view's.
TEST_F(WebTest, EachViewsCommandUpdateActsOnlyWhileItsViewIsShown) {
  // Items the file view and the web view share.
  TMenuItem* shared[] = {form_->menus.miFilePrint, form_->menus.miEditCopy, form_->menus.miFavoritesAdd,
                         form_->menus.miEditSelectAll};
  // A ready page and a status text, reported while the web view is shown.
  Active().FireDocumentComplete();
  Active().Events().StatusTextChange(Active(), L"Page status");
  for (TMenuItem* item : shared) ASSERT_TRUE(item->enabled) << item->caption;
  // The hidden file list's reports must not recompute the shared items or overwrite the status
  // panel.
  form_->lv2->on_change();  // the hidden list's folder changed
  form_->nav.on_folder_changed();
  for (TMenuItem* item : shared) EXPECT_TRUE(item->enabled) << item->caption << " in the web view";
  // The panel text has a leading space before the page's status.
  EXPECT_EQ(form_->PanelText(0), L" Page status");

  // The click toggles back to the file view, where Properties is on and the page items are off.
  form_->menus.miViewWebBrowser->Click();  // the file view, with nothing selected
  ASSERT_FALSE(form_->IsWebView());
  ASSERT_FALSE(form_->menus.miFilePrint->enabled);
  ASSERT_FALSE(form_->menus.miFavoritesAdd->enabled);
  ASSERT_TRUE(form_->menus.miFileProperties->enabled);
  // Page reports that arrive while the file view is shown must leave its items as they are,
  // whichever way the page's readiness goes.
  Active().print_supported = true;
  Active().FireDocumentComplete();
  Active().FireBack(true);
  EXPECT_FALSE(form_->menus.miFilePrint->enabled) << "a ready page enabled Print in the file view";
  EXPECT_FALSE(form_->menus.miFavoritesAdd->enabled);
  Active().print_supported = false;
  Active().FireDocumentComplete();
  EXPECT_TRUE(form_->menus.miFileProperties->enabled) << "a page not ready disabled Properties in the file view";

  // Back in the web view the page's state counts again.
  form_->menus.miViewWebBrowser->Click();
  // Back in the web view, Print follows the engine's current print_supported, which is false. Back
  // shows the true report that arrived while the file view was shown.
  EXPECT_FALSE(form_->menus.miFilePrint->enabled);
  EXPECT_TRUE(BackOn());
}

// When the chosen engine cannot be made and the other one is made in its place, the view follows
// the engine that is there (Home, readiness, Find) and says so once.
TEST(WebEngineChoice, AnEngineMadeInPlaceOfTheChosenOneIsFollowedAndTheUserToldOnce) {
  OleInitialize(nullptr);
  {
    auto settings = std::make_unique<TRunSettings>();
    settings->SaveText(L"MozillaHome", L"http://127.0.0.1:9/mozhome");
    TTestEngine::home = L"http://127.0.0.1:9/home";
    // This machine's Mozilla control cannot be made: Internet Explorer's is made instead.
    auto only_ie = [](EngineKind, HWND parent, TWebEvents& events) -> std::unique_ptr<TWebEngine> {
      return std::make_unique<TTestEngine>(EngineKind::InternetExplorer, parent, events);
    };
    TfmMain form(std::move(settings), only_ie);
    form.Show(SW_SHOWNORMAL);
    form.menus.miViewWebBrowser->Click();
    TMenuItem* find = form.menus.MainMenu.FindByName(L"miEditFind");
    // Exactly one box titled Tolva is expected and answered with OK; a second box fails the
    // answerer.
    quarnel::testing::DialogAnswerer answerer({quarnel::testing::Expect("Tolva").Press(IDOK)});
    auto settle = [] {
      PumpUntil([] {
        MSG m;
        return !PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
      }, 3000);
    };
    // Two requests for Mozilla: the notice must come after the first only.
    for (int attempt = 0; attempt < 2; ++attempt) {
      SCOPED_TRACE(attempt);
      // The item is enabled again before each click, so the second request is really made.
      form.menus.miToolsMozilla->enabled = true;
      form.menus.miToolsMozilla->Click();
      auto& made = static_cast<TTestEngine&>(*form.Web().ActiveEngine());
      EXPECT_TRUE(form.menus.miToolsInternetExplorer->checked);
      EXPECT_FALSE(form.menus.miToolsMozilla->checked);
      // The engine that was made is followed: it goes home as Internet Explorer does, to
      // TTestEngine::home, and not to MozillaHome.
      EXPECT_EQ(made.calls, std::vector<std::wstring>{L"Home"}) << "went home as Internet Explorer goes";
      EXPECT_EQ(made.navigations, std::vector<std::wstring>{TTestEngine::home}) << "not to Mozilla's home";
      made.FireDocumentComplete();
      EXPECT_TRUE(find->enabled) << "Find follows the engine there";
      if (attempt == 0) {
        EXPECT_TRUE(PumpUntil([&] { return answerer.Answered() == 1; }, 3000));
      }
      settle();  // a second notice would come now, and fail the answerer
    }
    EXPECT_TRUE(answerer.WaitAll());
    EXPECT_EQ(answerer.Seen(0).Text(),
              "The Mozilla engine could not be started. Internet Explorer shows the pages instead.");
  }
  OleUninitialize();
}

TEST_F(WebTest, ReportsOfABackgroundTabLeaveTheAddressBoxAndTitleAlone) {
  TWebView& v = View();
  Active().FireBeforeNavigate(L"http://127.0.0.1:9/a");
  EXPECT_EQ(Text(form_->IEUrl), L"http://127.0.0.1:9/a");
  // A report with a frame name is a frame's navigation, so the address box keeps the top page's
  // address.
  Active().FireBeforeNavigate(L"http://127.0.0.1:9/frame", L"side");
  EXPECT_EQ(Text(form_->IEUrl), L"http://127.0.0.1:9/a") << "a frame's navigation";
  v.TabCommand(kNewTab);
  const std::wstring shown = Text(form_->IEUrl);
  // The first tab is now in the background, so its address and title must not reach the box or the
  // window title.
  Engine(0).FireBeforeNavigate(L"http://127.0.0.1:9/background");
  Engine(0).FireTitle(L"Background");
  EXPECT_EQ(Text(form_->IEUrl), shown);
  EXPECT_NE(Text(form_->hwnd()), L"Background - Tolva");
  // Progress: no usable maximum leaves the bar; the rest is clamped.
  HWND pb = GetDlgItem(form_->StatusBar, idpb);
  Active().FireProgress(30, 100);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 30);
  // Both reports have no usable maximum, so the bar keeps 30.
  Active().FireProgress(-1, 0);
  Active().FireProgress(5, 0);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 30);
  // 10 of 5 is clamped to 100.
  Active().FireProgress(10, 5);
  EXPECT_EQ(SendMessageW(pb, PBM_GETPOS, 0, 0), 100);
}

TEST_F(WebTest, TitlesShortenTheCaptionTo125PixelsAndKeepTheWholeWindowTitle) {
  TWebView& v = View();
  const std::wstring long_title(10000, L'M');
  const struct { std::wstring title, window; } cases[] = {
      {L"Short", L"Short - Tolva"},
      {L"", L"Tolva"},
      {long_title, long_title + L" - Tolva"},
      {L"Line one\r\nLine two", L"Line one\r\nLine two - Tolva"},
  };
  // The strip's own font is selected, so measurements match what the tab shows.
  const quarnel::win::ScreenDC dc(v.pc);
  SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(v.pc, WM_GETFONT, 0, 0)));
  for (const auto& c : cases) {
    Active().FireTitle(c.title);
    const std::wstring caption = v.Tab(0).caption;
    // Captions are kept to one line, while the window title below keeps its line breaks.
    EXPECT_EQ(caption.find_first_of(L"\r\n"), std::wstring::npos);
    SIZE size{};
    GetTextExtentPoint32W(dc, caption.c_str(), int(caption.size()), &size);
    EXPECT_LE(size.cx, 125);
    // The 10000-character title must be cut and must end in "...".
    if (c.title.size() > 100) {
      EXPECT_EQ(caption.substr(caption.size() - 3), L"...");
    }
    if (c.title == L"Short") {
      EXPECT_EQ(caption, L"Short");
    }
    wchar_t shown[256] = L"";
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = shown;
    item.cchTextMax = 256;
    TabCtrl_GetItem(v.pc, 0, &item);
    EXPECT_EQ(std::wstring(shown), caption);
    // The title is read at its exact length, since the long case is larger than Text's buffer.
    const int n = GetWindowTextLengthW(form_->hwnd());
    std::wstring title(std::size_t(n) + 1, L'\0');
    GetWindowTextW(form_->hwnd(), title.data(), n + 1);
    title.resize(std::size_t(n));
    EXPECT_EQ(title, c.window);
  }
}

TEST_F(WebTest, TheStripsHintNamesTheTabUnderThePointer) {
  TWebView& v = View();
  Active().url = L"http://127.0.0.1:9/p";
  Active().FireTitle(L"Page");
  RECT r;
  TabCtrl_GetItemRect(v.pc, 0, &r);
  // The pointer is over the middle of the first tab.
  SendMessageW(v.pc, WM_MOUSEMOVE, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  EXPECT_EQ(v.StripHint(), L"Page\r\nhttp://127.0.0.1:9/p  ");
  RECT client;
  GetClientRect(v.pc, &client);
  // A point near the strip's bottom-right corner, away from the tab, clears the hint.
  SendMessageW(v.pc, WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 2, client.bottom - 2));
  EXPECT_EQ(v.StripHint(), L"");
}

TEST_F(WebTest, OrientationAndEngineSwitchLeaveOneTabAtHome) {
  TWebView& v = View();
  v.TabCommand(kNewTab);
  v.TabCommand(kNewTab);
  // Changing the orientation leaves one tab with the new style, and that tab has only been asked
  // to go home.
  Item(L"miViewTabBottom")->Click();
  ASSERT_EQ(v.TabCount(), 1);
  EXPECT_TRUE(GetWindowLongPtrW(v.pc, GWL_STYLE) & TCS_BOTTOM);
  EXPECT_TRUE(Item(L"miViewTabBottom")->checked);
  EXPECT_FALSE(Item(L"miViewTabTop")->checked);
  EXPECT_EQ(Active().calls, std::vector<std::wstring>{L"Home"});
  v.TabCommand(kNewTab);
  // Switching the engine also leaves one tab. The Mozilla tab is sent straight to MozillaHome
  // instead of being asked for Home.
  UseMozilla();
  ASSERT_EQ(v.TabCount(), 1);
  EXPECT_EQ(Active().Kind(), EngineKind::Mozilla);
  EXPECT_EQ(Active().navigations, std::vector<std::wstring>{L"http://127.0.0.1:9/mozhome"});
  EXPECT_TRUE(form_->menus.miToolsMozilla->checked);
  EXPECT_FALSE(form_->menus.miToolsInternetExplorer->checked);
  // Mozilla's Home is its own home address; its About and Cache Entry come on, Find goes.
  Item(L"miViewGoHome")->Click();
  EXPECT_EQ(Active().navigations.back(), L"http://127.0.0.1:9/mozhome");
  EXPECT_TRUE(Item(L"miHelpAboutMozilla")->enabled);
  EXPECT_FALSE(Item(L"miEditFind")->enabled);
  form_->menus.miToolsInternetExplorer->Click();
  EXPECT_EQ(Active().Kind(), EngineKind::InternetExplorer);
  // Back on Internet Explorer, the new engine is asked for Home.
  EXPECT_EQ(Active().calls.back(), L"Home");
}

TEST_F(WebTest, PageReadinessEnablesThePageCommands) {
  Active().print_supported = false;
  // The enabling is worked out again from the engine's current answers.
  View().UpdateWebCommands();
  for (const wchar_t* name : {L"miFileSaveAs", L"miFilePrint", L"miFileSendLink", L"miFilePrintPreview", L"miEditFind"})
    EXPECT_FALSE(Item(name)->enabled) << name;
  Active().print_supported = true;
  View().UpdateWebCommands();
  for (const wchar_t* name : {L"miFileSaveAs", L"miFilePrint", L"miFileSendLink", L"miFilePrintPreview", L"miEditFind",
                              L"miEditFindHighlight", L"miToolsInternetOptions"})
    EXPECT_TRUE(Item(name)->enabled) << name;
  EXPECT_FALSE(Item(L"miHelpAboutMozilla")->enabled);
  // The shared items run the page's command in the web view.
  form_->menus.miEditCopy->Click();
  form_->menus.miEditSelectAll->Click();
  Item(L"miFileSaveAs")->Click();
  Item(L"miEditFind")->Click();
  const auto& calls = Active().calls;
  // The last four calls, in click order: Copy, Select All and Save As reach the engine as Exec
  // calls, and Find as a browser command.
  const std::vector<std::wstring> tail(calls.end() - 4, calls.end());
  EXPECT_EQ(tail, (std::vector<std::wstring>{L"Exec 12 0", L"Exec 17 0", L"Exec 4 0", L"Browser 1"}));
  Item(L"miFileWorkOffline")->Click();
  EXPECT_TRUE(Active().offline);
}

TEST_F(WebTest, TypedAddressesGoToTheSystemsListAndCtrlEnterCompletesTheAddress) {
  TypedUrlsGuard guard;
  // Starts from an empty key that exists, so the writes below are allowed.
  RegDeleteTreeW(HKEY_CURRENT_USER, kTypedUrlsKey);
  quarnel::win::RegKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTypedUrlsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
            0);
  std::vector<std::wstring> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back(L"http://127.0.0.1:9/" + std::to_wstring(i));
  // Ten addresses write Url1 to Url11, with Url11 empty.
  SaveTypedUrls(ten);
  // The list is read when the window is made.
  TearDown();
  SetUp();
  EXPECT_EQ(View().AddressList(), ten);
  HWND edit = FindWindowExW(form_->IEUrl, nullptr, L"Edit", nullptr);
  SetFocus(edit);
  SetWindowTextW(form_->IEUrl, L"127.0.0.1:9/typed");
  // Ctrl held through the key-up.
  BYTE keys[256];
  GetKeyboardState(keys);
  BYTE with_ctrl[256];
  std::copy(keys, keys + 256, with_ctrl);
  // The high bit marks the key as held down in the keyboard state, and the state is put back right
  // after.
  with_ctrl[VK_CONTROL] = 0x80;
  SetKeyboardState(with_ctrl);
  // 0xC0000001 is a key-up's lParam: a repeat count of 1, with the previous-state and transition
  // bits set.
  SendMessageW(edit, WM_KEYUP, VK_RETURN, LPARAM(0xC0000001));
  SetKeyboardState(keys);
  EXPECT_EQ(Active().navigations.back(), L"http://www.127.0.0.1:9/typed");
  EXPECT_EQ(Text(form_->IEUrl), L"http://www.127.0.0.1:9/typed") << "reloading the list keeps the typed text";
  wchar_t value[128];
  // The new address becomes Url1 and the ten old ones move to Url2 to Url11. Eleven entries write
  // 12 values, so Url12 is empty and Url13 is never written.
  for (int n = 1; n <= 12; ++n) {
    DWORD size = sizeof(value);
    const std::wstring name = L"Url" + std::to_wstring(n);
    ASSERT_EQ(RegGetValueW(key.get(), nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, value, &size), ERROR_SUCCESS) << n;
    const std::wstring expected = n == 1 ? L"http://www.127.0.0.1:9/typed" : n <= 11 ? ten[std::size_t(n - 2)] : L"";
    EXPECT_EQ(std::wstring(value), expected) << n;
  }
  DWORD size = sizeof(value);
  EXPECT_NE(RegGetValueW(key.get(), nullptr, L"Url13", RRF_RT_REG_SZ, nullptr, value, &size), ERROR_SUCCESS);
  EXPECT_EQ(View().AddressList().size(), 11u);
  key.reset();
  // A literal port: the typed text is what opens.
  SetWindowTextW(form_->IEUrl, L"http://127.0.0.1:9");
  SendMessageW(edit, WM_KEYUP, VK_RETURN, LPARAM(0xC0000001));
  // Without Ctrl, the typed text opens unchanged.
  EXPECT_EQ(Active().navigations.back(), L"http://127.0.0.1:9");

  // Without the key nothing is written and the key is not made.
  RegDeleteTreeW(HKEY_CURRENT_USER, kTypedUrlsKey);
  SetWindowTextW(form_->IEUrl, L"http://127.0.0.1:9/x");
  SendMessageW(edit, WM_KEYUP, VK_RETURN, LPARAM(0xC0000001));
  EXPECT_EQ(Active().navigations.back(), L"http://127.0.0.1:9/x");
  // After navigating, the key must still be absent, because saving only opens the key.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kTypedUrlsKey, 0, KEY_READ, key.put()), ERROR_SUCCESS);
}

TEST_F(WebTest, SearchAndSimilarPagesSendEncodedQueriesAndMailGoesToTheRecorderEncoded) {
  TWebView& v = View();
  SetWindowTextW(v.edSearch, L"C++ a&b 50%");
  SetFocus(v.edSearch);
  // Enter's key-up in the search box starts the search with the text encoded.
  SendMessageW(v.edSearch, WM_KEYUP, VK_RETURN, LPARAM(0xC0000001));
  EXPECT_EQ(Active().navigations.back(),
            L"http://127.0.0.1:9/search?sourceid=navclient&ie=UTF-8&oe=UTF-8&q=C%2B%2B%20a%26b%2050%25");
  Active().url = L"http://127.0.0.1:9/p?a=1&b=2";
  Item(L"miViewSimilarPages")->Click();
  // The current page address goes into the query as one encoded "related:" term.
  EXPECT_EQ(Active().navigations.back(), L"http://127.0.0.1:9/search?q=related%3Ahttp%3A%2F%2F127.0.0.1%3A9%2Fp%3Fa%3D1%26b%3D2");

  // Records what is handed to the shell to open, so the mail link can be checked without a mail
  // program.
  quarnel::testing::ShellOpenLog log;
  Active().title = L"Hi&cc=victim@example.invalid";
  Active().url = L"http://127.0.0.1:9/p?a=1&b=2";
  Item(L"miFileSendLink")->Click();
  ASSERT_TRUE(log.WaitFor(1));
  const std::string line = log.Lines()[0];
  EXPECT_NE(line.find("mailto:?body=Hi%26cc%3Dvictim%40example.invalid%20http%3A%2F%2F127.0.0.1%3A9%2Fp%3Fa%3D1%26b%3D2"),
            std::string::npos) << line;
  // The title's & stays encoded, so no raw &cc= reaches the mail link.
  EXPECT_EQ(line.find("&cc="), std::string::npos) << line;
}

TEST_F(WebTest, DefaultClientsStartWithTheirArgumentsSplitAsTheShellSplitsThem) {
  const std::string recorder = quarnel::testing::BinPath("shell_open_recorder.exe");
  // The test is skipped when the recorder program is not built.
  if (GetFileAttributesA(recorder.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no recorder";
  const std::wstring kind = L"Tolva Test Client";
  const std::wstring base = L"Software\\Clients\\" + kind;
  const std::wstring rec = Widen(recorder);
  const struct { std::wstring command; std::string expected; } cases[] = {
      {L"\"" + rec + L"\" /compose \"a b\"", "/compose \"a b\""},
      {rec + L" -x", "-x"},
      {rec + L" /switch", "/switch"},
  };
  for (const auto& c : cases) {
    quarnel::testing::ShellOpenLog log;
    // The client key's default value names the "Rec" subkey; 8 bytes is three characters plus the
    // null.
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, base.c_str(), nullptr, REG_SZ, L"Rec", 8);
    const std::wstring command_key = base + L"\\Rec\\shell\\open\\command";
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, command_key.c_str(), nullptr, REG_SZ, c.command.c_str(),
                    DWORD((c.command.size() + 1) * 2));
    EXPECT_TRUE(LaunchDefaultClient(kind));
    ASSERT_TRUE(log.WaitFor(1)) << c.expected;
    std::string line = log.Lines()[0];
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    EXPECT_NE(line.find("shell_open_recorder.exe"), std::string::npos) << line;
    // The line must end with the parameters exactly as split; min keeps substr in range when the
    // line is shorter.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), c.expected.size())), c.expected) << line;
  }
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, base.c_str());
  // With the client's keys deleted, launching reports failure.
  EXPECT_FALSE(LaunchDefaultClient(kind)) << "no client, no command";
}

TEST_F(WebTest, MozillaIsAvailableOnlyWhenItsServerFileExists) {
  const std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + kMozillaClassId;
  const std::wstring server = key + L"\\InprocServer32";
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
  EXPECT_FALSE(IsMozillaAvailable());
  quarnel::testing::TempDir dir;
  const std::string file = dir / "mozctlx.dll";
  quarnel::testing::WriteFile(file, "MZ");
  // A path to an existing file counts as available; a path to a missing file, or an empty path,
  // does not.
  for (const auto& [path, available] : {std::pair{Widen(file), true}, std::pair{Widen(dir / "missing.dll"), false},
                                        std::pair{std::wstring(), false}}) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, server.c_str(), nullptr, REG_SZ, path.c_str(), DWORD((path.size() + 1) * 2));
    EXPECT_EQ(IsMozillaAvailable(), available) << path.size();
  }
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, key.c_str());
}

TEST_F(WebTest, LinksAreReadWhenAskedForAndOpenTheirAddress) {
  TWebView& v = View();
  Active().links = {{L"First", L"http://127.0.0.1:9/1"}, {L"", L"http://127.0.0.1:9/empty"},
                    {std::wstring(300, L'L'), L"http://127.0.0.1:9/long"}};
  HMENU menu = CreatePopupMenu();
  // The links are read from the engine when the menu is filled, and the count of items added is
  // returned.
  ASSERT_EQ(v.FillLinks(menu), 3);
  wchar_t text[512];
  GetMenuStringW(menu, 0, text, 512, MF_BYPOSITION);
  EXPECT_STREQ(text, L"First -  http://127.0.0.1:9/1");
  GetMenuStringW(menu, 1, text, 512, MF_BYPOSITION);
  EXPECT_STREQ(text, L"(Empty Name) -  http://127.0.0.1:9/empty");
  GetMenuStringW(menu, 2, text, 512, MF_BYPOSITION);
  // The 300-character name makes the item text end in "...".
  EXPECT_EQ(std::wstring(text).substr(wcslen(text) - 3), L"...");
  const UINT id = GetMenuItemID(menu, 1);
  // The item's command id opens that link's address in the active tab.
  SendMessageW(form_->hwnd(), WM_COMMAND, id, 0);
  EXPECT_EQ(Active().navigations.back(), L"http://127.0.0.1:9/empty");
  DestroyMenu(menu);
}

TEST_F(WebTest, FindAndHighlightAsksAndStopsAtTenThousand) {
  std::wstring page;
  // 20000 occurrences of "ab", which must be stopped at 10000 highlights.
  for (int i = 0; i < 20000; ++i) page += L"ab ";
  Active().page_text = page;
  // The answerer types "ab" into the input box and presses OK.
  quarnel::testing::DialogAnswerer answerer(
      {quarnel::testing::Expect("", quarnel::testing::kInputBoxClass).Edit(quarnel::win::kInputBoxEditId, "ab").Press(IDOK)});
  Item(L"miEditFindHighlight")->Click();
  EXPECT_TRUE(answerer.WaitAll());
  EXPECT_EQ(Active().calls.back(), L"Find ab");
  EXPECT_EQ(View().LastHighlightCount, 10000);
}

TEST_F(WebTest, OpenFileLoadsAShortcutsAddressIntoTheActiveTab) {
  quarnel::testing::TempDir dir;
  quarnel::testing::WriteFile(dir / "s.url", "[InternetShortcut]\r\nURL=http://127.0.0.1:9/from-shortcut\r\n");
  const std::wstring path = Widen(dir / "s.url");
  // The open-file prompt is replaced, so no dialog appears and the path is given straight away.
  View().ask_open_file = [path] { return std::optional<std::wstring>(path); };
  Item(L"miFileOpenFile")->Click();
  EXPECT_EQ(Active().navigations.back(), L"http://127.0.0.1:9/from-shortcut");
}

TEST_F(WebTest, TheHookGivesThePageItsKeysAndTheMenuTheRest) {
  TWebView& v = View();
  ASSERT_TRUE(v.HookAttached());
  HWND page = Active().Window();
  // All three keys are offered to the page through the hook. Only Tab is translated, because
  // digits and D stay with the page.
  for (WPARAM key : {WPARAM(VK_TAB), WPARAM('5'), WPARAM('D')}) PostMessageW(page, WM_KEYDOWN, key, 1);
  Settle();
  ASSERT_EQ(Active().offered.size(), 3u);
  ASSERT_EQ(Active().translated.size(), 1u) << "digits and D..U stay with the page";
  EXPECT_EQ(Active().translated[0].wParam, WPARAM(VK_TAB));
  // A closed tab's engine is never asked again: the next key goes to the new active one.
  v.TabCommand(kNewTab);
  TTestEngine* second = &Active();
  v.TabCommand(kClose);
  TTestEngine& first = Active();
  ASSERT_NE(&first, second);
  PostMessageW(first.Window(), WM_KEYDOWN, VK_F5, 1);
  Settle();
  EXPECT_EQ(first.translated.back().wParam, WPARAM(VK_F5));
  // Keys of other windows, and every key in the file view, are left alone.
  const std::size_t offered = first.offered.size();
  // A key for the address box is not offered to the page.
  PostMessageW(form_->IEUrl, WM_KEYDOWN, 'A', 1);
  // In the file view, a key posted to the page window is not offered either, so the count stays
  // the same.
  form_->menus.miViewWebBrowser->Click();
  PostMessageW(first.Window(), WM_KEYDOWN, VK_TAB, 1);
  Settle();
  EXPECT_EQ(first.offered.size(), offered);
  // The hook sees keys pumped by a modal loop as well.
  form_->menus.miViewWebBrowser->Click();
  quarnel::testing::DialogAnswerer answerer({quarnel::testing::Expect("Modal").Press(IDOK)});
  PostMessageW(first.Window(), WM_KEYDOWN, VK_TAB, 1);
  // The message box's own loop pumps the posted Tab, and exactly one more offer must be recorded.
  MessageBoxW(form_->hwnd(), L"x", L"Modal", MB_OK);
  EXPECT_TRUE(answerer.WaitAll());
  EXPECT_EQ(first.offered.size(), offered + 1);
}

TEST_F(WebTest, OnlyOwnDialogsAreClosedOrRenamed) {
  HWND main = form_->hwnd();
  // Windows of this program, like the engine's own boxes.
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TolvaTestDialog";
    return RegisterClassW(&wc);
  }();
  (void)atom;
  auto own = [](const wchar_t* title) {
    return CreateWindowExW(0, L"TolvaTestDialog", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  };
  // With script errors disabled, a "Script Error" window of this program is closed when it takes
  // activation from the main window.
  form_->menus.miViewDisableScriptErrors->checked = true;
  HWND script = own(L"Script Error");
  // WA_INACTIVE with lParam set to the window being activated, as the main window receives when a
  // dialog takes over.
  SendMessageW(main, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(script));
  Settle();
  EXPECT_FALSE(IsWindow(script)) << "a script error box is closed";
  HWND ie = own(L"Microsoft Internet Explorer");
  SendMessageW(main, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(ie));
  // Our own box with the engine's caption is renamed and given a small icon.
  EXPECT_EQ(Text(ie), L"Tolva");
  EXPECT_TRUE(SendMessageW(ie, WM_GETICON, ICON_SMALL, 0) != 0);
  DestroyWindow(ie);
  form_->menus.miViewDisableScriptErrors->checked = false;
  HWND kept = own(L"Script Error");
  SendMessageW(main, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(kept));
  Settle();
  // With the option off, the script error box stays open.
  EXPECT_TRUE(IsWindow(kept));
  DestroyWindow(kept);

  // Another program's window keeps its title, whatever it is.
  const std::wstring exe = Widen(quarnel::testing::BinPath("tolva_dialog_window.exe"));
  // The helper program's window gets the same caption, but it belongs to another process.
  std::wstring cmd = L"\"" + exe + L"\" Microsoft Internet Explorer";
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND foreign = nullptr;
  PumpUntil([&] {
    foreign = FindWindowW(nullptr, L"Microsoft Internet Explorer");
    return foreign != nullptr;
  }, 10000);
  ASSERT_TRUE(foreign);
  form_->menus.miViewDisableScriptErrors->checked = true;
  SendMessageW(main, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(foreign));
  // Even with the option on, the other process's window keeps its caption.
  EXPECT_EQ(Text(foreign), L"Microsoft Internet Explorer");
  // The helper is ended and waited for before its handles are closed.
  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
}  // namespace tolva::web
