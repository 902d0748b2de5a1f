#include "console/internal/square_synth.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "band_limited_step.h"

namespace console::audio {

namespace {

using step_table::half;
using step_table::steps_per_frame;
constexpr int table_points = step_table::points;

#ifdef CONSOLE_STEP_TABLE_BUILT
// Made when the library was built (console_step_table).
constexpr double built_step_table[] = {
#include "band_limited_step.inc"
};
static_assert(std::size(built_step_table) == table_points);

const double* band_limited_step() {
  return built_step_table;
}
#else
// Made at the first edge, not at start: a player is made as a program starts, and most runs
// (silent ones, and every one before its first sound) never need it. Made, it costs some 16,000
// sines and cosines, about half a millisecond, once per process.
const double* band_limited_step() {
  static const std::vector<double> table = step_table::compute();
  return table.data();
}
#endif

// The band-limited step minus the ideal step at `t` frames from the edge (-half <= t <= half).
double residual_at(double t) {
  const double* table = band_limited_step();
  const double position = (t + half) * steps_per_frame;
  const auto index = std::clamp(static_cast<int>(position), 0, table_points - 2);
  const double fraction = position - index;
  const auto i = static_cast<std::size_t>(index);
  const double smooth = table[i] + (table[i + 1] - table[i]) * fraction;
  return smooth - (t >= 0.0 ? 1.0 : 0.0);
}

}  // namespace

SquareSynth::SquareSynth(int sample_rate) : sample_rate_(sample_rate) {}

// One ideal step of `height` at `time_in_frame` (0 to 1) after frame_: the ring gets the
// difference between the band-limited and the ideal step for the frames around it.
void SquareSynth::add_step(double time_in_frame, double height) {
  const double edge = static_cast<double>(frame_) + time_in_frame;
  const auto first = std::max(static_cast<std::int64_t>(std::ceil(edge - half)), frame_ - half);
  const auto last = static_cast<std::int64_t>(std::floor(edge + half));
  for (std::int64_t k = first; k <= last; ++k) {
    ring_[slot(k)] += height * residual_at(static_cast<double>(k) - edge);
  }
}

// Opens frame_ (its ideal level at the frame's time, then the edges up to the next frame) and
// returns the finished sample of frame_ - latency_frames.
double SquareSynth::next_sample(int frequency_hz) {
  const bool sounding = frequency_hz > 0 && frequency_hz <= highest_audible_hz;
  const double step = frequency_hz > 0 ? frequency_hz / sample_rate_ : 0.0;
  // A new segment starts on this frame: the level moves to where its wave stands.
  const double target = sounding ? (phase_ < 0.5 ? amplitude : -amplitude) : 0.0;
  if (target != level_) {
    add_step(0.0, target - level_);
    level_ = target;
  }
  ring_[slot(frame_)] += level_;

  // Edges in (frame_, frame_ + 1]: they belong to the next frame's ideal level.
  double consumed = 0.0;
  while (step > 0.0) {
    const double edge_phase = phase_ < 0.5 ? 0.5 : 1.0;
    const double needed = (edge_phase - phase_) / step;
    if (consumed + needed > 1.0) {
      phase_ += (1.0 - consumed) * step;
      break;
    }
    consumed += needed;
    phase_ = edge_phase >= 1.0 ? 0.0 : 0.5;
    if (sounding) {
      const double next = phase_ < 0.5 ? amplitude : -amplitude;
      add_step(consumed, next - level_);
      level_ = next;
    }
  }

  const std::size_t done = slot(frame_ - half);
  const double sample = ring_[done];
  ring_[done] = 0.0;
  ++frame_;
  return sample;
}

void SquareSynth::render(int frequency_hz, std::span<std::int16_t> out) {
  for (std::int16_t& frame : out) frame = 0;
  render_add(frequency_hz, out);
}

void SquareSynth::render_add(int frequency_hz, std::span<std::int16_t> out) {
  for (std::int16_t& frame : out) {
    const double mixed = std::round(frame + next_sample(frequency_hz));
    frame = static_cast<std::int16_t>(std::clamp(mixed, -32768.0, 32767.0));
  }
}

}  // namespace console::audio
