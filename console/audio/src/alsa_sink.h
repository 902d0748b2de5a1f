// The sound device through ALSA: 48 kHz, mono, 16-bit, on a named PCM (normally "default",
// which reaches PipeWire and PulseAudio as well). The device is opened non-blocking: the player
// thread waits for room with snd_pcm_wait and writes under a mutex that also guards the delay
// query of the program thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "audio_sink.h"

typedef struct _snd_pcm snd_pcm_t;  // NOLINT: ALSA's own declaration

namespace console::audio {

class AlsaSink final : public AudioSink {
 public:
  // Null when the device cannot be opened or does not take the format.
  static std::unique_ptr<AlsaSink> open(const std::string& device, int sample_rate);
  ~AlsaSink() override;
  AlsaSink(const AlsaSink&) = delete;
  AlsaSink& operator=(const AlsaSink&) = delete;

  [[nodiscard]] int block_frames() const override { return block_frames_; }
  [[nodiscard]] bool real_time() const override { return true; }
  void wait_for_room() override;
  void write(std::span<const std::int16_t> frames) override;
  [[nodiscard]] std::int64_t played_frames() override;
  void discard() override;
  void idle() override;

 private:
  AlsaSink(snd_pcm_t* pcm, int block_frames);

  snd_pcm_t* pcm_;
  int block_frames_;
  std::mutex mutex_;
  std::int64_t written_ = 0;
};

// Sends ALSA's own error messages nowhere (they would land on the program's screen).
void silence_alsa_errors();

}  // namespace console::audio
