/*
 * Plays nothing, but times written frames as a device would. Back-to-back writes form a run that
 * starts at run_start_ and plays at the sample rate. Once a run has been heard to its end, the
 * next write folds its length into before_run_ and starts a new one. The mutex guards these three
 * values.
 */
#include "silent_sink.h"

#include <algorithm>
#include <thread>

namespace console::audio {

SilentSink::SilentSink(int sample_rate, int block_frames, int buffer_frames)
    : sample_rate_(sample_rate), block_frames_(block_frames), buffer_frames_(buffer_frames) {}

SilentSink::Clock::time_point SilentSink::time_of(std::int64_t frames_in_run) const {
  // Whole nanoseconds from the run's start, so deadlines never drift.
  return run_start_ + std::chrono::nanoseconds(frames_in_run * 1'000'000'000 / sample_rate_);
}

std::int64_t SilentSink::heard_in_run(Clock::time_point now) const {
  if (now <= run_start_) return 0;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - run_start_).count();
  // Capped at the run's length, so time passing after the run has ended adds no played frames.
  return std::min(run_frames_, ns * sample_rate_ / 1'000'000'000);
}

void SilentSink::wait_for_room() {
  Clock::time_point deadline;
  {
    std::lock_guard lock(mutex_);
    // With a buffer of 960 and blocks of 240, a run of 960 gives 240: a block fits once 240 frames
    // have played.
    const std::int64_t room_after = run_frames_ - (buffer_frames_ - block_frames_);
    if (room_after <= 0) return;
    deadline = time_of(room_after);
  }
  // Slept without the lock, so other calls can go on.
  std::this_thread::sleep_until(deadline);
}

void SilentSink::write(std::span<const std::int16_t> frames) {
  std::lock_guard lock(mutex_);
  const Clock::time_point now = Clock::now();
  if (heard_in_run(now) >= run_frames_) {
    // The device ran dry (or never started): the new frames start now.
    before_run_ += run_frames_;
    run_start_ = now;
    run_frames_ = 0;
  }
  run_frames_ += static_cast<std::int64_t>(frames.size());
}

std::int64_t SilentSink::played_frames() {
  std::lock_guard lock(mutex_);
  return before_run_ + heard_in_run(Clock::now());
}

void SilentSink::discard() {
  std::lock_guard lock(mutex_);
  // The unheard rest counts as played too, so played_frames() jumps to everything written.
  before_run_ += run_frames_;
  run_frames_ = 0;
  run_start_ = Clock::now();
}

void SilentSink::idle() {}

}  // namespace console::audio
