#include "band_limited_step.h"

#include <cmath>
#include <numbers>

namespace console::audio::step_table {

namespace {

// Cut-off of the step's low-pass as a fraction of the sample rate: low enough that the window's
// transition band ends before the folding frequency, so little can alias back.
constexpr double cutoff = 0.42;

}  // namespace

// (The table holds the smooth step itself, not its difference to the ideal step: that difference
// jumps at 0 and cannot be interpolated.)
std::vector<double> compute() {
  std::vector<double> impulse(points);
  for (int i = 0; i < points; ++i) {
    const double t = static_cast<double>(i - half * steps_per_frame) / steps_per_frame;
    const double x = 2.0 * cutoff * t;
    const double sinc = x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    // Blackman-Harris window over the table.
    const double w = 2.0 * std::numbers::pi * i / (points - 1);
    const double window =
        0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
    impulse[static_cast<std::size_t>(i)] = sinc * window;
  }
  double sum = 0.0;
  for (const double v : impulse) sum += v;
  std::vector<double> step(points);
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
}

}  // namespace console::audio::step_table
