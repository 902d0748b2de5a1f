#include <gtest/gtest.h>

#include "sound_player.h"

namespace console {
namespace {

TEST(TerminalSoundPlayer, TheHostGetsAPlayerThatQueues) {
  auto player = make_terminal_sound_player();
  ASSERT_NE(player, nullptr);
  EXPECT_GE(player->capacity(), 38U);
  EXPECT_TRUE(player->try_push({440, 400}));
  EXPECT_EQ(player->pending(), 1U);
  player->shut_down();
}

}  // namespace
}  // namespace console
