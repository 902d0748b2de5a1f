// A sink that writes a WAV file (PCM, mono, 16-bit) on a clock of its own: it takes frames only up
// to the time its owner has moved the clock to (set_clock), as fast as they come. So a file gets
// exactly what a device without latency would have played by then, a stop included. The first
// `skip_frames` frames are left out, so that the file starts on the queue's first frame rather
// than on the generator's lead-in.
//
// A regular file is written under a temporary name beside it and put in place by finish() only
// when every write has succeeded; on a failure nothing is left under either name. Other files (a
// device) are written as they are.
#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio_sink.h"

namespace console::audio {

class WavSink final : public AudioSink {
 public:
  // Null, with `error` set to the reason, when the file cannot be created.
  static std::unique_ptr<WavSink> create(const std::filesystem::path& file, int sample_rate,
                                         int block_frames, int skip_frames, std::string& error);
  ~WavSink() override;
  WavSink(const WavSink&) = delete;
  WavSink& operator=(const WavSink&) = delete;

  [[nodiscard]] int block_frames() const override { return block_frames_; }
  [[nodiscard]] bool real_time() const override { return false; }
  [[nodiscard]] int lead_frames() const override { return 0; }
  // Everything up to the clock has been played, in the clock's time.
  [[nodiscard]] std::int64_t played_frames() override { return clock_frames(); }
  [[nodiscard]] std::int64_t clock_frames() override { return clock_.load(); }
  void write(std::span<const std::int16_t> frames) override;
  void discard() override {}
  void idle() override {}

  // Moves the clock on to `frames` (never back).
  void set_clock(std::int64_t frames);
  // Completes the file (once the player has stopped): the header with the final sizes, flushed,
  // closed and put in place. Empty when all went well, otherwise the reason.
  [[nodiscard]] std::string finish();

 private:
  WavSink(std::FILE* file, std::filesystem::path temporary, std::filesystem::path target,
          int sample_rate, int block_frames, int skip_frames);
  void fail(const std::string& reason);
  void fail_from_errno();
  [[nodiscard]] bool put(const unsigned char* bytes, std::size_t size);

  std::FILE* file_;
  std::filesystem::path temporary_;  // empty: written in place
  std::filesystem::path target_;
  int sample_rate_;
  int block_frames_;
  std::int64_t skip_frames_;
  std::int64_t data_bytes_ = 0;
  std::vector<unsigned char> bytes_;
  std::string error_;
  std::atomic<std::int64_t> clock_{0};
};

}  // namespace console::audio
