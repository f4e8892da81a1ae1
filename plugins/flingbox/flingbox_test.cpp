// The drop zone through its real DLL in a fake bar slot: files dropped on Form1 (a real HDROP
// posted as WM_DROPFILES) travel to a real loopback FTP server, passive and active; failures are
// named in the error boxes, which an answerer thread reads and closes. Settings through the real
// registry, the password through the platform's data protection.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "core/handles.h"
#include "fling_password.h"
#include "fling_settings.h"
#include "net/ftp_client.h"
#include "plugin/quarnapi.h"
#include "testing/fake_slot.h"
#include "testing/ftp_server.h"
#include "testing/paths.h"
#include "testing/pixels.h"
#include "testing/plugin_library.h"
#include "testing/pump.h"
#include "testing/stall_probe.h"

namespace {

using namespace flingbox;
using quarnel::net::FromAnsi;
using quarnel::testing::FakeSlot;
using quarnel::testing::FtpServer;
using quarnel::testing::PluginLibrary;
using quarnel::testing::PumpUntil;
using quarnel::testing::ReadFile;
using quarnel::testing::TempDir;
using quarnel::testing::WindowPixels;
using quarnel::testing::WriteFile;

constexpr UINT kProgressMessage = WM_APP + 11;

std::string RandomBytes(std::size_t n, unsigned seed = 3) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring W(const std::string& s) { return FromAnsi(s); }

void ClearSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey); }

// --- Pure rules ---------------------------------------------------------------------------------

TEST(FlingRules, IsBinaryTable) {
  const std::wstring defaults = Settings().Ascii;
  struct Case {
    const wchar_t* name;
    const wchar_t* ascii;
    bool binary;
  } cases[] = {
      {L"README.TXT", defaults.c_str(), false},  // case ignored
      {L"c:\\x\\page.Html", defaults.c_str(), false},
      {L"photo.jpg", defaults.c_str(), true},
      {L"Makefile", defaults.c_str(), true},
      {L"archive.tar.gz", defaults.c_str(), true},  // only the last extension counts
      {L"notes.txt", L".t\r\nxt;.doc", false},      // line breaks inside an entry are removed
      {L"Makefile", L".txt;", true},                // an empty entry matches nothing
      {L"Makefile", L";;.txt", true},
      {L"a.c", L".txt;.c", false},
      {L"dir.v2\\noext", L".v2", true},  // the dot of a folder is no extension
  };
  for (const Case& c : cases) EXPECT_EQ(IsBinary(c.name, c.ascii), c.binary) << std::string(c.name, c.name + wcslen(c.name));
  // A long list with a match at its end.
  std::wstring long_list(10000, L'x');
  long_list += L";.last";
  EXPECT_FALSE(IsBinary(L"f.LAST", long_list));
}

TEST(FlingRules, HostDirAndPortTexts) {
  EXPECT_EQ(NormalizeHostDir(L"pub/in"), L"/pub/in");
  EXPECT_EQ(NormalizeHostDir(L"/pub"), L"/pub");
  EXPECT_EQ(NormalizeHostDir(L"/"), L"/");
  EXPECT_EQ(NormalizeHostDir(L"//x"), L"//x");
  EXPECT_EQ(NormalizeHostDir(L""), L"");
  const struct {
    const wchar_t* text;
    int port;
  } ports[] = {{L"", 21}, {L"2121", 2121}, {L"0", 21}, {L"70000", 21}, {L"65535", 65535}, {L"12a", 21}, {L"-5", 21}};
  for (const auto& p : ports) EXPECT_EQ(ParsePort(p.text), p.port);
  EXPECT_EQ(RemoteName(L"C:\\in\\README.TXT", true), L"readme.txt");
  EXPECT_EQ(RemoteName(L"C:\\in\\README.TXT", false), L"README.TXT");
}

// --- Settings in the registry --------------------------------------------------------------------

class FlingSettings : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override { ClearSettings(); }
  static quarnel::win::RegKey Key() {
    quarnel::win::RegKey k;
    RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, k.put(), nullptr);
    return k;
  }
  static std::wstring RawString(const wchar_t* name) {
    wchar_t buf[4096] = {};
    DWORD size = sizeof buf;
    RegGetValueW(HKEY_CURRENT_USER, kSettingsKey, name, RRF_RT_REG_SZ, nullptr, buf, &size);
    return buf;
  }
};

TEST_F(FlingSettings, RoundTripWithThePasswordProtected) {
  Settings s;
  s.Host = L"ftp.example.invalid";
  s.Port = 2121;
  s.User = L"me";
  s.Password = L"p\u00e4ss w0rd";
  s.HostDir = L"/pub/in";
  s.Lowercase = true;
  s.Passive = true;
  s.Ascii = L".txt;.c";
  WriteSettings(s);
  const std::wstring stored = RawString(L"Password");
  EXPECT_TRUE(IsProtected(stored));
  EXPECT_EQ(stored.find(L"w0rd"), std::wstring::npos);
  Settings r = ReadSettings();
  EXPECT_EQ(r.Host, s.Host);
  EXPECT_EQ(r.Port, 2121);
  EXPECT_EQ(r.User, L"me");
  EXPECT_EQ(r.Password, s.Password);
  EXPECT_EQ(r.HostDir, L"/pub/in");
  EXPECT_TRUE(r.Lowercase);
  EXPECT_TRUE(r.Passive);
  EXPECT_EQ(r.Ascii, L".txt;.c");
}

// One missing or mistyped value takes its own default and costs the others nothing.
TEST_F(FlingSettings, EachValueFallsBackOnItsOwn) {
  quarnel::win::RegKey k = Key();
  auto str = [&](const wchar_t* name, const std::wstring& v) {
    RegSetValueExW(k.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()), DWORD((v.size() + 1) * 2));
  };
  auto num = [&](const wchar_t* name, DWORD v) {
    RegSetValueExW(k.get(), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  };
  str(L"Host", L"h");
  str(L"Port", L"2121");  // a text where a number belongs
  str(L"Password", L"plain-old");  // stored plain by an older version
  str(L"HostDir", L"pub/in");
  num(L"Passive", 1);
  str(L"Lowercase", L"yes");
  k.reset();
  Settings r = ReadSettings();
  EXPECT_EQ(r.Host, L"h");
  EXPECT_EQ(r.Port, 21);
  EXPECT_EQ(r.User, L"");
  EXPECT_EQ(r.Password, L"plain-old");
  EXPECT_EQ(r.HostDir, L"/pub/in");
  EXPECT_TRUE(r.Passive);
  EXPECT_FALSE(r.Lowercase);
  EXPECT_EQ(r.Ascii, Settings().Ascii);
  for (DWORD bad : {0u, 70000u}) {
    k = Key();
    num(L"Port", bad);
    k.reset();
    EXPECT_EQ(ReadSettings().Port, 21) << bad;
  }
  // The close writes back what was read: the password now protected, nothing reset.
  WriteSettings(r);
  EXPECT_TRUE(IsProtected(RawString(L"Password")));
  EXPECT_EQ(ReadSettings().Password, L"plain-old");
  EXPECT_EQ(RawString(L"Host"), L"h");
  // A damaged protected value reads as empty, never as its stored text.
  EXPECT_EQ(UnprotectPassword(L"dpapi:00FF"), L"");
}

// --- The plug-in --------------------------------------------------------------------------------

// Answers every message box of this process with OK and keeps its text; fills the settings
// dialog when one shows. Runs on its own thread, so the UI thread's modal loops go on.
class Answerer {
 public:
  // `dialog` runs on the answerer's thread when a settings dialog shows; answers the button to
  // press (IDOK or IDCANCEL).
  explicit Answerer(std::function<int(HWND)> dialog = {}) : dialog_(std::move(dialog)) {
    thread_ = std::thread([this] { Loop(); });
  }
  ~Answerer() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::wstring> Boxes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
  }
  int Dialogs() const { return dialogs_; }

 private:
  static BOOL CALLBACK Collect(HWND w, LPARAM lp) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
    return TRUE;
  }
  void Loop() {
    while (!stop_) {
      std::vector<HWND> windows;
      EnumWindows(Collect, LPARAM(&windows));
      for (HWND w : windows) {
        if (seen_.count(w)) continue;
        wchar_t cls[64] = {};
        GetClassNameW(w, cls, 64);
        if (std::wstring(cls) == L"#32770") {
          seen_.insert(w);
          wchar_t text[65536] = {};
          GetDlgItemTextW(w, 0xFFFF, text, 65536);
          {
            std::lock_guard<std::mutex> lock(mutex_);
            boxes_.push_back(text);
          }
          PostMessageW(w, WM_COMMAND, IDOK, 0);
        } else if (std::wstring(cls) == L"TForm2") {
          seen_.insert(w);
          ++dialogs_;
          int button = dialog_ ? dialog_(w) : IDCANCEL;
          SendMessageW(GetDlgItem(w, button), BM_CLICK, 0, 0);
        }
      }
      Sleep(20);
    }
  }
  std::function<int(HWND)> dialog_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> dialogs_{0};
  std::mutex mutex_;
  std::vector<std::wstring> boxes_;
  std::set<HWND> seen_;
};

HGLOBAL MakeDrop(const std::vector<std::wstring>& paths) {
  std::size_t chars = 1;
  for (const auto& p : paths) chars += p.size() + 1;
  HGLOBAL h = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* df = static_cast<DROPFILES*>(GlobalLock(h));
  df->pFiles = sizeof(DROPFILES);
  df->fWide = TRUE;
  wchar_t* out = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(df) + sizeof(DROPFILES));
  for (const auto& p : paths) {
    memcpy(out, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
    out += p.size() + 1;
  }
  *out = 0;
  GlobalUnlock(h);
  return h;
}

class FlingDrop : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ClearSettings(); }
  void TearDown() override {
    if (started_) lib_.CloseModule();
    ClearSettings();
  }
  // Settings for `server` (passive as the parameter says), then the plug-in in a slot.
  void Start(const FtpServer* server, const std::wstring& host_dir = L"", bool lowercase = false,
             const char* password = FtpServer::kPassword) {
    Settings s;
    if (server) {
      s.Host = L"127.0.0.1";
      s.Port = server->port();
      s.User = W(FtpServer::kUser);
      s.Password = W(password);
    }
    s.HostDir = host_dir;
    s.Lowercase = lowercase;
    s.Passive = GetParam();
    WriteSettings(s);
    StartPlugin();
  }
  void StartPlugin() {
    form_ = lib_.StartModuleEx(slot_.hwnd());
    ASSERT_NE(form_, nullptr);
    started_ = true;
  }
  void Drop(const std::vector<std::wstring>& paths) {
    ASSERT_TRUE(PostMessageW(form_, WM_DROPFILES, WPARAM(MakeDrop(paths)), 0));
  }
  std::wstring Local(const std::string& name, const std::string& content) {
    WriteFile(local_ / name, content);
    return W(local_ / name);
  }
  TempDir local_;
  PluginLibrary lib_{"flingbox.dll"};
  FakeSlot slot_;
  HWND form_ = nullptr;
  bool started_ = false;
};

INSTANTIATE_TEST_SUITE_P(Modes, FlingDrop, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

// Rows of the gauge filled with ThrobberBack, read from the screen.
int GaugeRows(HWND form) {
  ColorScheme s{};
  LoadColorScheme(&s);
  WindowPixels px(form);
  int rows = 0;
  for (int y = 1; y < 28; ++y) rows += px.At(33, y) == COLORREF(s.ThrobberBack);
  return rows;
}

// After each report that a file is done, how full the gauge shows on screen.
int full_rows;
LRESULT CALLBACK WatchGauge(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR) {
  LRESULT r = DefSubclassProc(h, m, w, l);
  if (m == kProgressMessage && l > 0 && w == WPARAM(l)) full_rows = std::max(full_rows, GaugeRows(h));
  return r;
}

TEST_P(FlingDrop, FilesArriveWholeAsciiWithServerLineEndsAndTheGaugeFills) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  const std::string data = RandomBytes(300000);
  const std::wstring bin = Local("Photo.JPG", data), txt = Local("README.TXT", "a\r\nb\r\n"), empty = Local("e.bin", "");
  Start(&server, L"", true);
  full_rows = 0;
  SetWindowSubclass(form_, WatchGauge, 1, 0);
  Answerer answerer;
  Drop({bin, txt, empty});
  ASSERT_TRUE(PumpUntil([&] { return Exists(server / "readme.txt") && Exists(server / "e.bin"); }, 30000)) << server.Log();
  EXPECT_EQ(ReadFile(server / "photo.jpg"), data);
  EXPECT_EQ(ReadFile(server / "readme.txt"), "a\nb\n");
  EXPECT_EQ(ReadFile(server / "e.bin"), "");
  EXPECT_EQ(full_rows, 27);
  EXPECT_TRUE(answerer.Boxes().empty());
}

TEST_P(FlingDrop, EmptyHostOpensTheDialogAndCancelSendsNothing) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  Start(nullptr);
  Answerer answerer([](HWND) { return IDCANCEL; });
  Drop({Local("a.bin", "a")});
  ASSERT_TRUE(PumpUntil([&] { return answerer.Dialogs() == 1; }, 10000));
  quarnel::testing::PumpFor(300);
  EXPECT_FALSE(Exists(server / "a.bin"));
  EXPECT_TRUE(ReadSettings().Host.empty());
}

TEST_P(FlingDrop, SettingsTypedIntoTheDialogAreStoredAndUsed) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  CreateDirectoryA((server / "pub").c_str(), nullptr);
  Start(nullptr);
  const int port = server.port();
  Answerer answerer([port](HWND d) {
    SetDlgItemTextW(d, 101, L"127.0.0.1");
    SetDlgItemTextW(d, 102, std::to_wstring(port).c_str());
    SetDlgItemTextW(d, 103, L"quarn");
    SetDlgItemTextW(d, 104, L"secret");
    SetDlgItemTextW(d, 105, L"pub");
    return IDOK;
  });
  Drop({Local("a.bin", "abc")});
  ASSERT_TRUE(PumpUntil([&] { return Exists(server / "pub\\a.bin"); }, 30000)) << server.Log();
  EXPECT_EQ(ReadFile(server / "pub\\a.bin"), "abc");
  Settings stored = ReadSettings();
  EXPECT_EQ(stored.HostDir, L"/pub");
  EXPECT_EQ(stored.Port, port);
  EXPECT_EQ(stored.Password, L"secret");
}

// What ends a drop early gets one box, and nothing is sent.
TEST_P(FlingDrop, ConnectionAndDirectoryFailuresAreBoxedAndSendNothing) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  struct Case {
    int port;
    const char* password;
    const wchar_t* dir;
    std::wstring box;
  } cases[] = {
      {FtpServer::ClosedPort(), FtpServer::kPassword, L"", L"Unable to connect to 127.0.0.1"},
      {server.port(), "wrong", L"", L"Unable to connect to 127.0.0.1"},
      {server.port(), FtpServer::kPassword, L"/missing", L"Unable to change to directory /missing"},
  };
  const std::wstring file = Local("a.bin", "a");
  for (const Case& c : cases) {
    Settings s;
    s.Host = L"127.0.0.1";
    s.Port = c.port;
    s.User = W(FtpServer::kUser);
    s.Password = W(c.password);
    s.HostDir = c.dir;
    s.Passive = GetParam();
    WriteSettings(s);
    PluginLibrary lib("flingbox.dll");
    FakeSlot slot;
    HWND form = lib.StartModuleEx(slot.hwnd());
    Answerer answerer;
    PostMessageW(form, WM_DROPFILES, WPARAM(MakeDrop({file})), 0);
    ASSERT_TRUE(PumpUntil([&] { return !answerer.Boxes().empty(); }, 30000));
    EXPECT_EQ(answerer.Boxes()[0], c.box);
    EXPECT_FALSE(Exists(server / "a.bin"));
    EXPECT_FALSE(Exists(server / "missing"));
    lib.CloseModule();
  }
}

// The second of three is refused by the server; the first and third arrive, the second is named.
TEST_P(FlingDrop, RefusedFileIsNamedAndTheOthersStillGo) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  CreateDirectoryA((server / "b.bin").c_str(), nullptr);  // a folder where the file should go
  const std::wstring a = Local("a.bin", "aaa"), b = Local("b.bin", "bbb"), c = Local("c.bin", "ccc");
  const std::wstring folder = W(local_ / "folder");
  CreateDirectoryW(folder.c_str(), nullptr);
  Start(&server);
  Answerer answerer;
  Drop({a, b, folder, c});
  ASSERT_TRUE(PumpUntil([&] { return !answerer.Boxes().empty(); }, 30000)) << server.Log();
  EXPECT_EQ(answerer.Boxes()[0], L"The following files could not be uploaded:\r\n" + b + L"\r\n" + folder + L"\r\n");
  EXPECT_EQ(ReadFile(server / "a.bin"), "aaa");
  EXPECT_EQ(ReadFile(server / "c.bin"), "ccc");
  EXPECT_FALSE(Exists(server / "b.bin.part"));
}

// A cut upload is a failure whether or not the server says so, and the remote file of the same
// name is left as it was.
TEST_P(FlingDrop, CutUploadIsNamedAndTheOldRemoteFileSurvives) {
  for (const char* mode : {"cut=50000", "cutquiet=50000"}) {
    SCOPED_TRACE(mode);
    FtpServer server({mode});
    ASSERT_TRUE(server.started()) << server.Log();
    WriteFile(server / "big.bin", "old");
    const std::wstring big = Local("big.bin", RandomBytes(400000));
    Settings s;
    s.Host = L"127.0.0.1";
    s.Port = server.port();
    s.User = W(FtpServer::kUser);
    s.Password = W(FtpServer::kPassword);
    s.Passive = GetParam();
    WriteSettings(s);
    PluginLibrary lib("flingbox.dll");
    FakeSlot slot;
    HWND form = lib.StartModuleEx(slot.hwnd());
    Answerer answerer;
    PostMessageW(form, WM_DROPFILES, WPARAM(MakeDrop({big})), 0);
    ASSERT_TRUE(PumpUntil([&] { return !answerer.Boxes().empty(); }, 30000));
    EXPECT_EQ(answerer.Boxes()[0], L"The following files could not be uploaded:\r\n" + big + L"\r\n");
    EXPECT_EQ(ReadFile(server / "big.bin"), "old");
    lib.CloseModule();
  }
}

// Long and empty paths, and a thousand of them in one drop: every one is asked for at its own
// length and the ones that cannot be read are all named.
TEST_P(FlingDrop, LongPathsAndAThousandFiles) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  std::wstring deep = W(local_.path());
  while (deep.size() < 300) {
    deep += L"\\folder_with_a_long_name";
    CreateDirectoryW(deep.c_str(), nullptr);
  }
  const std::wstring long_path = deep + L"\\long.bin";
  ASSERT_GE(long_path.size(), 300u);
  {
    const quarnel::win::FileHandle f(
        CreateFileW(long_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(f);
    DWORD n;
    ::WriteFile(f.get(), "long", 4, &n, nullptr);
  }
  std::vector<std::wstring> paths{long_path};
  std::wstring expected = L"The following files could not be uploaded:\r\n";
  for (int i = 0; i < 999; ++i) {
    paths.push_back(W(local_ / ("gone" + std::to_string(i) + ".bin")));
    expected += paths.back() + L"\r\n";
  }
  Start(&server);
  Answerer answerer;
  Drop(paths);
  ASSERT_TRUE(PumpUntil([&] { return !answerer.Boxes().empty(); }, 60000));
  EXPECT_EQ(ReadFile(server / "long.bin"), "long");
  EXPECT_EQ(answerer.Boxes()[0], expected);
}

// While a drop waits on a server, the bar's thread runs free: a timer of the test keeps firing,
// a second drop waits its turn, and closing the module cancels the upload and lets the library go.
TEST_P(FlingDrop, SilentServerLeavesTheBarFreeAndCloseModuleCancels) {
  FtpServer server({"nobanner"});
  ASSERT_TRUE(server.started()) << server.Log();
  Start(&server);
  Answerer answerer;
  quarnel::testing::StallProbe probe;
  const DWORD calm = probe.LongestWait(500);
  Drop({Local("a.bin", "a")});
  Drop({Local("b.bin", "b")});
  const DWORD gap = probe.LongestWait(2000);
  EXPECT_LE(gap, quarnel::testing::StallBudget(calm));
  std::printf("longest gap while the server stays silent: %lu ms\n", gap);
  const ULONGLONG start = GetTickCount64();
  lib_.CloseModule();
  started_ = false;
  EXPECT_LT(GetTickCount64() - start, 1000u);
  EXPECT_FALSE(IsWindow(form_));
  quarnel::testing::PumpFor(200);
  EXPECT_TRUE(answerer.Boxes().empty());
}

// Without the fixture's own reference on the library, so the unload can be seen. CloseModule
// while the transfer waits on the server (in the middle of the data, or after it for the
// server's verdict) returns at once; the library goes once the call it waited on has ended.
TEST(FlingUnload, CloseModuleMidTransferReturnsAtOnceAndUnloadsLater) {
  struct Case {
    const char* mode;
    bool whole;  // wait until the server has the whole file (and holds its verdict)
    bool held;   // the call is still stuck once the host has let the library go
  } cases[] = {{"throttle=100000", false, false}, {"hold226", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ClearSettings();
    TempDir local;
    FtpServer server({c.mode});
    ASSERT_TRUE(server.started()) << server.Log();
    const std::string data = RandomBytes(c.whole ? 100000 : 4000000);
    WriteFile(local / "slow.bin", data);
    ULONGLONG close_ms = 0;
    {
      PluginLibrary lib("flingbox.dll");
      Settings s;
      s.Host = L"127.0.0.1";
      s.Port = server.port();
      s.User = W(FtpServer::kUser);
      s.Password = W(FtpServer::kPassword);
      s.Passive = true;
      WriteSettings(s);
      FakeSlot slot;
      HWND form = lib.StartModuleEx(slot.hwnd());
      PostMessageW(form, WM_DROPFILES, WPARAM(MakeDrop({W(local / "slow.bin")})), 0);
      ASSERT_TRUE(PumpUntil(
          [&] {
            const std::size_t got = ReadFile(server / "slow.bin.part").size();
            return c.whole ? got == data.size() : got > 0;
          },
          30000))
          << server.Log();
      close_ms = lib.TimedCloseModule();
      EXPECT_FALSE(IsWindow(form));
    }
    EXPECT_LT(close_ms, 1000u);
    std::printf("CloseModule, %s: %llu ms\n", c.mode, close_ms);
    const auto loaded = [] { return quarnel::testing::LibraryLoaded(L"flingbox.dll"); };
    // The worker still in the call keeps the library until the call ends.
    if (c.held) {
      EXPECT_TRUE(loaded());
    }
    server.Release();
    // A transfer cut short can hold its file handle's close for Wine's own 30 s wait for the
    // server's confirmation: allow for that wait, not less.
    EXPECT_TRUE(PumpUntil([&] { return !loaded(); }, 45000));
    EXPECT_FALSE(Exists(server / "slow.bin"));
  }
  ClearSettings();
}

}  // namespace
