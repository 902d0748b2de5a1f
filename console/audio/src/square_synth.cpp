#include "console/internal/square_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace console::audio {

namespace {

constexpr int steps_per_frame = 64;  // table resolution between two frames
constexpr int half = SquareSynth::latency_frames;
constexpr int table_points = 2 * half * steps_per_frame + 1;
// Cut-off of the step's low-pass as a fraction of the sample rate: low enough that the window's
// transition band ends before the folding frequency, so little can alias back.
constexpr double cutoff = 0.42;

// The band-limited step, sampled from -half to +half frames: a windowed sinc integrated and
// normalised to run from exactly 0 to exactly 1. (The table holds the smooth step itself, not its
// difference to the ideal step: that difference jumps at 0 and cannot be interpolated.)
const std::vector<double>& band_limited_step() {
  static const std::vector<double> table = [] {
    std::vector<double> impulse(table_points);
    for (int i = 0; i < table_points; ++i) {
      const double t = static_cast<double>(i - half * steps_per_frame) / steps_per_frame;
      const double x = 2.0 * cutoff * t;
      const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      // Blackman-Harris window over the table.
      const double w = 2.0 * std::numbers::pi * i / (table_points - 1);
      const double window =
          0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
      impulse[static_cast<std::size_t>(i)] = sinc * window;
    }
    double sum = 0.0;
    for (const double v : impulse) sum += v;
    std::vector<double> step(table_points);
    double running = 0.0;
    for (std::size_t i = 0; i < step.size(); ++i) {
      // Half of each point before and half after it: the step is symmetric about t = 0.
      running += impulse[i] * 0.5;
      step[i] = running / sum;
      running += impulse[i] * 0.5;
    }
    step.front() = 0.0;
    step.back() = 1.0;
    return step;
  }();
  return table;
}

// The band-limited step minus the ideal step at `t` frames from the edge (-half <= t <= half).
double residual_at(double t) {
  const std::vector<double>& table = band_limited_step();
  const double position = (t + half) * steps_per_frame;
  const auto index = std::clamp(static_cast<int>(position), 0, table_points - 2);
  const double fraction = position - index;
  const auto i = static_cast<std::size_t>(index);
  const double smooth = table[i] + (table[i + 1] - table[i]) * fraction;
  return smooth - (t >= 0.0 ? 1.0 : 0.0);
}

}  // namespace

// The step's table is made at the first edge, not here: a player is made as a program starts,
// and most runs (silent ones, and every one before its first sound) never need it. Made, it
// costs some 16,000 sines and cosines, about half a millisecond, once per process.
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
