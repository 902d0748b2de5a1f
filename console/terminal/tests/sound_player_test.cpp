#include <gtest/gtest.h>

#include <chrono>

#include "sound_player.h"

namespace console {
namespace {

using namespace std::chrono_literals;

TEST(SilentSoundPlayer, EntriesPassByTheClock) {
  Duration clock = 1s;
  SilentSoundPlayer player([&clock] { return clock; });
  EXPECT_GE(player.capacity(), 38U);
  ASSERT_TRUE(player.try_push({440, 40}));  // 0.1 s
  ASSERT_TRUE(player.try_push({0, 20}));    // 0.05 s
  EXPECT_EQ(player.pending(), 2U);
  clock += 99ms;
  EXPECT_EQ(player.pending(), 2U);
  clock += 1ms;
  EXPECT_EQ(player.pending(), 1U);
  clock += 50ms;
  EXPECT_EQ(player.pending(), 0U);
  // After a quiet spell the next entry starts when it is queued, not back in the past.
  clock += 10s;
  ASSERT_TRUE(player.try_push({440, 4}));
  EXPECT_EQ(player.pending(), 1U);
  clock += 9ms;
  EXPECT_EQ(player.pending(), 1U);
  clock += 1ms;
  EXPECT_EQ(player.pending(), 0U);
}

TEST(SilentSoundPlayer, FullQueueRefusesUntilStopped) {
  Duration clock = 0s;
  SilentSoundPlayer player([&clock] { return clock; });
  for (std::size_t i = 0; i < player.capacity(); ++i) ASSERT_TRUE(player.try_push({440, 1}));
  EXPECT_FALSE(player.try_push({440, 1}));
  EXPECT_EQ(player.pending(), player.capacity());
  clock += 2500us;  // the first entry has sounded: one place free
  EXPECT_TRUE(player.try_push({440, 1}));
  EXPECT_FALSE(player.try_push({440, 1}));
  player.stop_all();
  EXPECT_EQ(player.pending(), 0U);
  EXPECT_TRUE(player.try_push({440, 1}));
  player.shut_down();
  EXPECT_EQ(player.pending(), 0U);
}

TEST(SilentSoundPlayer, TheHostGetsAPlayerThatQueues) {
  Duration clock = 0s;
  auto player = make_terminal_sound_player([&clock] { return clock; });
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->try_push({440, 400}));
  EXPECT_EQ(player->pending(), 1U);
  player->shut_down();
}

}  // namespace
}  // namespace console
