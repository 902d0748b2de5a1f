// The game's state record and its steps. The whole numbers of the game are ints; the aiming
// delay is a single-precision value, since the difficulty is typed as a number.
#pragma once

#include <array>
#include <string>

#include "layouts.h"

namespace tembrel {

inline constexpr int max_bowlers = 4;
inline constexpr int frames = 10;
inline constexpr int pins = 10;

// One game; a restart discards it and starts with a fresh one.
struct BowlingGame {
  Layout layout = colour_layout;
  int bowler_count = 0;                               // 1-4
  std::array<std::string, max_bowlers> bowler_names;  // cut to the layout's name_length
  float aim_delay = 0;                                // 4 x the difficulty typed
  std::array<int, max_bowlers> running_total{};
  std::array<int, max_bowlers> bonus_state{1, 1, 1, 1};  // scoring states 1-5
  int frame = 1;                                         // 1-10
  int bowler = 0;                                        // whose turn; plays in colour bowler + 2
  int ball_number = 0;      // 0 first ball, 1 second (or first bonus), 2 last bonus ball
  int ball_pins = 0;        // pins down by the last ball
  int frame_pins = 0;       // pins down on the current rack
  bool fresh_rack = false;  // the last ball was rolled at a full new rack
};

// The colour bowler p plays in: 2 green, 3 cyan, 4 red, 5 magenta.
[[nodiscard]] inline int bowler_colour(int bowler) {
  return bowler + 2;
}

// Set-up and flow.
void run_bowling();
void draw_score_sheet(BowlingGame& game);

// Scoring: the running total and state after one ball, and record_ball, which applies them to
// the bowler and prints the total.
struct Score {
  int total = 0;
  int state = 1;
};
[[nodiscard]] Score score_ball(Score before, int ball_pins, int frame_pins, bool fresh_rack);
void record_ball(BowlingGame& game);

// One ball on the lane: first_ball draws a full rack, second_ball rolls at the pins left.
void first_ball(BowlingGame& game);
void second_ball(BowlingGame& game);
void roll_ball(BowlingGame& game);

// The closing advertisement of this game; never returns.
[[noreturn]] void show_closing_advert();

}  // namespace tembrel
