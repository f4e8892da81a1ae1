// The FTP client against a real pyftpdlib server on 127.0.0.1, passive and active, plus the
// ways a server fails: refused login, missing and read-only folders, a cut upload with and
// without 426, a refused rename, a server that never greets or never confirms.
#include <gtest/gtest.h>

#include <random>

#include "net/ftp_client.h"
#include "net/quarn_ftp.h"
#include "testing/ftp_server.h"
#include "testing/paths.h"
#include "testing/pump.h"

namespace quarnel::net {
namespace {

using testing::FtpServer;
using testing::PumpUntil;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Each byte is the low eight bits of one draw from a fixed-seed mt19937, so a given seed always
// yields the same content, and zero bytes and line-end bytes can occur among them; a binary
// transfer must carry these unchanged.
std::string RandomBytes(std::size_t n, unsigned seed = 7) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

// The server's files are checked through its local folder, so this one test serves for both local
// items and what arrived on the server.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring W(const std::string& s) { return FromAnsi(s); }

// Trace: size 300 starts at 1000 ms; 100 bytes at 1500 is only 500 ms in, so no report; the next
// 100 at 2001 is 1001 ms in, so it reports. 50 more at 2500 is 499 ms after that report, so no
// report. The 500 at 2600 is clamped to the 50 left, and it reports because nothing remains.
TEST(ProgressClock, ReportsAtMostOnceASecondAndAtTheEnd) {
  ProgressClock clock;
  clock.Start(300, 1000);
  EXPECT_FALSE(clock.Add(100, 1500));
  EXPECT_TRUE(clock.Add(100, 2001));  // more than a second since the start
  EXPECT_EQ(clock.done(), 200u);
  EXPECT_EQ(clock.rate(), 200u);  // 200 bytes in 1.001 s, rounded up
  EXPECT_FALSE(clock.Add(50, 2500));
  EXPECT_TRUE(clock.Add(500, 2600));  // nothing remains: report, and never count past the size
  EXPECT_EQ(clock.done(), 300u);
  EXPECT_EQ(clock.remaining(), 0u);
}

// The bool parameter runs each test twice, once in passive and once in active mode; Connect logs
// in with the server's user and, unless a test passes another, its password, without changing
// directory.
class FtpUpload : public ::testing::TestWithParam<bool> {
 protected:
  bool passive() const { return GetParam(); }
  bool Connect(FtpConnection& c, const FtpServer& s, const char* password = FtpServer::kPassword) {
    return c.Connect(L"127.0.0.1", W(FtpServer::kUser), s.port(), passive(), L"", W(password));
  }
  TempDir local_;
};

// Names the instances so a failure shows which data-connection mode broke.
INSTANTIATE_TEST_SUITE_P(Modes, FtpUpload, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Passive" : "Active"; });

TEST_P(FtpUpload, BinaryAndEmptyFilesArriveWholeAndNoPartIsLeft) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  // Three full blocks plus 17 bytes, so the upload ends on a short block after several full ones.
  const std::string data = RandomBytes(3 * FtpConnection::kBlockSize + 17);
  WriteFile(local_ / "data.bin", data);
  WriteFile(local_ / "empty.bin", "");
  FtpConnection c(L"flingbox");
  ASSERT_TRUE(Connect(c, server)) << c.Status();
  EXPECT_TRUE(c.IsConnected());
  // last_size starts at a value no report for this file would leave, so a missing final report
  // fails both checks.
  std::uint64_t last_done = 0, last_size = 1;
  EXPECT_TRUE(c.PutFile(W(local_ / "data.bin"), L"data.bin", TransferType::Binary,
                        [&](std::uint64_t done, std::uint64_t size) { last_done = done, last_size = size; }))
      << c.Status();
  EXPECT_EQ(last_done, data.size());
  EXPECT_EQ(last_size, data.size());
  // An empty file must still be created on the server, here with no progress callback at all.
  EXPECT_TRUE(c.PutFile(W(local_ / "empty.bin"), L"empty.bin", TransferType::Binary)) << c.Status();
  EXPECT_EQ(ReadFile(server / "data.bin"), data);
  EXPECT_TRUE(Exists(server / "empty.bin"));
  EXPECT_EQ(ReadFile(server / "empty.bin"), "");
  // No temporary name may remain once the rename has put each file in place.
  EXPECT_FALSE(Exists(server / "data.bin.part"));
  EXPECT_FALSE(Exists(server / "empty.bin.part"));
  c.Disconnect();
  EXPECT_FALSE(c.IsConnected());
}

TEST_P(FtpUpload, AsciiFilesArriveWithTheServersLineEnds) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  // The local file has CRLF line ends; in ASCII mode the stored copy must have the server's LF
  // ends.
  WriteFile(local_ / "README.TXT", "one\r\ntwo\r\n");
  FtpConnection c(L"flingbox");
  ASSERT_TRUE(Connect(c, server)) << c.Status();
  // The remote name differs from the local one, so the stored name comes only from the second
  // argument.
  EXPECT_TRUE(c.PutFile(W(local_ / "README.TXT"), L"readme.txt", TransferType::Ascii)) << c.Status();
  EXPECT_EQ(ReadFile(server / "readme.txt"), "one\ntwo\n");
}

TEST_P(FtpUpload, WideLocalNamesAndDirectoriesWork) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  CreateDirectoryA((server / "pub").c_str(), nullptr);
  CreateDirectoryA((server / "pub\\in").c_str(), nullptr);
  // The local name holds accented Latin and CJK characters, so it is created with CreateFileW and
  // passed in wide form.
  std::wstring local = W(local_.path()) + L"\\Gr\u00fc\u00dfe \u4e2d\u6587.bin";
  HANDLE f = CreateFileW(local.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD n;
  ::WriteFile(f, "abc", 3, &n, nullptr);
  CloseHandle(f);
  FtpConnection c(L"flingbox");
  // Connect changes to a folder two levels deep, so the plain remote name lands there.
  ASSERT_TRUE(c.Connect(L"127.0.0.1", W(FtpServer::kUser), server.port(), passive(), L"/pub/in",
                        W(FtpServer::kPassword)))
      << c.Status();
  EXPECT_TRUE(c.PutFile(local, L"wide.bin", TransferType::Binary)) << c.Status();
  EXPECT_EQ(ReadFile(server / "pub\\in\\wide.bin"), "abc");
}

// Each case has its own connection in its own scope, so each one is destroyed before the next case
// starts.
TEST_P(FtpUpload, RefusedLoginClosedPortAndMissingFolderFail) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  {
    FtpConnection c(L"flingbox");
    EXPECT_FALSE(Connect(c, server, "wrong"));
    // Status keeps the server's reply, so its first three characters give the reply code: 530 for
    // the refused login.
    EXPECT_EQ(c.Status().substr(0, 3), "530") << c.Status();
    EXPECT_FALSE(c.IsConnected());
  }
  {
    FtpConnection c(L"flingbox");
    EXPECT_FALSE(c.Connect(L"127.0.0.1", W(FtpServer::kUser), FtpServer::ClosedPort(), passive(), L"",
                           W(FtpServer::kPassword)));
  }
  {
    FtpConnection c(L"flingbox");
    ASSERT_TRUE(Connect(c, server));
    // A folder that does not exist gives reply 550 and a false result.
    EXPECT_FALSE(c.SetDirectory(L"/missing"));
    EXPECT_EQ(c.Status().substr(0, 3), "550") << c.Status();
  }
}

TEST_P(FtpUpload, StatusNeverShowsThePassword) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  FtpConnection c(L"flingbox");
  ASSERT_TRUE(Connect(c, server));
  // Both the password itself and the command that carries it are checked for.
  EXPECT_EQ(c.Status().find(FtpServer::kPassword), std::string::npos) << c.Status();
  EXPECT_EQ(c.Status().find("PASS"), std::string::npos) << c.Status();
}

TEST_P(FtpUpload, ReadOnlyFolderRefusesTheFileAndTheRestStillGoes) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  WriteFile(local_ / "a.bin", "aaaa");
  FtpConnection c(L"flingbox");
  ASSERT_TRUE(Connect(c, server));
  // In this folder the server refuses the remote file, which PutError reports as RemoteOpen, with
  // reply 550.
  ASSERT_TRUE(c.SetDirectory(W(std::string("/") + FtpServer::kReadOnlyFolder)));
  EXPECT_FALSE(c.PutFile(W(local_ / "a.bin"), L"a.bin", TransferType::Binary));
  EXPECT_EQ(c.LastPutError(), PutError::RemoteOpen);
  EXPECT_EQ(c.Status().substr(0, 3), "550") << c.Status();
  // The same connection still works after the refusal: back at the root, the same upload succeeds.
  ASSERT_TRUE(c.SetDirectory(L"/"));
  EXPECT_TRUE(c.PutFile(W(local_ / "a.bin"), L"a.bin", TransferType::Binary)) << c.Status();
  EXPECT_EQ(ReadFile(server / "a.bin"), "aaaa");
}

TEST_P(FtpUpload, UnreadableLocalItemsNeverReachTheServer) {
  FtpServer server;
  ASSERT_TRUE(server.started()) << server.Log();
  // Three items that cannot be read: a folder, a missing file, and a file held open with share
  // mode 0, so any other open of it fails.
  CreateDirectoryA((local_ / "folder").c_str(), nullptr);
  WriteFile(local_ / "locked.bin", "x");
  HANDLE lock = CreateFileA((local_ / "locked.bin").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  FtpConnection c(L"flingbox");
  ASSERT_TRUE(Connect(c, server));
  for (const char* name : {"folder", "missing.bin", "locked.bin"}) {
    EXPECT_FALSE(c.PutFile(W(local_ / name), W(name), TransferType::Binary)) << name;
    EXPECT_EQ(c.LastPutError(), PutError::LocalFile) << name;
    EXPECT_FALSE(Exists(server / name)) << name;
    // Neither the final nor the temporary name appears on the server.
    EXPECT_FALSE(Exists(server / (std::string(name) + ".part"))) << name;
  }
  CloseHandle(lock);
}

// A cut upload fails whether or not the server admits it (426, or a 226 over a short file),
// and the old remote file of the same name stays whole.
TEST_P(FtpUpload, CutUploadFailsAndKeepsTheOldRemoteFile) {
  for (const char* mode : {"cut=100000", "cutquiet=100000"}) {
    SCOPED_TRACE(mode);
    // A fresh server for each mode, seeded with an old file under the name the upload targets.
    FtpServer server({mode});
    ASSERT_TRUE(server.started()) << server.Log();
    WriteFile(server / "big.bin", "old contents");
    WriteFile(local_ / "big.bin", RandomBytes(1000000));
    FtpConnection c(L"flingbox");
    ASSERT_TRUE(Connect(c, server));
    EXPECT_FALSE(c.PutFile(W(local_ / "big.bin"), L"big.bin", TransferType::Binary));
    EXPECT_EQ(ReadFile(server / "big.bin"), "old contents");
    // The temporary file may vanish only after PutFile returns, so the check waits up to 2000 ms
    // while pumping messages.
    EXPECT_TRUE(PumpUntil([&] { return !Exists(server / "big.bin.part"); }, 2000));
  }
}

// When the server refuses the rename, the upload still succeeds, with the whole file under its own
// name and no temporary file left.
TEST_P(FtpUpload, RefusedRenameSendsTheFileUnderItsOwnName) {
  FtpServer server({"norename"});
  ASSERT_TRUE(server.started()) << server.Log();
  const std::string data = RandomBytes(100000);
  WriteFile(local_ / "r.bin", data);
  FtpConnection c(L"flingbox");
  ASSERT_TRUE(Connect(c, server));
  EXPECT_TRUE(c.PutFile(W(local_ / "r.bin"), L"r.bin", TransferType::Binary)) << c.Status();
  EXPECT_EQ(ReadFile(server / "r.bin"), data);
  EXPECT_FALSE(Exists(server / "r.bin.part"));
}

// WinINet would wait 60 s for a greeting and 30 s for a transfer's verdict whatever its time-out
// options say; the watchdog gives up after its own stretch without progress.
TEST(FtpWatchdog, SilentServersFailAfterTheWatchdog) {
  TempDir local;
  WriteFile(local / "x.bin", RandomBytes(1000));
  {
    FtpServer server({"nobanner"});
    ASSERT_TRUE(server.started()) << server.Log();
    // A 1500 ms watchdog in place of the 30000 ms default.
    FtpConnection c(L"flingbox", 1500);
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(c.Connect(L"127.0.0.1", W(FtpServer::kUser), server.port(), true, L"", W(FtpServer::kPassword)));
    // 15000 ms is far below WinINet's 60 s wait for a greeting.
    EXPECT_LT(GetTickCount64() - start, 15000u);
    // The exact status text the connection gives when the watchdog ends a connect.
    EXPECT_EQ(c.Status(), "No answer from the server");
  }
  {
    FtpServer server({"no226"});
    ASSERT_TRUE(server.started()) << server.Log();
    FtpConnection c(L"flingbox", 1500);
    ASSERT_TRUE(c.Connect(L"127.0.0.1", W(FtpServer::kUser), server.port(), true, L"", W(FtpServer::kPassword)));
    // Nothing frees a close that waits for the transfer's verdict before WinINet's own 30 s;
    // the upload still counts as failed and never takes the file's name.
    ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(c.PutFile(W(local / "x.bin"), L"x.bin", TransferType::Binary));
    // This bound leaves room for WinINet's 30 s close.
    EXPECT_LT(GetTickCount64() - start, 45000u);
    // Aborted rather than Verdict: it is the watchdog closing the session that fails the call.
    EXPECT_EQ(c.LastPutError(), PutError::Aborted);
    EXPECT_FALSE(Exists(server / "x.bin"));
    EXPECT_FALSE(c.IsConnected());
  }
}

// A global counter, because a timer callback gets no context pointer.
int ticks;
void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) { ++ticks; }

// The window thread keeps running its messages (here a timer) while a call waits on a server
// that never answers, and the call still ends.
TEST(TQuarnFTP, CallsPumpTheCallersMessagesWhileTheyWait) {
  FtpServer server({"nobanner"});
  ASSERT_TRUE(server.started()) << server.Log();
  ticks = 0;
  // A thread timer with no window: Tick runs only when this thread dispatches the WM_TIMER
  // message, so any ticks at all show that messages were pumped during the call.
  UINT_PTR timer = SetTimer(nullptr, 0, 50, Tick);
  TQuarnFTP ftp(L"flingbox", 2000);
  EXPECT_FALSE(ftp.Connect(L"127.0.0.1", W(FtpServer::kUser), server.port(), true, L"", W(FtpServer::kPassword)));
  KillTimer(nullptr, timer);
  // At 50 ms a tick, 10 ticks mean at least about 500 ms of pumping while the call waited.
  EXPECT_GE(ticks, 10);
}

TEST(TQuarnFTP, ReportsProgressOnTheCallersThreadAndAbortEndsATransfer) {
  FtpServer server({"throttle=200000"});
  ASSERT_TRUE(server.started()) << server.Log();
  TempDir local;
  WriteFile(local / "slow.bin", RandomBytes(8000000));  // 40 s at the server's pace
  TQuarnFTP ftp(L"flingbox");
  ASSERT_TRUE(ftp.Connect(L"127.0.0.1", W(FtpServer::kUser), server.port(), true, L"", W(FtpServer::kPassword)));
  const DWORD caller = GetCurrentThreadId();
  bool on_caller = true;
  std::uint64_t seen = 0;
  // Aborts on the first report that has bytes done; on_caller stays true only if every report
  // arrived on the test's own thread.
  ftp.OnProgress = [&](std::uint64_t done, std::uint64_t) {
    on_caller = on_caller && GetCurrentThreadId() == caller;
    seen = done;
    if (done > 0) ftp.Abort();
  };
  ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(ftp.PutFile(W(local / "slow.bin"), L"slow.bin"));
  // Sooner than the whole transfer would take; the cut itself may wait out Wine's 30 s close.
  EXPECT_LT(GetTickCount64() - start, 36000u);
  EXPECT_TRUE(on_caller);
  EXPECT_GT(seen, 0u);
  EXPECT_EQ(ftp.LastPutError(), PutError::Aborted);
  // An aborted upload never takes the file's name.
  EXPECT_FALSE(Exists(server / "slow.bin"));
}

}  // namespace
}  // namespace quarnel::net
