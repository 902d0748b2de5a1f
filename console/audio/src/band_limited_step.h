// The band-limited step the square-wave generator places at each edge, as a table sampled from
// -latency_frames to +latency_frames frames around the edge. The programs carry it as a table
// made when they are built (tools/step_table.cpp): making it takes some 16,000 sines and
// cosines, and the maths library they come from would otherwise be loaded at every start.
#pragma once

#include <vector>

#include "console/internal/square_synth.h"

namespace console::audio::step_table {

inline constexpr int steps_per_frame = 64;  // table resolution between two frames
inline constexpr int half = SquareSynth::latency_frames;
inline constexpr int points = 2 * half * steps_per_frame + 1;

// The table's values, worked out: a windowed sinc integrated and normalised to run from exactly
// 0 to exactly 1.
[[nodiscard]] std::vector<double> compute();

}  // namespace console::audio::step_table
