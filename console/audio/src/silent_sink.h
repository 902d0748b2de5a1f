// A sink with no sound at all that keeps a device's timing: frames play at the sample rate from
// the moment they are written (after those still playing), on the monotonic clock or on a clock
// handed in (which the player's tests move on themselves).
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "alsa_sink.h"
#include "audio_sink.h"
#include "console/playout.h"

namespace console::audio {

class SilentSink final : public AudioSink {
 public:
  using Clock = std::function<Duration()>;

  // The ALSA stream's timing: 5 ms blocks and the same lead.
  explicit SilentSink(int sample_rate, Clock clock = monotonic_now)
      : clock_(std::move(clock)),
        playout_(sample_rate),
        block_frames_(sample_rate / 200),
        lead_frames_(sample_rate * AlsaSink::lead_ms / 1000) {}

  [[nodiscard]] int block_frames() const override { return block_frames_; }
  [[nodiscard]] bool real_time() const override { return true; }
  [[nodiscard]] int lead_frames() const override { return lead_frames_; }
  [[nodiscard]] std::int64_t played_frames() override { return playout_.played(clock_()); }
  void write(std::span<const std::int16_t> frames) override {
    (void)playout_.append(clock_(), static_cast<std::int64_t>(frames.size()));
  }
  void discard() override { playout_.cut(clock_()); }
  void idle() override {}

 private:
  [[nodiscard]] static Duration monotonic_now() {
    return std::chrono::steady_clock::now().time_since_epoch();
  }

  Clock clock_;
  Playout playout_;
  int block_frames_;
  int lead_frames_;
};

}  // namespace console::audio
