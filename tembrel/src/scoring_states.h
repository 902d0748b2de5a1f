// The scoring states. The running total gains the pins of every ball once; the bowler's state
// says how many more times the ball counts, and which state follows.
#pragma once

#include <array>

namespace tembrel {

// What decides the next state: the whole rack down (strike or spare), or this ball alone took
// ten pins.
enum class ScoringTest { rack_down, ten_by_this_ball };

struct ScoringState {
  int extra_counts = 0;  // times the ball's pins are added again
  ScoringTest test = ScoringTest::rack_down;
  int next_on_fresh_rack = 0;   // the test holds, on a ball at a full rack
  int next_on_second_ball = 0;  // the test holds, on a ball at the pins left
  int next_otherwise = 0;       // the test fails
};

inline constexpr int first_scoring_state = 1;

// scoring_states[state - 1]
inline constexpr std::array<ScoringState, 5> scoring_states{{
    {0, ScoringTest::rack_down, 2, 5, 1},         // 1 nothing pending: strike 2, spare 5
    {1, ScoringTest::ten_by_this_ball, 3, 3, 4},  // 2 a strike's first bonus ball
    {2, ScoringTest::ten_by_this_ball, 3, 3, 4},  // 3 two strikes waiting
    {1, ScoringTest::rack_down, 5, 5, 1},         // 4 a strike's second bonus ball
    {1, ScoringTest::ten_by_this_ball, 2, 2, 1},  // 5 a spare's bonus ball
}};

}  // namespace tembrel
