// The sound device through ALSA: 48 kHz, mono, 16-bit, on a named PCM (normally "default",
// which reaches PipeWire and PulseAudio as well). The device is opened non-blocking, and only the
// player thread uses it, so it needs no lock.
#pragma once

#include <memory>
#include <string>

#include "audio_sink.h"
#include "console/playout.h"

typedef struct _snd_pcm snd_pcm_t;  // NOLINT: ALSA's own declaration

namespace console::audio {

class AlsaSink final : public AudioSink {
 public:
  // The stream's latency: the player keeps this much written ahead of what has been played.
  static constexpr int lead_ms = 20;
  // Null when the device cannot be opened or does not take the format.
  static std::unique_ptr<AlsaSink> open(const std::string& device, int sample_rate);
  ~AlsaSink() override;
  AlsaSink(const AlsaSink&) = delete;
  AlsaSink& operator=(const AlsaSink&) = delete;

  [[nodiscard]] int block_frames() const override { return block_frames_; }
  [[nodiscard]] bool real_time() const override { return true; }
  [[nodiscard]] int lead_frames() const override { return lead_frames_; }
  [[nodiscard]] std::int64_t played_frames() override;
  void write(std::span<const std::int16_t> frames) override;
  void discard() override;
  void idle() override;

 private:
  AlsaSink(snd_pcm_t* pcm, int sample_rate, int block_frames, int lead_frames);

  snd_pcm_t* pcm_;
  int block_frames_;
  int lead_frames_;
  std::int64_t written_ = 0;
  // Real time as the device should count it: a device that takes frames faster than it could
  // play them (ALSA's null device, the file plugin over it) is held to this.
  Playout pace_;
};

// Sends ALSA's own error messages nowhere (they would land on the program's screen).
void silence_alsa_errors();

}  // namespace console::audio
