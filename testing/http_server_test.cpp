// The loopback HTTP server as a client of the suite sees it: through WinINet.
#include "testing/http_server.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <wininet.h>

#include <string>

namespace quarnel::testing {
namespace {

// Only status and body are always filled; content_length and the body stay empty when the send
// fails.
struct Answer {
  DWORD status = 0;      // 0: no answer at all
  DWORD open_error = 0;  // why the request failed
  bool read_failed = false;
  std::string body;
  DWORD content_length = 0;
  ULONGLONG ms = 0;
};

// One GET to 127.0.0.1 with a receive time-out set on the request handle before it is sent
// (the only time-out Wine honours).
Answer Get(int port, const std::string& target, DWORD timeout_ms = 5000) {
  Answer a;
  // Timed from before the session opens to after the handles close, so `ms` covers the whole
  // exchange, including a time-out.
  const ULONGLONG start = GetTickCount64();
  HINTERNET session = InternetOpenA("quarnel-test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  HINTERNET connection =
      InternetConnectA(session, "127.0.0.1", INTERNET_PORT(port), nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  HINTERNET request = HttpOpenRequestA(connection, "GET", target.c_str(), nullptr, nullptr, nullptr,
                                       INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 0);
  InternetSetOptionA(request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout_ms, sizeof timeout_ms);
  // A failed send leaves status at 0 and keeps its error; the tests treat status 0 as "no answer".
  if (!HttpSendRequestA(request, nullptr, 0, nullptr, 0)) {
    a.open_error = GetLastError();
  } else {
    DWORD size = sizeof a.status;
    HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &a.status, &size, nullptr);
    size = sizeof a.content_length;
    HttpQueryInfoA(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &a.content_length, &size, nullptr);
    char buf[256];
    for (;;) {
      DWORD got = 0;
      // A failed read keeps what arrived so far; a read of zero bytes is the normal end of the
      // body.
      if (!InternetReadFile(request, buf, sizeof buf, &got)) {
        a.read_failed = true;
        break;
      }
      if (got == 0) break;
      a.body.append(buf, got);
    }
  }
  InternetCloseHandle(request);
  InternetCloseHandle(connection);
  InternetCloseHandle(session);
  a.ms = GetTickCount64() - start;
  return a;
}

class HttpServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.started());
    // The page body is 46 bytes, the content length that the reset test expects.
    WriteFile(server / "page.html", "<html>forty-one bytes of a weather page</html>");
    CreateDirectoryA((server / "weather").c_str(), nullptr);
    // Mode::Normal serves "/weather/today" from this template, filling {{town}} and {{unit}} from
    // the query string.
    WriteFile(server / "weather\\today.tmpl", "<b>{{town}}</b> {{unit}}");
  }
  HttpServer server;
};

TEST_F(HttpServerTest, ServesFilesAndTemplatesAndLogsEveryRequestInOrder) {
  Answer page = Get(server.port(), "/page.html");
  EXPECT_EQ(page.status, 200u) << "error " << page.open_error << "\n" << server.Log();
  EXPECT_EQ(page.body, "<html>forty-one bytes of a weather page</html>");
  Answer filled = Get(server.port(), "/weather/today?town=Oslo&unit=C");
  EXPECT_EQ(filled.body, "<b>Oslo</b> C");
  Answer missing = Get(server.port(), "/nothing/here");
  EXPECT_EQ(missing.status, 404u);
  EXPECT_EQ(server.Requests(),
            (std::vector<std::string>{"/page.html", "/weather/today?town=Oslo&unit=C", "/nothing/here"}));
  EXPECT_EQ(server.RequestLines().at(0), "GET /page.html");
}

TEST_F(HttpServerTest, ErrorStatusesCarryTheirBodies) {
  server.SetMode("/page.html", HttpServer::Mode::NotFound, "<html>gone</html>");
  // "*" only covers paths without a mode of their own, so /page.html keeps its 404 while
  // /weather/today gets the 500.
  server.SetMode("*", HttpServer::Mode::ServerError);
  Answer gone = Get(server.port(), "/page.html");
  EXPECT_EQ(gone.status, 404u);
  EXPECT_EQ(gone.body, "<html>gone</html>");
  Answer broken = Get(server.port(), "/weather/today");
  EXPECT_EQ(broken.status, 500u);
  EXPECT_FALSE(broken.body.empty());
  // Both modes must be set back to Normal before /page.html answers 200 again; resetting "*" alone
  // would leave the 404.
  server.SetMode("*", HttpServer::Mode::Normal);
  server.SetMode("/page.html", HttpServer::Mode::Normal);
  EXPECT_EQ(Get(server.port(), "/page.html").status, 200u);
}

TEST_F(HttpServerTest, AResetInTheMiddleOfTheBodyLeavesItShort) {
  server.SetMode("/page.html", HttpServer::Mode::ResetMidBody);
  Answer cut = Get(server.port(), "/page.html");
  // Wine may read ahead while opening: the cut shows either there or while reading.
  if (cut.status != 0) {
    // The headers announce all 46 bytes even though the body stops short.
    EXPECT_EQ(cut.content_length, 46u);
    EXPECT_LT(cut.body.size(), 46u) << "the whole body arrived: " << cut.body;
  } else {
    EXPECT_NE(cut.open_error, 0u);
  }
  // One logged request shows the client did not retry after the cut.
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(HttpServerTest, ASilentServerIsEndedOnlyByTheClientsTimeOut) {
  server.SetMode("*", HttpServer::Mode::Silent);
  Answer none = Get(server.port(), "/page.html", 1000);
  EXPECT_EQ(none.status, 0u);
  EXPECT_NE(none.open_error, 0u);
  // With a 1000 ms time-out, 900 leaves room for timer granularity.
  EXPECT_GE(none.ms, 900u);
  EXPECT_EQ(server.Requests().size(), 1u) << "the request reached the server";
}

TEST_F(HttpServerTest, ASlowDripDeliversTheWholeBodyPieceByPiece) {
  server.SetMode("/page.html", HttpServer::Mode::SlowDrip, "150");
  Answer slow = Get(server.port(), "/page.html");
  EXPECT_EQ(slow.status, 200u);
  EXPECT_EQ(slow.body, "<html>forty-one bytes of a weather page</html>");
  // 46 bytes in 16-byte pieces makes three pieces (16, 16, 14) with two 150 ms gaps between them,
  // 300 ms, less 10 ms of slack.
  EXPECT_GE(slow.ms, 290u) << "three pieces, 150 ms apart";
}

TEST(HttpServerLifetime, TheServerProcessEndsWithTheObject) {
  int port = 0;
  {
    HttpServer server;
    ASSERT_TRUE(server.started());
    port = server.port();
    WriteFile(server / "x", "x");
    EXPECT_EQ(Get(port, "/x").status, 200u);
  }
  // The destructor has killed the server by now; the short time-out keeps a failure quick, and
  // status 0 means nothing accepted and answered.
  Answer after = Get(port, "/x", 1000);
  EXPECT_EQ(after.status, 0u) << "something still answers on the port";
}

}  // namespace
}  // namespace quarnel::testing
