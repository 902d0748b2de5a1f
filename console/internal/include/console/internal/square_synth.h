// A one-voice square-wave generator whose edges are band-limited steps placed at their exact
// fractional times, so that high tones do not alias into noise. One phase runs across every
// call: consecutive segments join without a click, and a change of frequency keeps the wave
// continuous.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace console::audio {

class SquareSynth {
 public:
  // Half the length of the band-limited step in frames: the output lags the input by this much
  // (0.67 ms at 48 kHz).
  static constexpr int latency_frames = 32;
  // Tones above this are above hearing and sound as silence (they still take their time).
  static constexpr int highest_audible_hz = 20000;
  // Peak level of the square wave in 16-bit sample units (well below full scale: the band-limited
  // edges overshoot by about 9 %).
  static constexpr double amplitude = 8000.0;

  explicit SquareSynth(int sample_rate);

  // Renders the next out.size() frames of the signal: a square wave of `frequency_hz` (0, or
  // above hearing, is silence). The frames written are those of latency_frames earlier.
  void render(int frequency_hz, std::span<std::int16_t> out);
  // The same, added to what `out` holds (for a second voice mixed over the first).
  void render_add(int frequency_hz, std::span<std::int16_t> out);

 private:
  static constexpr int ring_size = 2 * latency_frames + 2;

  [[nodiscard]] double next_sample(int frequency_hz);
  void add_step(double time_in_frame, double height);
  [[nodiscard]] static std::size_t slot(std::int64_t frame) {
    return static_cast<std::size_t>((frame % ring_size + ring_size) % ring_size);
  }

  double sample_rate_;
  double phase_ = 0.0;  // cycles, 0 to 1: first half high, second half low
  double level_ = 0.0;  // the ideal wave's level right now
  std::int64_t frame_ = 0;
  std::array<double, ring_size> ring_{};  // frames frame_ - latency to frame_ + latency + 1
};

}  // namespace console::audio
