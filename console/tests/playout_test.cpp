// The sound output's one timer (a steady playout on a clock) and the console's rounding of reals
// to whole numbers.
#include "console/playout.h"

#include <gtest/gtest.h>

#include <chrono>

#include "console/whole_number.h"

namespace console {
namespace {

using namespace std::chrono_literals;

TEST(WholeNumbers, NearestWithHalvesToEven) {
  struct Case {
    float value;
    int whole;
  };
  const Case cases[] = {
      {1.0f, 1},
      {1.4f, 1},
      {1.5f, 2},
      {2.5f, 2},
      {0.5f, 0},
      {10.4f, 10},
      {10.5f, 10},
      {10.6f, 11},
      {11.4f, 11},
      {79.5f, 80},
      {80.4f, 80},
      {78.5f, 78},
      {37.0f, 37},
      {-1.5f, -2},
      {-2.5f, -2},
      {0.0f, 0},
      {5.5f, 6},
      {16.5f, 16},
      {1.1f, 1},
      {2.2f, 2},
      // Below zero the whole part is the next lower number; far from zero the halves are the
      // last fractions a float holds, and above 2^24 every float is whole.
      {-0.4f, 0},
      {-0.6f, -1},
      {-1.4f, -1},
      {-2.0f, -2},
      {-3.5f, -4},
      {4194304.5f, 4194304},
      {4194305.5f, 4194306},
      {-4194305.5f, -4194306},
      {3.0e7f, 30000000},
      {-3.0e7f, -30000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_half_even(c.value), c.whole);
  }
}

TEST(Playout, ItemsPlayOneAfterAnotherByTheClock) {
  Playout units(400);                   // 2.5 ms each
  EXPECT_EQ(units.append(1s, 40), 0);   // 0.1 s
  EXPECT_EQ(units.append(1s, 20), 40);  // 0.05 s, straight after
  EXPECT_EQ(units.played(1s + 99ms), 39);
  EXPECT_EQ(units.played(1s + 100ms), 40);
  EXPECT_EQ(units.time_played(40), 1s + 100ms);
  EXPECT_EQ(units.time_played(60), 1s + 150ms);
  EXPECT_EQ(units.played(1s + 150ms), 60);
  EXPECT_EQ(units.played(1h), 60);
  // After a quiet spell the next items start when they are appended, not back in the past.
  EXPECT_EQ(units.append(12s, 4), 60);
  EXPECT_EQ(units.time_played(60), 12s);
  EXPECT_EQ(units.played(12s + 9ms), 63);
  EXPECT_EQ(units.time_played(64), 12s + 10ms);
}

TEST(Playout, ItemsAppendedWhileOthersPlayFollowWithoutAGap) {
  Playout units(400);
  EXPECT_EQ(units.append(0s, 2), 0);
  // Appended 1 ms later, while the first two still play: they start at 5 ms, not at 1 ms.
  EXPECT_EQ(units.append(1ms, 2), 2);
  EXPECT_EQ(units.time_played(2), 5ms);
  EXPECT_EQ(units.time_played(4), 10ms);
}

TEST(Playout, FramesAt48kHzKeepWholeNanosecondsWithoutDrift) {
  Playout frames(48000);
  (void)frames.append(0s, 48000 * 3600);  // an hour of frames
  EXPECT_EQ(frames.played(1s), 48000);
  EXPECT_EQ(frames.played(1s - 1ns), 47999);
  // 1 frame is 20833.33 ns: the time a frame has played is rounded up to the next nanosecond.
  EXPECT_EQ(frames.time_played(1), 20834ns);
  EXPECT_EQ(frames.played(20833ns), 0);
  EXPECT_EQ(frames.played(20834ns), 1);
  EXPECT_EQ(frames.time_played(48000 * 3600), 1h);
  EXPECT_EQ(frames.played(59min), 48000 * 3540);
}

TEST(Playout, ACutCountsEverythingAsPlayed) {
  Playout units(400);
  (void)units.append(0s, 400);
  EXPECT_EQ(units.played(100ms), 40);
  units.cut(100ms);
  EXPECT_EQ(units.played(100ms), 400);
  // What comes next starts when it comes, after the positions already handed out.
  EXPECT_EQ(units.append(150ms, 4), 400);
  EXPECT_EQ(units.time_played(404), 160ms);
}

}  // namespace
}  // namespace console
