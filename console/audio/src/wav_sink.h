// A sink that writes a WAV file (PCM, mono, 16-bit) on a clock of its own: it takes frames only up
// to the time its owner has moved the clock to (advance_to), as fast as they come. So a file gets
// exactly what a device without latency would have played by then, a stop included. The first
// `skip_frames` frames are left out, so that the file starts on the queue's first frame rather
// than on the generator's lead-in.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "audio_sink.h"

namespace console::audio {

class WavSink final : public AudioSink {
 public:
  // Null when the file cannot be created.
  static std::unique_ptr<WavSink> create(const std::filesystem::path& file, int sample_rate,
                                         int block_frames, int skip_frames);
  ~WavSink() override;
  WavSink(const WavSink&) = delete;
  WavSink& operator=(const WavSink&) = delete;

  [[nodiscard]] int block_frames() const override { return block_frames_; }
  [[nodiscard]] bool real_time() const override { return false; }
  void wait_for_room() override;
  [[nodiscard]] int frames_wanted() override;
  [[nodiscard]] std::int64_t clock_frames() override;
  void interrupt() override;
  void write(std::span<const std::int16_t> frames) override;
  // Everything up to the clock has been played, in the clock's time, even where the player
  // thread has not written it yet.
  [[nodiscard]] std::int64_t played_frames() override { return clock_frames(); }
  void discard() override {}
  void idle() override;

  // Moves the clock on to `frames` (never back).
  void set_clock(std::int64_t frames);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  WavSink(std::FILE* file, int sample_rate, int block_frames, int skip_frames);
  void write_header();

  std::unique_ptr<std::FILE, FileCloser> file_;
  int sample_rate_;
  int block_frames_;
  std::int64_t skip_frames_;
  std::int64_t data_frames_ = 0;
  std::atomic<std::int64_t> written_{0};
  std::mutex mutex_;
  std::condition_variable moved_;
  std::int64_t clock_ = 0;
  bool interrupted_ = false;
};

}  // namespace console::audio
