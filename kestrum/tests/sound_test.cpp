// The game's sounds on the virtual player's log: a volley and a torpedo after the opening tune,
// and the first notes of each tune.
#include <gtest/gtest.h>

#include <vector>

#include "console/keyboard.h"
#include "game_harness.h"

namespace kestrum::testing {
namespace {

using console::SoundLogEntry;
using std::chrono::milliseconds;

constexpr console::Duration unit = std::chrono::microseconds(2500);

TEST(Sound, AVolleyAndATorpedoAfterTheOpeningTune) {
  ScriptedGame game;
  game.start().charge(1, 'A').charge(1, 'B').charge(1, 'C');
  console::Screen next_volley;
  game.snapshot(next_volley);
  game.run();
  ASSERT_EQ(stage_of(next_volley), Stage::level_question);
  const std::vector<SoundLogEntry>& log = game.host.sound_log();

  // The opening tune's first C (octave 3, legato) is cut by the first throw's stop; the charge
  // sweeps of 0.0001 tick make no sound.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0].frequency_hz, 523);
  EXPECT_LT(log[0].units, 120);
  std::vector<SoundLogEntry> launch(log.begin() + 1, log.end());
  // Then the three launch runs of tones of 2 units, one after the other without a gap. The
  // opening tune left the music in background mode, so each run queues its tones as fast as the
  // queue (38 entries here) takes them, and the duration-0 stop after the run cuts the 38 still
  // queued: 83 of the 121 are heard per run.
  ASSERT_EQ(launch.size(), 3u * 83u);
  const std::vector<int> first_tones{820, 822, 823, 824, 826};
  for (std::size_t run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    for (std::size_t i = 0; i < first_tones.size(); ++i) {
      EXPECT_EQ(launch[run * 83 + i].frequency_hz, first_tones[i]);
    }
    EXPECT_EQ(launch[run * 83 + 82].frequency_hz, 943);  // 820 + 82 x 1.5 = 943
  }
  for (std::size_t i = 0; i < launch.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(launch[i].units, 2);
    if (i > 0) {
      EXPECT_EQ(launch[i].start, launch[i - 1].start + 2 * unit);
    }
  }
}

struct TuneCase {
  const char* name;
  void (*play)();
  std::vector<SoundLogEntry> first;  // the first entries at start 0, 1, ...
};

TEST(Sound, TheTunesStartWithTheirFirstNotesInTheBackground) {
  const std::vector<TuneCase> cases{
      // T200 L4: a quarter is 120 units; C C legato, then E normal: 105 and 15.
      {"opening", play_opening_tune, {{523, {}, 120}, {523, {}, 120}, {659, {}, 105}, {0, {}, 15}}},
      // T100 MN O3: a dotted eighth C of 180 units, then a sixteenth C of 60.
      {"sinking", play_sinking_tune, {{523, {}, 157}, {0, {}, 22}, {523, {}, 52}, {0, {}, 7}}},
      // T120 MN O2: G eighth (100 units), G dotted eighth (150), G sixteenth (50).
      {"victory",
       play_victory_tune,
       {{392, {}, 87}, {0, {}, 12}, {392, {}, 131}, {0, {}, 18}, {392, {}, 43}, {0, {}, 6}}},
  };
  for (const TuneCase& c : cases) {
    SCOPED_TRACE(c.name);
    console::HeadlessHost host;
    console::Duration returned{};
    (void)console::run_headless(host, [&] {
      c.play();
      returned = host.elapsed();
      console::pause_steps(120'000);  // a minute for the tune to be heard
      console::end_program();
    });
    const std::vector<SoundLogEntry>& log = host.sound_log();
    ASSERT_GE(log.size(), c.first.size());
    console::Duration start{};
    for (std::size_t i = 0; i < c.first.size(); ++i) {
      EXPECT_EQ(log[i].frequency_hz, c.first[i].frequency_hz) << i;
      EXPECT_EQ(log[i].units, c.first[i].units) << i;
      EXPECT_EQ(log[i].start, start) << i;
      start += c.first[i].units * unit;
    }
    // The opening tune fits the queue and the game goes on at once; the longer ones wait for
    // room only.
    if (log.size() <= 38) {
      EXPECT_EQ(returned, console::Duration::zero());
    } else {
      EXPECT_LT(returned, (log.back().start - 30 * unit));
    }
  }
}

}  // namespace
}  // namespace kestrum::testing
