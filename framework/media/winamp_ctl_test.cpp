// The player link against the fake player, a real window of another process: queries, posted
// commands, and a player that hangs or sits in a modal dialog.
#include <gtest/gtest.h>

#include "media/winamp_ctl.h"
#include "testing/fake_winamp.h"
#include "testing/pump.h"

namespace {

using namespace quarnel::media;
using quarnel::testing::FakeWinamp;
using quarnel::testing::PumpUntil;

// Milliseconds a call takes.
template <class F>
DWORD Timed(F f) {
  const DWORD start = GetTickCount();
  f();
  return GetTickCount() - start;
}

TEST(WinampLink, WithoutPlayerNothingIsSent) {
  ASSERT_EQ(WinampCtl::Window(), nullptr) << "a player window is left over from another test";
  WinampCtl link;
  EXPECT_FALSE(WinampCtl::WinampRunning());
  EXPECT_EQ(link.PositionMs(), std::nullopt);
  EXPECT_FALSE(WinampCtl::Command(kPlay));
  EXPECT_FALSE(WinampCtl::JumpTo(1000));
  EXPECT_EQ(WinampCtl::WinampSongTitle(), "");
}

TEST(WinampLink, QueriesAndCommandsReachThePlayer) {
  FakeWinamp fake({"12. Artist - Song - Winamp", 61500, 200, 3, false});
  ASSERT_TRUE(fake.started());
  WinampCtl link;
  EXPECT_TRUE(WinampCtl::WinampRunning());
  EXPECT_EQ(WinampCtl::WinampSongTitle(), "Artist - Song");
  EXPECT_EQ(link.PositionMs(), 61500);
  EXPECT_EQ(link.LengthS(), 200);
  EXPECT_EQ(link.Query(0, kGetPlaylistPos), 3);

  EXPECT_TRUE(WinampCtl::Command(kNextTrack));
  EXPECT_TRUE(WinampCtl::JumpTo(50000));
  EXPECT_TRUE(WinampCtl::SetVolume(128));
  EXPECT_TRUE(fake.WaitForLine("WM_USER 128 122"));
  const auto lines = fake.Lines();
  const std::vector<std::string> tail(lines.end() - 3, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"WM_COMMAND 40048", "WM_USER 50000 106", "WM_USER 128 122"}));
  EXPECT_EQ(link.PositionMs(), 50000);

  // A caption change shows at once: nothing is cached between requests.
  fake.SetCaption("2. Next - Winamp");
  EXPECT_EQ(WinampCtl::WinampSongTitle(), "Next");
}

TEST(WinampLink, HungPlayerIsAskedBrieflyThenLeftAloneForASecond) {
  FakeWinamp fake;
  ASSERT_TRUE(fake.started());
  WinampCtl link;
  ASSERT_EQ(link.LengthS(), 200);
  ASSERT_TRUE(fake.Hang());

  std::optional<LRESULT> answer;
  const DWORD first = Timed([&] { answer = link.LengthS(); });
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_LT(first, 450u) << "a query waits at most its time-out";
  EXPECT_TRUE(link.Skipping());
  EXPECT_TRUE(WinampCtl::WinampRunning()) << "a hung player still runs: no second start";

  // Within the second that follows the link does not wait at all.
  const DWORD skipped = Timed([&] {
    for (int i = 0; i < 20; ++i) answer = link.PositionMs();
  });
  EXPECT_EQ(answer, std::nullopt);
  EXPECT_LT(skipped, 100u);

  // Commands are posted, so they never wait on the hung player either.
  EXPECT_LT(Timed([] { WinampCtl::Command(kOpenFile, true); }), 100u);

  fake.Release();
  EXPECT_TRUE(PumpUntil([&] { return link.LengthS() == 200; }, 3000)) << "answers again once it pumps";
  EXPECT_FALSE(link.Skipping());
  EXPECT_TRUE(fake.WaitForLine("WM_COMMAND 40029"));
}

TEST(WinampLink, ModalDialogInThePlayerDoesNotHoldTheCaller) {
  FakeWinamp fake;
  ASSERT_TRUE(fake.started());
  fake.SetModal(true);
  WinampCtl link;
  EXPECT_LT(Timed([] { WinampCtl::Command(kPreferences, true); }), 100u);
  ASSERT_TRUE(fake.WaitForLine("WM_COMMAND 40012"));
  // The player's modal loop still answers queries.
  EXPECT_EQ(link.LengthS(), 200);
}

}  // namespace
