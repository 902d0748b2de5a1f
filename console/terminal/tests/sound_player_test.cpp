#include <gtest/gtest.h>

#include "sound_player.h"

namespace console {
namespace {

TEST(TerminalSoundPlayer, TheHostGetsAPlayerThatQueues) {
  auto player = make_terminal_sound_player();
  ASSERT_NE(player, nullptr);
  EXPECT_GE(player->capacity(), 38U);
  // A tone of 100 s: still queued when asked, however long this thread is held up before.
  EXPECT_TRUE(player->try_push({440, 40000}));
  EXPECT_EQ(player->pending(), 1U);
  player->shut_down();
}

}  // namespace
}  // namespace console
