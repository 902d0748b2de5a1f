// How long the ball takes on a fast machine, in steps of the console's counting loop
// (console::pause_step, 0.5 ms). The aiming delay adds its own steps on top of a frame, so a
// larger difficulty is always slower and the fastest ball still shows every row.
#pragma once

#include <algorithm>
#include <limits>

namespace tembrel {

// Every aiming step shows its row for at least this long (25 ms): difficulty 0 sweeps the
// nine rows and back in 0.4 s, fast but still a ball that moves visibly.
inline constexpr long aim_frame_steps = 50;
// The difficulty is typed without a range, and a larger one only slows the ball further; past
// this many steps (about sixteen years; twelve days where a long has only 32 bits, as in the
// browser build) it cannot get any slower, and the count stays one the counting loop can hold.
inline constexpr long longest_aim_delay_steps = static_cast<long>(
    std::min<long long>(1'000'000'000'000, std::numeric_limits<long>::max() - aim_frame_steps));
// A step of the silent roll (difficulty 0 or less, and the steps through the pins, which have
// no rumble) lasts as long as a step of the rumble, two units of 1/400 second (5 ms).
inline constexpr long silent_roll_steps = 10;
// The messages of the tenth frame's bonus balls stand for 1 s and 1.1 s.
inline constexpr long two_more_balls_pause_steps = 2000;
inline constexpr long one_more_ball_pause_steps = 2200;

}  // namespace tembrel
