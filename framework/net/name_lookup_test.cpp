// The host look-up through the real resolver, and the stall tests hold it with.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "net/name_lookup.h"
#include "testing/pump.h"
#include "testing/resolver_stall.h"

namespace quarnel::net {
namespace {

TEST(HostLookup, LocalhostThroughTheRealResolver) {
  EXPECT_EQ(HostAddresses("localhost"), std::vector<std::string>{"127.0.0.1"});
  EXPECT_EQ(LastHostAddress("localhost"), "127.0.0.1");
  EXPECT_EQ(LastHostAddress("127.0.0.2"), "127.0.0.2");
}

TEST(HostLookup, AStalledResolverHoldsTheLookUpUntilReleasedThenAnswersForReal) {
  std::atomic<bool> done{false};
  std::string answer;
  std::thread lookup;
  {
    testing::ResolverStall stall;
    lookup = std::thread([&] {
      answer = LastHostAddress("localhost");
      done = true;
    });
    testing::PumpFor(300);
    EXPECT_FALSE(done) << "held while the resolver is stalled";
    stall.Release();
    EXPECT_TRUE(testing::PumpUntil([&] { return done.load(); }, 5000));
  }
  lookup.join();
  EXPECT_EQ(answer, "127.0.0.1");
  // Once the stall has ended, look-ups go straight through.
  EXPECT_EQ(LastHostAddress("localhost"), "127.0.0.1");
}

}  // namespace
}  // namespace quarnel::net
