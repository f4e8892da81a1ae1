// The echo and lookup seam: the real ICMP echo to loopback addresses, and the fake that stands
// in for hosts that do not answer. Nothing here leaves the machine.
#include <windows.h>

#include <gtest/gtest.h>

#include "echo.h"
#include "fake_echo.h"

namespace {

using namespace pinger;

// Waits for the echo's event and answers its reply; fails the test when it does not fire.
EchoReply Await(Echo& echo, HANDLE event, DWORD ms = 5000) {
  EXPECT_EQ(WaitForSingleObject(event, ms), WAIT_OBJECT_0);
  return echo.Reply();
}

TEST(EchoSeam, DottedAddresses) {
  const struct { const char* text; bool ok; } cases[] = {
      {"127.0.0.1", true}, {"0.0.0.0", true}, {"255.255.255.255", true}, {"127.0.0.256", false},
      {"127.0.0", false}, {"127.0.0.1.", false}, {" 127.0.0.1", false}, {"127.0.0.01", true},
      {"127.0.0.0001", false}, {"", false}, {"localhost", false}, {"1..2.3", false},
  };
  for (const auto& c : cases) {
    auto v = ParseDotted(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
  }
  EXPECT_EQ(DottedText(*ParseDotted("10.20.30.40")), "10.20.30.40");
}

TEST(EchoSeam, RealEchoToLoopbackAddresses) {
  auto echo = MakeIcmpEcho();
  for (const char* ip : {"127.0.0.1", "127.0.0.2"}) {
    HANDLE e = echo->Start(ip, 1000);
    const auto r = Await(*echo, e);
    EXPECT_EQ(r.type, ReplyType::EchoReply) << ip;
    EXPECT_EQ(r.source, ip) << "each address answers from itself";
    EXPECT_LT(r.time_ms, 1000u);
  }
  // Not an address: an error at once, nothing sent.
  HANDLE e = echo->Start("not an address", 1000);
  EXPECT_EQ(Await(*echo, e, 0).type, ReplyType::Error);
  // Giving up an echo and starting the next one.
  echo->Start("127.0.0.1", 1000);
  echo->Cancel();
  e = echo->Start("127.0.0.1", 1000);
  EXPECT_EQ(Await(*echo, e).type, ReplyType::EchoReply);
}

TEST(EchoSeam, RealLookupOfLocalhost) {
  EXPECT_EQ(MakeSocketResolver()->Resolve("localhost"), "127.0.0.1");
}

TEST(EchoSeam, FakeRulesTable) {
  const auto rules = ParseFakeRules(
      "127.0.0.9=timeout;127.0.0.8=unreachable@50;127.0.0.7=from:127.0.0.1;127.0.0.6=reply@300;"
      "gone.test=noname;printer.test=name:127.0.0.2;bad;=reply;x=what;y=reply@z");
  const FakeRules expected = {
      {"127.0.0.9", {FakeRule::Timeout, "", 0}},     {"127.0.0.8", {FakeRule::Unreachable, "", 50}},
      {"127.0.0.7", {FakeRule::From, "127.0.0.1", 0}}, {"127.0.0.6", {FakeRule::Reply, "", 300}},
      {"gone.test", {FakeRule::NoName, "", 0}},      {"printer.test", {FakeRule::Name, "127.0.0.2", 0}},
  };
  EXPECT_EQ(rules, expected);
}

TEST(EchoSeam, FakeAnswersAndKeepsEverythingElseOnTheMachine) {
  auto echo = MakeFakeEcho(ParseFakeRules("10.1.1.1=timeout;10.1.1.2=unreachable;10.1.1.3=from:10.9.9.9;"
                                          "10.1.1.4=reply@200"),
                           MakeIcmpEcho());
  HANDLE e = echo->Start("10.1.1.1", 300);
  EXPECT_EQ(WaitForSingleObject(e, 150), WAIT_TIMEOUT) << "a timeout waits the host's timeout";
  EXPECT_EQ(Await(*echo, e).type, ReplyType::TimedOut);

  e = echo->Start("10.1.1.2", 300);
  EXPECT_EQ(Await(*echo, e).type, ReplyType::Unreachable);

  e = echo->Start("10.1.1.3", 300);
  auto r = Await(*echo, e);
  EXPECT_EQ(r.type, ReplyType::EchoReply);
  EXPECT_EQ(r.source, "10.9.9.9");

  e = echo->Start("10.1.1.4", 3000);
  EXPECT_EQ(WaitForSingleObject(e, 100), WAIT_TIMEOUT);
  r = Await(*echo, e);
  EXPECT_EQ(r.type, ReplyType::EchoReply);
  EXPECT_EQ(r.source, "10.1.1.4");

  e = echo->Start("127.0.0.2", 1000);  // no rule, loopback: the real echo
  r = Await(*echo, e);
  EXPECT_EQ(r.type, ReplyType::EchoReply);
  EXPECT_EQ(r.source, "127.0.0.2");

  e = echo->Start("10.1.1.99", 1000);  // no rule, off the machine: never sent
  EXPECT_EQ(Await(*echo, e, 100).type, ReplyType::Error);

  auto names = MakeFakeResolver(ParseFakeRules("gone.test=noname;printer.test=name:127.0.0.2"), MakeSocketResolver());
  EXPECT_EQ(names->Resolve("gone.test"), "");
  EXPECT_EQ(names->Resolve("printer.test"), "127.0.0.2");
  EXPECT_EQ(names->Resolve("LocalHost"), "127.0.0.1");
  EXPECT_EQ(names->Resolve("example.com"), "") << "no lookup leaves the machine";
}

}  // namespace
