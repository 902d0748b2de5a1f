// A sink that writes a WAV file (PCM, mono, 16-bit) as fast as frames come. The first
// `skip_frames` frames are left out, so that the file starts on the queue's first frame rather
// than on the generator's lead-in.
#pragma once

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>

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
  void wait_for_room() override {}
  void write(std::span<const std::int16_t> frames) override;
  [[nodiscard]] std::int64_t played_frames() override { return written_.load(); }
  void discard() override {}
  void idle() override;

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
};

}  // namespace console::audio
