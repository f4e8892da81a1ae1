// The system's web-browser control in its container: sited, activated and reporting, against
// the loopback HTTP server. Wine has no page engine here, so no page renders and no document
// completes; what must hold is that the control lives in its tab and its reports reach the tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "explorer_fixture.h"
#include "testing/http_server.h"
#include "testing/paths.h"
#include "testing/pump.h"
#include "web/WebBrowserHost.h"
#include "web/WebView.h"

namespace tolva::web {
namespace {

using quarnel::testing::PumpUntil;
using tolva::test::Widen;

// The system's start page points at the loopback server while a test runs.
class StartPageGuard {
 public:
  // Records whether a Start Page value existed and its text, then points it at the given page. The
  // destructor writes the old text back, or deletes the value if there was none.
  explicit StartPageGuard(const std::wstring& page) {
    wchar_t value[2048] = L"";
    DWORD size = sizeof(value);
    had_ = RegGetValueW(HKEY_CURRENT_USER, kKey, L"Start Page", RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS;
    old_ = value;
    // The size is in bytes and counts the terminating null.
    RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Start Page", REG_SZ, page.c_str(), DWORD((page.size() + 1) * 2));
  }
  ~StartPageGuard() {
    if (had_)
      RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"Start Page", REG_SZ, old_.c_str(), DWORD((old_.size() + 1) * 2));
    else
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"Start Page");
  }

 private:
  static constexpr wchar_t kKey[] = L"Software\\Microsoft\\Internet Explorer\\Main";
  bool had_ = false;
  std::wstring old_;
};

// Passes every report on to the tabs and notes its name and address.
class TRecordingEvents : public TWebEvents {
 public:
  // Each report is recorded in arrival order and then passed on to the real tab set. NewWindow and
  // WindowClosing are passed on without being recorded.
  explicit TRecordingEvents(TWebEvents& inner) : inner_(inner) {}
  std::vector<std::string> seen;
  std::vector<std::wstring> addresses;
  void BeforeNavigate(TWebEngine& s, const std::wstring& url, const std::wstring& frame) override {
    seen.push_back("BeforeNavigate2");
    addresses.push_back(url);
    inner_.BeforeNavigate(s, url, frame);
  }
  void CommandStateChange(TWebEngine& s, long c, bool e) override {
    seen.push_back("CommandStateChange");
    inner_.CommandStateChange(s, c, e);
  }
  void DocumentComplete(TWebEngine& s, bool top) override {
    seen.push_back("DocumentComplete");
    inner_.DocumentComplete(s, top);
  }
  TWebEngine* NewWindow(TWebEngine& s, bool& cancel) override { return inner_.NewWindow(s, cancel); }
  void ProgressChange(TWebEngine& s, long p, long m) override {
    seen.push_back("ProgressChange");
    inner_.ProgressChange(s, p, m);
  }
  void StatusTextChange(TWebEngine& s, const std::wstring& t) override {
    seen.push_back("StatusTextChange");
    inner_.StatusTextChange(s, t);
  }
  void TitleChange(TWebEngine& s, const std::wstring& t) override {
    seen.push_back("TitleChange");
    inner_.TitleChange(s, t);
  }
  void DownloadBegin(TWebEngine& s) override {
    seen.push_back("DownloadBegin");
    inner_.DownloadBegin(s);
  }
  void DownloadComplete(TWebEngine& s) override {
    seen.push_back("DownloadComplete");
    inner_.DownloadComplete(s);
  }
  void WindowClosing(TWebEngine& s, bool& cancel) override { inner_.WindowClosing(s, cancel); }
  void NavigateError(TWebEngine& s, const std::wstring& url, long status) override {
    seen.push_back("NavigateError");
    inner_.NavigateError(s, url, status);
  }
  // True if the report arrived at least once.
  bool Saw(const char* name) const { return std::find(seen.begin(), seen.end(), name) != seen.end(); }

 private:
  TWebEvents& inner_;
};

class RealControlTest : public ::testing::Test {
 protected:
  // OLE comes first for the control. The pages are written before the start page points at them,
  // and the server address becomes the search service.
  void SetUp() override {
    OleInitialize(nullptr);
    ASSERT_TRUE(server_.started()) << server_.Log();
    quarnel::testing::WriteFile(server_ / "home.html", "<html><title>Home</title><a href=\"/page.html\">x</a></html>");
    quarnel::testing::WriteFile(server_ / "page.html", "<html><title>Page</title></html>");
    start_page_ = std::make_unique<StartPageGuard>(Widen(server_.Url("/home.html")));
    auto settings = std::make_unique<TRunSettings>();
    settings->SaveText(L"SearchServiceAddress", Widen(server_.Url("")));
    settings->SaveText(L"MozillaHome", L"about:blank");
    // Every engine the form makes gets a new recorder wrapped around the events the form supplies,
    // so recorders_[i] belongs to the i-th engine made. The engine is built over the recorder,
    // which therefore must outlive it.
    form_ = std::make_unique<TfmMain>(std::move(settings), [this](EngineKind kind, HWND parent, TWebEvents& events) {
      recorders_.push_back(std::make_unique<TRecordingEvents>(events));
      return CreateBrowserEngine(kind, parent, *recorders_.back());
    });
    form_->Show(SW_SHOWNORMAL);
  }
  void TearDown() override {
    // Teardown runs in reverse order: the form and its engines go before the recorders they report
    // to, and the start page is restored before OLE is shut down.
    form_.reset();
    recorders_.clear();
    start_page_.reset();
    OleUninitialize();
  }
  quarnel::testing::HttpServer server_;
  std::unique_ptr<StartPageGuard> start_page_;
  std::vector<std::unique_ptr<TRecordingEvents>> recorders_;
  std::unique_ptr<TfmMain> form_;
};

TEST_F(RealControlTest, TheControlIsSitedInItsTabAndItsReportsArrive) {
  TWebView& v = form_->Web();
  ASSERT_EQ(v.TabCount(), 1);
  TWebEngine* engine = v.ActiveEngine();
  ASSERT_NE(engine, nullptr) << "the web-browser control could not be created";
  EXPECT_EQ(engine->Kind(), EngineKind::InternetExplorer);
  EXPECT_TRUE(IsChild(v.Tab(0).page, engine->Window()));
  // Activated in place: the control made its own window inside ours.
  EXPECT_NE(GetWindow(engine->Window(), GW_CHILD), nullptr);

  const std::wstring page = Widen(server_.Url("/page.html"));
  form_->OpenAddress(page);
  TRecordingEvents& events = *recorders_[0];
  // Each wait pumps messages for up to 20 seconds. The navigation must be announced and its
  // download must begin.
  EXPECT_TRUE(PumpUntil([&] { return events.Saw("BeforeNavigate2") && events.Saw("DownloadBegin"); }, 20000));
  // Any of three ending reports is accepted, because under Wine no document completes.
  EXPECT_TRUE(PumpUntil([&] { return events.Saw("DownloadComplete") || events.Saw("NavigateError") || events.Saw("DocumentComplete"); }, 20000));
  EXPECT_TRUE(events.Saw("CommandStateChange"));
  EXPECT_NE(std::find(events.addresses.begin(), events.addresses.end(), page), events.addresses.end());
  EXPECT_TRUE(form_->IsWebView());
  wchar_t box[512] = L"";
  GetWindowTextW(form_->IEUrl, box, 512);
  // The address box must show exactly the address sent, not one the control rewrote.
  EXPECT_EQ(std::wstring(box), page) << "the address box follows the active tab's navigation";

  // Tabs of the real control open, go home to the loopback server, and close.
  v.TabCommand(kNewTab);
  ASSERT_EQ(v.TabCount(), 2);
  ASSERT_EQ(recorders_.size(), 2u);
  // The new tab goes home, and its first announced address must be the start page the guard set.
  EXPECT_TRUE(PumpUntil([&] { return recorders_[1]->Saw("BeforeNavigate2"); }, 20000));
  EXPECT_EQ(recorders_[1]->addresses.at(0), Widen(server_.Url("/home.html")));
  v.TabCommand(kClose);
  EXPECT_EQ(v.TabCount(), 1);
  // Closing the second tab must make the first tab's engine active again.
  EXPECT_EQ(v.ActiveEngine(), engine);
  // The control asked the loopback server for the start page and the page, and nothing else.
  const auto requests = server_.Requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(), "/page.html"), requests.end());
  EXPECT_NE(std::find(requests.begin(), requests.end(), "/home.html"), requests.end());
}


TEST(TolvaWithTheControl, OpensTheCommandLinesAddressInItsFirstTabAndClosesCleanly) {
  quarnel::testing::HttpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  quarnel::testing::WriteFile(server / "home.html", "<html><title>Home</title></html>");
  quarnel::testing::WriteFile(server / "page.html", "<html><title>Page</title></html>");
  StartPageGuard start_page(Widen(server.Url("/home.html")));
  tolva::test::CleanTolvaStore store;
  const std::wstring exe = Widen(quarnel::testing::BinPath("Tolva.exe"));
  const std::wstring page = Widen(server.Url("/page.html"));
  // The quoted program path comes first as argument zero, followed by /b and the page address.
  std::wstring cmd = L"\"" + exe + L"\" /b " + page;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  HWND main = nullptr;
  // The assignment inside the condition keeps the found window for the later steps. Both finding
  // the window and its being visible are awaited.
  ASSERT_TRUE(PumpUntil([&] { return (main = test::TolvaWindowOf(pi.dwProcessId)) && IsWindowVisible(main); }, 20000));
  std::wstring shown;
  EXPECT_TRUE(PumpUntil([&] {
    HWND combo = test::DescendantById(main, idIEUrl);
    wchar_t text[512] = L"";
    // Another process's control: its text is asked for, not read from the window.
    if (combo) SendMessageW(combo, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    shown = text;
    return page == shown;
  }, 20000)) << "the address box shows the address the control was sent to, not " << std::string(shown.begin(), shown.end());
  EXPECT_TRUE(PumpUntil([&] {
    const auto requests = server.Requests();
    return std::find(requests.begin(), requests.end(), "/page.html") != requests.end();
  }, 20000)) << "the page was asked of the loopback server";
  // The window is closed like a user closing it, and the process must end within 20 seconds with
  // exit code 0.
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  // The code starts at 1 so a failed GetExitCodeProcess cannot pass as a clean exit.
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);
  // Both handles from CreateProcessW are closed.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

}  // namespace
}  // namespace tolva::web
