// A sink with no sound at all that keeps a device's timing: frames are "played" at the sample
// rate from the moment they are written, and the player sleeps to absolute monotonic deadlines
// while a device buffer's worth is ahead.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "audio_sink.h"

namespace console::audio {

class SilentSink final : public AudioSink {
 public:
  using Clock = std::chrono::steady_clock;

  SilentSink(int sample_rate, int block_frames, int buffer_frames);

  [[nodiscard]] int block_frames() const override { return block_frames_; }
  [[nodiscard]] bool real_time() const override { return true; }
  void wait_for_room() override;
  void write(std::span<const std::int16_t> frames) override;
  [[nodiscard]] std::int64_t played_frames() override;
  void discard() override;
  void idle() override;

 private:
  // Frames of the current run heard by `now`; a run starts when frames arrive at an empty device.
  [[nodiscard]] std::int64_t heard_in_run(Clock::time_point now) const;
  [[nodiscard]] Clock::time_point time_of(std::int64_t frames_in_run) const;

  int sample_rate_;
  int block_frames_;
  int buffer_frames_;
  std::mutex mutex_;
  Clock::time_point run_start_{};
  std::int64_t run_frames_ = 0;  // frames written since run_start_
  std::int64_t before_run_ = 0;  // frames written (and heard) before the current run
};

}  // namespace console::audio
